#include "model/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace teamgen {
namespace {

using std::chrono::microseconds;
using std::chrono::steady_clock;

constexpr microseconds half_a_millisecond{500};

// Hands out the system's clocks and keeps every wall reading handed out.
class recording_clock final : public draw_clock {
 public:
  std::uint64_t wall_microseconds() override {
    readings.push_back(system_draw_clock().wall_microseconds());
    return readings.back();
  }
  std::chrono::nanoseconds steady_now() override { return system_draw_clock().steady_now(); }
  void pause_until(std::chrono::nanoseconds deadline) override {
    system_draw_clock().pause_until(deadline);
  }
  std::vector<std::uint64_t> readings;
};

// Keeps the core busy for `duration`, as the work on a row between two draws does.
void busy_for(microseconds duration) {
  const auto until = steady_clock::now() + duration;
  while (steady_clock::now() < until) {
  }
}

// The real draws of a run, with and without work between them.
TEST(ClockDraws, SuccessiveReadingsAreAtLeastHalfAMillisecondApart) {
  for (const microseconds work : {microseconds{0}, microseconds{150}, microseconds{700}}) {
    SCOPED_TRACE(std::to_string(work.count()) + " us of work between draws");
    recording_clock clock;
    clock_draws draws(clock);
    std::set<std::int32_t> seen;
    const auto called = steady_clock::now();
    for (int i = 0; i < 1000; ++i) {
      const std::int32_t value = draws.next();
      // A run's first draw waits the whole half millisecond.
      if (i == 0) {
        ASSERT_GE(steady_clock::now() - called, half_a_millisecond);
      }
      ASSERT_GE(value, 1) << "draw " << i;
      ASSERT_LE(value, 1000) << "draw " << i;
      seen.insert(value);
      busy_for(work);
    }
    ASSERT_EQ(clock.readings.size(), 1000u);
    for (std::size_t i = 1; i < clock.readings.size(); ++i) {
      ASSERT_GE(clock.readings[i], clock.readings[i - 1] + 500) << "reading " << i;
    }
    // 1000 uniform draws show about 630 different values; a stuck seed far fewer.
    EXPECT_GE(seen.size(), 550u);
  }
}

constexpr std::uint64_t new_year_2026 = 1'767'225'600'000'000;

// A clock that moves only when it is told to: by the work a test does between
// draws, by each reading (which takes 100 ns), and by the draw's waits, which
// end `late_by` after their deadline, as a timer that wakes late ends them.
class scripted_clock final : public draw_clock {
 public:
  explicit scripted_clock(std::chrono::nanoseconds late_by) : late_by_(late_by) {}
  std::uint64_t wall_microseconds() override {
    readings.push_back(new_year_2026 + static_cast<std::uint64_t>(now_.count()) / 1000);
    now_ += std::chrono::nanoseconds{100};
    return readings.back();
  }
  std::chrono::nanoseconds steady_now() override { return now_; }
  void pause_until(std::chrono::nanoseconds deadline) override {
    waits.push_back(std::max(deadline - now_, std::chrono::nanoseconds::zero()));
    if (deadline > now_) now_ = deadline + late_by_;
  }
  void work(std::chrono::nanoseconds duration) { now_ += duration; }

  std::vector<std::uint64_t> readings;
  std::vector<std::chrono::nanoseconds> waits;

