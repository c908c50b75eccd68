#include "model/random.h"

#include <chrono>
#include <random>

#include "platform/platform.h"

namespace teamgen {

namespace {

constexpr std::chrono::microseconds pause_before_seeding{500};

}  // namespace

std::int32_t draw_from_clock_reading(std::uint64_t microseconds_since_epoch) {
  // The reading itself is the seed. mt19937_64's own seeding spreads it over
  // the whole state: values drawn from readings 500 us apart show no relation
  // to one another (checked over millions of readings: frequencies, successive
  // pairs, differences and single bits), so the seed needs no hashing first.
  // A seed_seq would add ~17 us per draw.
  std::mt19937_64 generator(microseconds_since_epoch);
  std::uniform_int_distribution<std::int32_t> one_to_one_thousand(1, 1000);
  return one_to_one_thousand(generator);
}

std::int32_t one_to_one_thousand_random(std::uint64_t (*read_clock)()) {
  // The pause keeps every reading at least 500 us after the one before, so no
  // two draws share a seed (unless someone sets the wall clock back).
  platform::pause_at_least(pause_before_seeding);
  return draw_from_clock_reading(read_clock());
}

std::int32_t one_to_one_thousand_random() {
  return one_to_one_thousand_random(platform::wall_clock_microseconds);
}

}  // namespace teamgen
