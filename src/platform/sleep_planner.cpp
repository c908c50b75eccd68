/*
 * Splits a pause between a timer sleep and a wait on the clock, and learns from each wake-up.
 * sleep_for() records a non-zero request through ask(), and woke_late_by() judges the lateness
 * against that record, so it must run before the next request. A zero answer leaves the record
 * alone.
 */
#include "platform/sleep_planner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace teamgen::platform {

using std::chrono::nanoseconds;

nanoseconds sleep_planner::sleep_for(nanoseconds remaining) {
  if (remaining < settings_.shortest_sleep) return nanoseconds::zero();
  if (measured_) {
    const nanoseconds planned = remaining - margin();
    if (planned >= settings_.shortest_sleep) return ask(planned, remaining, false);
    if (pauses_to_probe_ > 0) {
      --pauses_to_probe_;
      return nanoseconds::zero();
    }
  }
  // Stored before doubling, so probes in a row leave 1, 2, 4... clock-only pauses between them.
  pauses_to_probe_ = probe_gap_;
  probe_gap_ = std::min(2 * probe_gap_, settings_.longest_probe_gap);
  return ask(settings_.shortest_sleep, remaining, true);
}

nanoseconds sleep_planner::ask(nanoseconds sleep, nanoseconds remaining, bool probe) {
  asked_ = sleep;
  asked_of_ = remaining;
  probing_ = probe;
  return sleep;
}

bool sleep_planner::allows_a_sleep(double margin_ns) const {
  return static_cast<double>(asked_of_.count()) - margin_ns >=
         static_cast<double>(settings_.shortest_sleep.count());
}

void sleep_planner::woke_late_by(nanoseconds lateness) {
  const nanoseconds late = std::clamp(lateness, nanoseconds::zero(), asked_of_);
  const auto late_ns = static_cast<double>(late.count());
  // With 4 deviations, a probe 20 us late needs 20 + 4 * 10 = 60 us, leaving 440 us of a 500 us
  // pause.
  const bool fresh_start =
      !measured_ || (probing_ && allows_a_sleep(late_ns + settings_.deviations * late_ns / 2));
  if (fresh_start) {
    mean_ns_ = late_ns;
    deviation_ns_ = late_ns / 2;
    measured_ = true;
  } else {
    // Measured against the old mean, so this precedes the mean's update.
    deviation_ns_ += (std::fabs(late_ns - mean_ns_) - deviation_ns_) / 4;
    mean_ns_ += (late_ns - mean_ns_) / 8;
  }
  if (!probing_ && asked_ + late <= asked_of_) probe_gap_ = 1;
}

nanoseconds sleep_planner::margin() const {
  return nanoseconds(
      static_cast<std::int64_t>(std::ceil(mean_ns_ + settings_.deviations * deviation_ns_)));
}

}  // namespace teamgen::platform
