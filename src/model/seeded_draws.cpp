#include "model/seeded_draws.h"

#include <limits>

namespace teamgen {

std::int32_t seeded_draws::one_to_one_thousand(std::mt19937_64& generator) {
  constexpr std::uint64_t values = 1000;
  constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
  // 2^64 mod 1000 (616): the outputs above largest - top_partial_range are
  // the ones that would make the low values a little more likely.
  constexpr std::uint64_t top_partial_range = (largest % values + 1) % values;
  static_assert(top_partial_range == 616);
  std::uint64_t output = generator();
  while (output > largest - top_partial_range) output = generator();
  return static_cast<std::int32_t>(output % values) + 1;
}

}  // namespace teamgen
