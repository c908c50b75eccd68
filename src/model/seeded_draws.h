#pragma once

#include <cstdint>
#include <random>

#include "model/draw_source.h"

namespace teamgen {

// The draw of a reproducible run: one generator seeded once with `seed`, and
// no pause. The same seed gives the same draws with every standard library
// and on every platform: mt19937_64's output is fixed by the C++ standard,
// and the mapping to 1..1000 is this program's own (the standard's
// distributions may differ between libraries).
class seeded_draws final : public draw_source {
 public:
  explicit seeded_draws(std::uint64_t seed) : generator_(seed) {}
  std::int32_t next() override { return one_to_one_thousand(generator_); }
  bool takes_time() const override { return false; }

  // A value in 1..1000 from `generator`'s next outputs, every value exactly
  // equally likely: outputs in the top partial range (the last 2^64 mod 1000
  // values) are passed over, and the rest are taken modulo 1000.
  static std::int32_t one_to_one_thousand(std::mt19937_64& generator);

 private:
  std::mt19937_64 generator_;
};

}  // namespace teamgen
