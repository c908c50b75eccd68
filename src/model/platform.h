#pragma once

#include <chrono>
#include <cstdint>

// Where the program touches the operating system: the clock and the pause of
// the draw, and the console window. Each platform has its own implementation
// file (platform_posix.cpp, platform_windows.cpp).
namespace teamgen::platform {

// The calendar date and time of day as one precise wall-clock reading:
// microseconds since 1970-01-01 00:00 UTC (so it holds the millisecond and
// the finer part of the same reading).
std::uint64_t wall_clock_microseconds();

// Returns no sooner than `duration` after it was called, and as close to it
// as the platform allows, without keeping a core busy for the whole interval.
void pause_at_least(std::chrono::microseconds duration);

// True when the program's console window is its own and closes as the program
// ends: no other process (such as the shell it was typed into) shares the
// console, and standard input and output are that console, not files or
// pipes. That is a program started from Explorer. Always false on POSIX.
bool console_is_ours_alone();

// Waits until the user ends a line on the console (presses Enter), or until
// the console's input ends; keys typed before the call do not count.
void wait_for_enter();

}  // namespace teamgen::platform
