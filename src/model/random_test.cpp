#include "model/random.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

#include "platform/platform.h"

namespace teamgen {
namespace {

using std::chrono::microseconds;
using std::chrono::steady_clock;

constexpr microseconds half_a_millisecond{500};

// The real draw, pause included.

TEST(OneToOneThousandRandom, EveryDrawIsInRangeAndComesNoSoonerThanTheHalfMillisecond) {
  constexpr int draws = 3000;
  std::set<std::int32_t> seen;
  for (int i = 0; i < draws; ++i) {
    const auto called = steady_clock::now();
    const std::int32_t value = one_to_one_thousand_random();
    const auto returned = steady_clock::now();
    ASSERT_GE(value, 1) << "draw " << i;
    ASSERT_LE(value, 1000) << "draw " << i;
    ASSERT_GE(returned - called, half_a_millisecond) << "draw " << i;
    seen.insert(value);
  }
  // 3000 uniform draws show about 950 different values; a stuck seed far fewer.
  EXPECT_GE(seen.size(), 900u);
}

// A draw is pause_at_least(0.5 ms) and then one wall-clock reading that seeds
// it; these are the same two steps, so successive draws get these seeds.
TEST(OneToOneThousandRandom, SuccessiveSeedReadingsAreAtLeastHalfAMillisecondApart) {
  std::uint64_t previous = platform::wall_clock_microseconds();
  for (int i = 0; i < 300; ++i) {
    platform::pause_at_least(half_a_millisecond);
    const std::uint64_t reading = platform::wall_clock_microseconds();
    ASSERT_GE(reading, previous + 500) << "reading " << i;
    previous = reading;
  }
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
// performance counter anchored to the system time. The same checks as for
// the draw on the precise clock, and the readings' own.
TEST(OneToOneThousandRandom, OnTheCounterClockOfWindows7) {
  constexpr int draws = 3000;
  std::set<std::int32_t> seen;
  for (int i = 0; i < draws; ++i) {
    const auto called = steady_clock::now();
    const std::int32_t value =
        one_to_one_thousand_random(platform::counter_wall_clock_microseconds);
    ASSERT_GE(steady_clock::now() - called, half_a_millisecond) << "draw " << i;
    ASSERT_GE(value, 1) << "draw " << i;
    ASSERT_LE(value, 1000) << "draw " << i;
    seen.insert(value);
  }
  EXPECT_GE(seen.size(), 900u);

  std::uint64_t previous = platform::counter_wall_clock_microseconds();
  for (int i = 0; i < 300; ++i) {
    platform::pause_at_least(half_a_millisecond);
    const std::uint64_t reading = platform::counter_wall_clock_microseconds();
    ASSERT_GE(reading, previous + 500) << "reading " << i;
    previous = reading;
  }
  // The calendar time, within the system time's tick and the test's own time.
  const auto expected =
      std::chrono::duration_cast<microseconds>(std::chrono::system_clock::now().time_since_epoch());
  EXPECT_LT(std::llabs(static_cast<long long>(platform::counter_wall_clock_microseconds()) -
                       expected.count()),
            1'000'000);
}
#endif

TEST(PauseAtLeast, NeverReturnsEarly) {
  for (const microseconds duration : {microseconds{0}, microseconds{1}, microseconds{50},
                                      microseconds{500}, microseconds{2000}}) {
    for (int i = 0; i < 20; ++i) {
      const auto called = steady_clock::now();
      platform::pause_at_least(duration);
      ASSERT_GE(steady_clock::now() - called, duration) << duration.count() << " us";
    }
  }
}

// The seeding-and-drawing step alone, fed with readings such as the real
// draws get: 500 us apart, from 2026-01-01 00:00:00 UTC on. No pause.

constexpr std::uint64_t new_year_2026 = 1'767'225'600'000'000;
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