 private:
  std::chrono::nanoseconds now_{123'456'789};  // the fraction of a microsecond included
  std::chrono::nanoseconds late_by_;
};

TEST(ClockDraws, TheWorkBetweenDrawsTakesPlaceWithinTheirSpacing) {
  using std::chrono::nanoseconds;
  struct spacing_case {
    microseconds work;  // between two draws
    nanoseconds late_by;
    nanoseconds wait;     // what each draw after the first waits
    std::uint64_t apart;  // how far apart successive readings are, in us
  };
  const spacing_case cases[] = {
      {microseconds{0}, nanoseconds{0}, nanoseconds{500'000}, 500},
      {microseconds{120}, nanoseconds{0}, nanoseconds{380'000}, 500},
      {microseconds{120}, nanoseconds{3'000}, nanoseconds{380'000}, 503},
      {microseconds{499}, nanoseconds{0}, nanoseconds{1'000}, 500},
      // Work that outlasts the spacing leaves nothing to wait.
      {microseconds{500}, nanoseconds{0}, nanoseconds{0}, 500},
      {microseconds{2000}, nanoseconds{0}, nanoseconds{0}, 2000},
  };
  for (const spacing_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.work.count()) + " us of work, woken " +
                 std::to_string(c.late_by.count()) + " ns late");
    scripted_clock clock(c.late_by);
    clock_draws draws(clock);
    std::set<std::uint64_t> distinct;
    for (int i = 0; i < 200; ++i) {
      const std::int32_t value = draws.next();
      EXPECT_EQ(value, draw_from_clock_reading(clock.readings.back()));
      distinct.insert(clock.readings.back());
      clock.work(c.work);
    }
    EXPECT_EQ(distinct.size(), 200u) << "two draws shared a reading";
    ASSERT_EQ(clock.waits.size(), 200u);
    EXPECT_EQ(clock.waits[0], half_a_millisecond) << "a run's first draw waits the whole spacing";
    for (std::size_t i = 1; i < clock.readings.size(); ++i) {
      EXPECT_EQ(clock.waits[i], c.wait) << "draw " << i;
      // 100 ns of a reading, and the wake-up's lateness, may carry a reading
      // over into the next microsecond.
      const std::uint64_t apart = clock.readings[i] - clock.readings[i - 1];
      EXPECT_GE(apart, c.apart) << "reading " << i;
      EXPECT_LE(apart, c.apart + 1) << "reading " << i;
    }
  }
}

TEST(ClockDraws, ANewRunWaitsItsWholeFirstSpacing) {
  scripted_clock clock(std::chrono::nanoseconds{0});
  clock_draws first_run(clock);
  first_run.next();
  // Long enough for another draw of the first run to come at once.
  clock.work(std::chrono::milliseconds{2});
  clock_draws second_run(clock);
  second_run.next();
  ASSERT_EQ(clock.waits.size(), 2u);
  EXPECT_EQ(clock.waits[1], half_a_millisecond);
}

TEST(WallClockMicroseconds, ReadsTheCalendarTimeSinceTheEpoch) {
  const std::uint64_t reading = platform::wall_clock_microseconds();
  const auto expected =
      std::chrono::duration_cast<microseconds>(std::chrono::system_clock::now().time_since_epoch());
  // After 2020-01-01 and within a second of the standard clock.
  EXPECT_GT(reading, 1'577'836'800'000'000u);
  EXPECT_LT(std::llabs(static_cast<long long>(reading) - expected.count()), 1'000'000);
}

#ifdef _WIN32
// Windows 7 has no GetSystemTimePreciseAsFileTime: there the draw reads the
// performance counter anchored to the system time.
class counter_clock final : public draw_clock {
 public:
  std::uint64_t wall_microseconds() override {
    readings.push_back(platform::counter_wall_clock_microseconds());
    return readings.back();
  }
  std::chrono::nanoseconds steady_now() override { return system_draw_clock().steady_now(); }
  void pause_until(std::chrono::nanoseconds deadline) override {
    system_draw_clock().pause_until(deadline);
  }
  std::vector<std::uint64_t> readings;
};

// The same checks as for the draws on the precise clock, and the readings' own.
TEST(ClockDraws, OnTheCounterClockOfWindows7) {
  counter_clock clock;
  clock_draws draws(clock);
  std::set<std::int32_t> seen;
  for (int i = 0; i < 3000; ++i) {
    const std::int32_t value = draws.next();
    ASSERT_GE(value, 1) << "draw " << i;
    ASSERT_LE(value, 1000) << "draw " << i;
    seen.insert(value);
    if (i % 3 == 0) busy_for(microseconds{200});
  }
  EXPECT_GE(seen.size(), 900u);
  for (std::size_t i = 1; i < clock.readings.size(); ++i) {
    ASSERT_GE(clock.readings[i], clock.readings[i - 1] + 500) << "reading " << i;
  }
  // The calendar time, within the system time's tick and the test's own time.
  const auto expected =
      std::chrono::duration_cast<microseconds>(std::chrono::system_clock::now().time_since_epoch());
  EXPECT_LT(std::llabs(static_cast<long long>(platform::counter_wall_clock_microseconds()) -
                       expected.count()),
            1'000'000);
}
#endif

TEST(PauseUntil, NeverReturnsBeforeItsDeadline) {
  for (const microseconds ahead : {microseconds{-100}, microseconds{0}, microseconds{1},
                                   microseconds{50}, microseconds{500}, microseconds{2000}}) {
    for (int i = 0; i < 20; ++i) {
      const std::chrono::nanoseconds deadline = platform::steady_now() + ahead;
      platform::pause_until(deadline);
      ASSERT_GE(platform::steady_now(), deadline) << ahead.count() << " us ahead";
    }
  }
}

TEST(SteadyNow, MovesAtTheRateOfTheStandardSteadyClock) {
  const auto ours_before = platform::steady_now();
  const auto standard_before = steady_clock::now();
  busy_for(microseconds{20'000});
  const auto ours = platform::steady_now() - ours_before;
  const auto standard = steady_clock::now() - standard_before;
  EXPECT_LT(std::llabs((ours - standard).count()), 200'000) << "more than 0.2 ms apart in 20 ms";
}

// The seeding-and-drawing step alone, fed with readings such as the real
// draws get: 500 us apart, from 2026-01-01 00:00:00 UTC on. No pause.

constexpr int readings = 100'000;

const std::vector<std::int32_t>& values_of_successive_readings() {
  static const std::vector<std::int32_t> values = [] {
    std::vector<std::int32_t> drawn;
    drawn.reserve(readings);
    for (std::uint64_t i = 0; i < readings; ++i) {
      drawn.push_back(draw_from_clock_reading(new_year_2026 + 500 * i));
    }
    return drawn;
  }();
  return values;
}

TEST(DrawFromClockReading, ValuesAreUniformOverOneToOneThousand) {
  std::array<int, 1000> counts{};
  for (const std::int32_t value : values_of_successive_readings()) {
    ASSERT_GE(value, 1);
    ASSERT_LE(value, 1000);
    ++counts[static_cast<std::size_t>(value - 1)];
  }
  // Chi-square with 999 degrees of freedom: mean 999, standard deviation 45.
  const double expected = readings / 1000.0;
  double chi_square = 0;
  for (const int count : counts) chi_square += (count - expected) * (count - expected) / expected;
  EXPECT_LT(chi_square, 1200.0);
}

TEST(DrawFromClockReading, SuccessiveReadingsGiveUnrelatedValues) {
  const std::vector<std::int32_t>& values = values_of_successive_readings();

  // Correlation of each value with the next: about +-0.003 when unrelated.
  double sum_of_products = 0;
  double sum_of_squares = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double centred = values[i] - 500.5;
    sum_of_squares += centred * centred;
    if (i + 1 < values.size()) sum_of_products += centred * (values[i + 1] - 500.5);
  }
  EXPECT_LT(std::fabs(sum_of_products / sum_of_squares), 0.02);

  // Successive pairs in 10 x 10 buckets of 100 values: chi-square with 99
  // degrees of freedom, mean 99, standard deviation 14.
  std::array<int, 100> pairs{};
  for (std::size_t i = 0; i + 1 < values.size(); ++i) {
    ++pairs[static_cast<std::size_t>((values[i] - 1) / 100 * 10 + (values[i + 1] - 1) / 100)];
  }
  const double expected = (readings - 1) / 100.0;
  double chi_square = 0;
  for (const int count : pairs) chi_square += (count - expected) * (count - expected) / expected;
  EXPECT_LT(chi_square, 170.0);
}

// Nothing is kept from one draw to the next: a reading's value is the same
// whatever was drawn before it, the readings taken in order, backwards, or
// with others between them.
TEST(DrawFromClockReading, AReadingsValueDoesNotDependOnTheDrawsBeforeIt) {
  const std::vector<std::int32_t>& in_order = values_of_successive_readings();
  for (const std::size_t i :
       {std::size_t{0}, std::size_t{1}, std::size_t{77}, std::size_t{readings - 1}}) {
    EXPECT_EQ(draw_from_clock_reading(new_year_2026 + 500 * i), in_order[i]) << "reading " << i;
  }
  for (std::size_t i = 999; i + 1 > 0; --i) {
    ASSERT_EQ(draw_from_clock_reading(new_year_2026 + 500 * i), in_order[i]) << "reading " << i;
  }
  for (std::size_t i = 0; i < 1000; ++i) {
    draw_from_clock_reading(i * 7919);  // other readings between
    ASSERT_EQ(draw_from_clock_reading(new_year_2026 + 500 * (1000 + i)), in_order[1000 + i])
        << "reading " << 1000 + i;
  }
  // The ends of the readings' range give values in 1..1000 like any other.
  for (const std::uint64_t reading : {std::uint64_t{0}, UINT64_MAX}) {
    const std::int32_t value = draw_from_clock_reading(reading);
    EXPECT_GE(value, 1) << reading;
    EXPECT_LE(value, 1000) << reading;
  }
}

TEST(DrawFromClockReading, NearbyReadingsMostlyGiveDifferentValues) {
  // Readings one microsecond apart: about 1 in 1000 neighbours agree by chance.
  int agreeing_neighbours = 0;
  std::int32_t previous = draw_from_clock_reading(new_year_2026);
  for (std::uint64_t i = 1; i < 1000; ++i) {
    const std::int32_t value = draw_from_clock_reading(new_year_2026 + i);
    if (value == previous) ++agreeing_neighbours;
    previous = value;
  }
  EXPECT_LE(agreeing_neighbours, 10);
}

}  // namespace
}  // namespace teamgen
