#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "model/draw_source.h"

namespace teamgen {

// What the clock-seeded draw reads and waits on: the system's clocks in the
// program, a scripted clock in tests.
class draw_clock {
 public:
  virtual ~draw_clock() = default;
  // The calendar date and time of day: microseconds since 1970-01-01 00:00 UTC.
  virtual std::uint64_t wall_microseconds() = 0;
  // The monotonic clock that draws are spaced by (see platform::steady_now).
  virtual std::chrono::nanoseconds steady_now() = 0;
  // Returns once steady_now() reads `deadline` or later.
  virtual void pause_until(std::chrono::nanoseconds deadline) = 0;
};

// The system's clocks.
draw_clock& system_draw_clock();

// How far apart the clock readings of two draws are, at least.
inline constexpr std::chrono::microseconds draw_spacing{500};

// Where a run's draws stand: when the last one read the clock, on the
// steady clock; empty before the run's first draw.
struct draw_spacing_state {
  std::optional<std::chrono::nanoseconds> last_reading;
};

// One uniform draw in 1..1000. It waits until 0.0005 seconds have passed
// since the previous draw of the run read the clock (a run's first draw waits
// the whole 0.0005 seconds), then seeds a fresh generator of its own from the
// wall clock and takes one value from it. So no two draws of a run are seeded
// with the same reading, and whatever the program does between two draws
// (fetching a name, writing a row) takes place within the wait rather than
// after it. Only the time of the last reading is kept from one call to the
// next.
std::int32_t one_to_one_thousand_random(draw_spacing_state& run,
                                        draw_clock& clock = system_draw_clock());

// The seeding-and-drawing step alone: the value that a draw seeded with this
// clock reading (microseconds since the epoch) gives. Same reading, same value.
std::int32_t draw_from_clock_reading(std::uint64_t microseconds_since_epoch);

// The program's draw source: the draws of one run, each from
// one_to_one_thousand_random(), spaced from the one before.
class clock_draws final : public draw_source {
 public:
  explicit clock_draws(draw_clock& clock = system_draw_clock()) : clock_(clock) {}
  std::int32_t next() override { return one_to_one_thousand_random(run_, clock_); }
  bool takes_time() const override { return true; }

 private:
  draw_clock& clock_;
  draw_spacing_state run_;
};

}  // namespace teamgen
