#include "model/random.h"

#include <random>

#include "platform/platform.h"

namespace teamgen {

namespace {

class system_clocks final : public draw_clock {
 public:
  std::uint64_t wall_microseconds() override { return platform::wall_clock_microseconds(); }
  std::chrono::nanoseconds steady_now() override { return platform::steady_now(); }
  void pause_until(std::chrono::nanoseconds deadline) override { platform::pause_until(deadline); }
};

}  // namespace

draw_clock& system_draw_clock() {
  static system_clocks clocks;
  return clocks;
}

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

std::int32_t one_to_one_thousand_random(draw_spacing_state& run, draw_clock& clock) {
  // The draws are spaced rather than paused: the wait ends 0.5 ms after the
  // previous draw's reading, not 0.5 ms after this call, which keeps the
  // readings exactly as far apart as a pause in every draw would, and lets
  // the row work between two draws take place within the wait.
  const std::chrono::nanoseconds deadline =
      run.last_reading ? *run.last_reading + draw_spacing : clock.steady_now() + draw_spacing;
  clock.pause_until(deadline);
  const std::uint64_t reading = clock.wall_microseconds();
  // The steady clock is read after the wall clock, so the next draw's wall
  // reading, taken once the steady clock has moved 0.5 ms on from this one,
  // lies at least 0.5 ms after this draw's (unless someone sets the wall
  // clock back).
  run.last_reading = clock.steady_now();
  return draw_from_clock_reading(reading);
}

}  // namespace teamgen
