#pragma once

#include <chrono>

// How much of a pause the system timer can be trusted with. Both platform
// files pause the same way: a sleep on the timer that should wake before the
// deadline, then a wait on a precise clock up to it. How late the timer wakes
// differs by system (tens of microseconds on Linux, about 0.6 ms under Wine,
// up to a millisecond on Windows' 1 ms tick), so it is measured as the program
// runs rather than fixed.
namespace teamgen::platform {

// A running estimate of how late the timer wakes, and the sleep it allows.
//
// The estimate is a mean and a mean deviation of the measured lateness, each
// moved a fixed share towards every new measurement (1/8 and 1/4, the running
// estimate TCP keeps of its round trips, RFC 6298). A sleep ends `deviations`
// deviations beyond the mean before the deadline. Where that leaves no sleep
// worth taking, the whole pause is a wait on the clock; the timer is then
// tried again now and then with the shortest sleep (a probe), at gaps that
// double after every probe up to a longest gap, so a bad timer costs little.
// The gaps start short again once a planned sleep has woken in time. A probe
// that woke early enough to allow a sleep on its own measurement starts the
// estimate afresh from it, so a timer that got better is used again at once.
// A measurement above what was left of its pause counts as that much: it only
// says that the timer could not serve the pause, and one wake-up delayed by a
// busy machine must not keep the timer unused for long.
class sleep_planner {
 public:
  struct tuning {
    // A sleep shorter than this is not worth its wake-up; also a probe's length.
    std::chrono::nanoseconds shortest_sleep;
    // How many deviations beyond the mean lateness a sleep keeps clear of the deadline.
    double deviations;
    // Pauses between two probes of a timer found too late, at most.
    int longest_probe_gap;
  };

  explicit sleep_planner(const tuning& settings) : settings_(settings) {}

  // How long to sleep on the timer at the start of a pause of which
  // `remaining` is left; zero means that the whole of it is a wait on the
  // clock. Before anything is measured, the first pause is a probe.
  std::chrono::nanoseconds sleep_for(std::chrono::nanoseconds remaining);

  // How much later than asked the sleep that the last sleep_for() asked for
  // woke up (a negative lateness counts as none).
  void woke_late_by(std::chrono::nanoseconds lateness);

  // What a sleep keeps clear of the deadline: the mean lateness plus the
  // deviations. Zero until the first measurement.
  std::chrono::nanoseconds margin() const;

 private:
  tuning settings_;
  bool measured_ = false;
  double mean_ns_ = 0;
  double deviation_ns_ = 0;
  int pauses_to_probe_ = 0;  // clock-only pauses left before the next probe
  int probe_gap_ = 1;
  // The last sleep asked for: its length, what was left of its pause, and
  // whether it was a probe.
  std::chrono::nanoseconds asked_{0};
  std::chrono::nanoseconds asked_of_{0};
  bool probing_ = false;

  std::chrono::nanoseconds ask(std::chrono::nanoseconds sleep, std::chrono::nanoseconds remaining,
                               bool probe);
  bool allows_a_sleep(double margin_ns) const;
};

}  // namespace teamgen::platform
