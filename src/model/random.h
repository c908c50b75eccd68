#pragma once

#include <cstdint>

#include "model/draw_source.h"

namespace teamgen {

// One uniform draw in 1..1000. Each call pauses at least 0.0005 seconds, then
// seeds a fresh generator of its own from the wall clock and takes one value
// from it; nothing is kept from one call to the next.
std::int32_t one_to_one_thousand_random();

// The same draw with its reading taken from `read_clock` (microseconds since
// the epoch); one_to_one_thousand_random() reads the platform's wall clock.
std::int32_t one_to_one_thousand_random(std::uint64_t (*read_clock)());

// The seeding-and-drawing step alone: the value that a draw seeded with this
// clock reading (microseconds since the epoch) gives. Same reading, same value.
std::int32_t draw_from_clock_reading(std::uint64_t microseconds_since_epoch);

// The program's draw source: every next() is one_to_one_thousand_random().
class clock_draws final : public draw_source {
 public:
  std::int32_t next() override { return one_to_one_thousand_random(); }
};

}  // namespace teamgen
