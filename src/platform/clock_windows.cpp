// The clock and the pause of the random draw, for Windows.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which they need.
#include <timeapi.h>

#include <bit>
#include <chrono>
#include <cstdint>

#include "platform/platform.h"
#include "platform/sleep_planner.h"
#include "platform/windows_calls.h"

namespace teamgen::platform {

namespace {

// Windows 10 1803 and later; MinGW's headers do not have it yet.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

// What the pause rests on, from Microsoft's documentation and published
// measurements of Windows timers:
// - The performance counter (QueryPerformanceCounter) has a resolution finer
//   than 1 us, and its frequency is fixed at boot and the same on every
//   processor, so it is the clock that draws are spaced by and that the end
//   of a pause is judged by. A pause ends at a point in time, a reading of
//   the counter: the draw after a row waits only what is left of its 0.5 ms
//   once the row is written.
// - A waitable timer takes its due time either as an absolute system time
//   (UTC, which moves when the wall clock is set) or as an interval relative
//   to now. The pause asks for an interval, worked out from the counter just
//   before the timer is set, so setting the clock never stretches a pause.
// - A waitable timer made with CREATE_WAITABLE_TIMER_HIGH_RESOLUTION (Windows
//   10 version 1803 and later) is meant for waits where a few milliseconds of
//   delay are too much; measured, it rounds a request up to about 0.5 ms (a
//   1 us request takes about 450 us on average, a 1 ms request 1.5 to 2 ms).
// - Without it, a plain timer wakes on the system timer's tick: 15.6 ms by
//   default, 1 ms at best after timeBeginPeriod(1), which since Windows 10
//   version 2004 applies to the calling process only. Windows 11 may ignore
//   the raised resolution for a process whose windows are all hidden or
//   minimized; a console program owns no window of its own (the console's
//   window belongs to the console host), and the pause does not rely on the
//   tick anyway.
// - Under Wine, timers wake about 0.6 ms late.
// So on most systems the timer cannot serve what is left of a 0.5 ms pause,
// and the pause is a wait on the counter from start to end; the planner still
// tries the timer now and then and uses it where it proves good enough (under
// Wine such a probe makes one pause in up to 512 about 0.15 ms longer). The
// user's wait comes first here: one core is kept busy for the seconds of a
// run, and a sleep keeps four mean deviations beyond the timer's mean
// lateness clear of the deadline.
constexpr sleep_planner::tuning timer_tuning{std::chrono::microseconds{50}, 4.0, 512};

std::int64_t counter_now() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

std::int64_t counter_frequency() {
  static const std::int64_t frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f.QuadPart;
  }();
  return frequency;
}

// The waitable timer of the calling thread. A high-resolution one if this
// Windows has them; otherwise a plain one, with the system timer raised to
// 1 ms once for the process, since a plain timer only wakes on its ticks
// (15.6 ms apart by default). Null if no timer could be made at all; the pause
// is then a wait on the counter from start to end.
class thread_timer {
 public:
  thread_timer() {
    handle_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                     TIMER_ALL_ACCESS);
    if (handle_ == nullptr) {
      static const bool raised = timeBeginPeriod(1) == TIMERR_NOERROR;
      static_cast<void>(raised);
      handle_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    }
  }
  ~thread_timer() {
    if (handle_ != nullptr) CloseHandle(handle_);
  }
  thread_timer(const thread_timer&) = delete;
  thread_timer& operator=(const thread_timer&) = delete;

  bool usable() const { return handle_ != nullptr; }

  // Waits about `duration`; false if the timer could not be used.
  bool wait(std::chrono::nanoseconds duration) {
    if (handle_ == nullptr) return false;
    LARGE_INTEGER due;
    due.QuadPart = -static_cast<LONGLONG>(duration.count() / 100);  // relative, in 100 ns
    if (!SetWaitableTimer(handle_, &due, 0, nullptr, nullptr, FALSE)) return false;
    return WaitForSingleObject(handle_, INFINITE) == WAIT_OBJECT_0;
  }

 private:
  HANDLE handle_ = nullptr;
};

// GetSystemTimePreciseAsFileTime, which Windows 8 brought, or null on
// Windows 7: looked up when the program runs, so that Windows 7's loader,
// which refuses a program that imports a function it lacks, starts it.
using system_time_function = void(WINAPI*)(LPFILETIME);

system_time_function precise_system_time() {
  static const system_time_function function = [] {
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const FARPROC found =
        kernel != nullptr ? GetProcAddress(kernel, "GetSystemTimePreciseAsFileTime") : nullptr;
    return std::bit_cast<system_time_function>(found);
  }();
  return function;
}

}  // namespace

std::uint64_t counter_wall_clock_microseconds() {
  // The plain system time moves only on the timer tick (15.6 ms by default),
  // so it is read once, as the anchor, and the performance counter, which
  // runs at 1 MHz or faster and never goes back (Microsoft, "Acquiring
  // high-resolution time stamps"), measures the time since. The readings
  // are then to the microsecond and never fall, even when the system time is
  // set back while the program runs.
  struct anchor {
    std::uint64_t microseconds;
    std::int64_t counter;
  };
  static const anchor start = [] {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return anchor{(ticks_of(now) - filetime_ticks_at_1970) / 10, counter_now()};
  }();
  const std::int64_t frequency = counter_frequency();
  const std::int64_t elapsed = counter_now() - start.counter;
  // In two parts, so that the product cannot overflow in a long run.
  const std::int64_t microseconds =
      (elapsed / frequency) * 1'000'000 + (elapsed % frequency) * 1'000'000 / frequency;
  return start.microseconds + static_cast<std::uint64_t>(microseconds);
}

std::uint64_t wall_clock_microseconds() {
  // The precise reading where there is one: the plain system time only moves
  // on the timer tick.
  const system_time_function precise = precise_system_time();
  if (precise == nullptr) return counter_wall_clock_microseconds();
  FILETIME now;
  precise(&now);
  return (ticks_of(now) - filetime_ticks_at_1970) / 10;
}

std::chrono::nanoseconds steady_now() {
  // Whole seconds and the rest apart, so that the product never overflows.
  const std::int64_t ticks = counter_now();
  const std::int64_t frequency = counter_frequency();
  return std::chrono::seconds(ticks / frequency) +
         std::chrono::nanoseconds((ticks % frequency) * 1'000'000'000 / frequency);
}

void pause_until(std::chrono::nanoseconds deadline) {
  if (steady_now() >= deadline) return;
  thread_local thread_timer timer;
  thread_local sleep_planner planner(timer_tuning);
  if (timer.usable()) {
    const auto now = steady_now();
    const auto sleep = planner.sleep_for(deadline - now);
    if (sleep > std::chrono::nanoseconds::zero() && timer.wait(sleep)) {
      planner.woke_late_by(steady_now() - now - sleep);
    }
  }
  while (steady_now() < deadline) {
    YieldProcessor();  // the pause instruction: spares the core's other thread
  }
}

}  // namespace teamgen::platform
