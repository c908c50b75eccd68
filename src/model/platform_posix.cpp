// The clock and the pause of the random draw, and the console window, for Linux
// and other POSIX systems.
#include <sys/prctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>

#include "model/platform.h"

namespace teamgen::platform {

namespace {

using steady = std::chrono::steady_clock;

// How long before the deadline the sleep ends; the rest of the pause is a wait
// on the steady clock. With the timer slack at 1 ns, a sleep on this kind of
// machine wakes 8-50 us late (median ~20 us, 99th percentile ~50 us). A margin
// of 80 us covers that with room for a busier machine, so the pause nearly
// always ends within a microsecond of its deadline; the wait costs at most margin/duration of a
// core (16 % for 500 us, measured ~14 %). A quarter of the duration is the cap,
// so a short pause is never a wait from start to end.
constexpr std::chrono::microseconds wait_margin{80};

// The kernel lets a sleep end up to the thread's timer slack (50 us by
// default) late so that wake-ups can be grouped. A slack of 1 ns asks for the
// wake-up at the time given. The slack belongs to the thread, so each thread
// that pauses sets it once. If the call fails the pause only lasts longer.
void lower_timer_slack_once() {
  thread_local const bool lowered = prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
  static_cast<void>(lowered);
}

// Sleeps until the steady clock reads `until` or later (or a little earlier if
// a signal cuts the sleep short and the caller goes on to wait the rest).
void sleep_until(steady::time_point until) {
  // steady_clock is CLOCK_MONOTONIC on Linux, so its readings are this clock's.
  const auto since_boot = until.time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_boot);
  const auto nanoseconds =
      std::chrono::duration_cast<std::chrono::nanoseconds>(since_boot - seconds);
  timespec wake_at{};
  wake_at.tv_sec = static_cast<time_t>(seconds.count());
  wake_at.tv_nsec = static_cast<long>(nanoseconds.count());
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake_at, nullptr) == EINTR) {
  }
}

}  // namespace

std::uint64_t wall_clock_microseconds() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(since_epoch).count());
}

void pause_at_least(std::chrono::microseconds duration) {
  const auto deadline = steady::now() + duration;
  if (duration <= std::chrono::microseconds::zero()) return;
  lower_timer_slack_once();
  const auto margin = std::min<std::chrono::microseconds>(wait_margin, duration / 4);
  sleep_until(deadline - margin);
  while (steady::now() < deadline) {
  }
}

}  // namespace teamgen::platform

namespace teamgen::platform {

// A terminal outlives the programs started in it: there is no count of the
// processes it serves, and no window closes with the program.
console_attachment current_console() {
  return {.input_is_console = isatty(STDIN_FILENO) == 1,
          .output_is_console = isatty(STDOUT_FILENO) == 1,
          .processes = 0};
}

void wait_for_enter() {
  tcflush(STDIN_FILENO, TCIFLUSH);
  char c = 0;
  ssize_t got = 0;
  while ((got = read(STDIN_FILENO, &c, 1)) > 0 || (got < 0 && errno == EINTR)) {
    if (got > 0 && c == '\n') return;
  }
}

}  // namespace teamgen::platform
