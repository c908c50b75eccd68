// The clock and the pause of the random draw, for Linux and other POSIX
// systems.
#ifdef __linux__
#include <sys/prctl.h>  // Linux only: the timer slack
#endif
#include <time.h>

#include <cerrno>
#include <chrono>
#include <cstdint>

#include "platform/platform.h"
#include "platform/sleep_planner.h"

namespace teamgen::platform {

namespace {

using steady = std::chrono::steady_clock;

// How the pause shares its time between a sleep and a wait on the steady
// clock. With the timer slack at 1 ns, a sleep on this kind of machine wakes
// 10-55 us late (median ~25 us, 99th percentile ~55 us), and a virtual
// machine now and then wakes it a millisecond or more late, which no margin
// can cover. The sleep keeps four mean deviations beyond the mean lateness
// clear of the deadline (a margin of 45-65 us), so the wait on the clock is
// some 20-35 us of a 500 us pause (the draws' CPU stays near 5 % of their
// wall time) and the pause nearly always ends within a microsecond of its
// deadline. A sleep of less than 50 us is not worth its wake-up.
constexpr sleep_planner::tuning timer_tuning{std::chrono::microseconds{50}, 4.0, 512};

// The kernel lets a sleep end up to the thread's timer slack (50 us by
// default) late so that wake-ups can be grouped. A slack of 1 ns asks for the
// wake-up at the time given. The slack belongs to the thread, so each thread
// that pauses sets it once. If the call fails the pause only lasts longer.
// Linux only: other POSIX systems have no timer slack to lower.
void lower_timer_slack_once() {
#ifdef __linux__
  thread_local const bool lowered = prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
  static_cast<void>(lowered);
#endif
}

// Sleeps until the steady clock reads `until` or later (or a little earlier if
// a signal cuts the sleep short and the caller goes on to wait the rest).
void sleep_until(std::chrono::nanoseconds until) {
  // steady_clock is CLOCK_MONOTONIC on Linux, so its readings are this clock's.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(until);
  timespec wake_at{};
  wake_at.tv_sec = static_cast<time_t>(seconds.count());
  wake_at.tv_nsec = static_cast<long>((until - seconds).count());
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake_at, nullptr) == EINTR) {
  }
}

}  // namespace

std::uint64_t wall_clock_microseconds() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(since_epoch).count());
}

std::chrono::nanoseconds steady_now() { return steady::now().time_since_epoch(); }

void pause_until(std::chrono::nanoseconds deadline) {
  if (steady_now() >= deadline) return;
  lower_timer_slack_once();
  thread_local sleep_planner planner(timer_tuning);
  const auto sleep = planner.sleep_for(deadline - steady_now());
  if (sleep > std::chrono::nanoseconds::zero()) {
    const auto wake_at = steady_now() + sleep;
    sleep_until(wake_at);
    planner.woke_late_by(steady_now() - wake_at);
  }
  while (steady_now() < deadline) {
  }
}

}  // namespace teamgen::platform
