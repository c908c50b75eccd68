#pragma once

#include <chrono>
#include <cstdint>

// The two places where the draw touches the operating system. Each platform
// has its own implementation file (platform_posix.cpp, platform_windows.cpp).
namespace teamgen::platform {

// The calendar date and time of day as one precise wall-clock reading:
// microseconds since 1970-01-01 00:00 UTC (so it holds the millisecond and
// the finer part of the same reading).
std::uint64_t wall_clock_microseconds();

// Returns no sooner than `duration` after it was called, and as close to it
// as the platform allows: it sleeps on the system timer for the part of the
// interval that the timer, as measured so far, can serve without passing the
// end, and waits on a precise clock for the rest.
void pause_at_least(std::chrono::microseconds duration);

}  // namespace teamgen::platform
