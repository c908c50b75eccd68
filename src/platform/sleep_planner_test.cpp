#include "platform/sleep_planner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <string>

namespace teamgen::platform {
namespace {

using std::chrono::microseconds;
using std::chrono::nanoseconds;

constexpr sleep_planner::tuning tuning{microseconds{50}, 4.0, 512};
constexpr nanoseconds pause = microseconds{500};

// A scripted timer: how late it wakes from a sleep of the given length.
using timer_model = std::function<nanoseconds(nanoseconds asked, std::mt19937& noise)>;

nanoseconds uniform_us(std::mt19937& noise, int from, int to) {
  return microseconds{std::uniform_int_distribution<int>(from, to)(noise)};
}

// What a run of pauses of 0.5 ms cost with a scripted timer.
struct outcome {
  int sleeps = 0;            // pauses that slept on the timer at all
  int past_deadline = 0;     // sleeps that woke after the pause's end
  nanoseconds on_clock{0};   // spent waiting on the clock (a busy core)
  nanoseconds overshoot{0};  // spent past the pauses' ends
};

// Runs `pauses` pauses through `planner`: each sleeps what it is told, wakes as
// late as `timer` says, then waits on the clock for whatever is left.
outcome run(sleep_planner& planner, const timer_model& timer, int pauses, std::mt19937& noise) {
  outcome result;
  for (int i = 0; i < pauses; ++i) {
    const nanoseconds asked = planner.sleep_for(pause);
    EXPECT_LE(asked, pause) << "pause " << i;
    nanoseconds slept{0};
    if (asked > nanoseconds::zero()) {
      const nanoseconds late = timer(asked, noise);
      planner.woke_late_by(late);
      slept = asked + late;
      ++result.sleeps;
    }
    if (slept > pause) {
      ++result.past_deadline;
      result.overshoot += slept - pause;
    } else {
      result.on_clock += pause - slept;
    }
  }
  return result;
}

double share_of_pauses(nanoseconds part, int pauses) {
  return static_cast<double>(part.count()) / static_cast<double>(pause.count() * pauses);
}

// Timers like the ones the program meets. A good one must do most of the
// waiting, without passing the deadline; one that cannot serve a 0.5 ms pause
// must be left to rare probes, which cost the run next to nothing.
TEST(SleepPlanner, LeavesEachTimerTheShareOfThePauseItCanServe) {
  struct timer_case {
    std::string name;
    timer_model timer;
    bool serves_the_pause;
  };
  const timer_case cases[] = {
      {"Linux with its timer slack lowered: 10-40 us late, now and then 100 us",
       [](nanoseconds, std::mt19937& noise) {
         return noise() % 100 == 0 ? uniform_us(noise, 60, 150) : uniform_us(noise, 10, 40);
       },
       true},
      {"Wine: about 0.6 ms late",
       [](nanoseconds, std::mt19937& noise) { return uniform_us(noise, 550, 700); }, false},
      {"a 1 ms timer tick: wakes on the first tick after the time asked",
       [](nanoseconds, std::mt19937& noise) { return uniform_us(noise, 0, 1000); }, false},
      {"high-resolution timer rounding up to 0.5 ms",
       [](nanoseconds asked, std::mt19937& noise) {
         const auto steps = (asked + microseconds{499}) / microseconds{500};
         return microseconds{500} * steps - asked + uniform_us(noise, -60, 20);
       },
       false},
  };
  constexpr int pauses = 20'000;
  for (const timer_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 noise(7);
    sleep_planner planner(tuning);
    const outcome result = run(planner, c.timer, pauses, noise);
    // Past the deadline: at most 0.3 % of the pauses' time in all.
    EXPECT_LE(share_of_pauses(result.overshoot, pauses), 0.003);
    if (c.serves_the_pause) {
      EXPECT_GE(result.sleeps, pauses - 10);
      EXPECT_LE(share_of_pauses(result.on_clock, pauses), 0.10);
      EXPECT_LE(result.past_deadline, pauses / 50);
    } else {
      // Probes only, and the few sleeps a lucky probe leads to: gaps of up
      // to 512 pauses would make 40 probes.
      EXPECT_LE(result.sleeps, pauses / 200);
      EXPECT_GE(share_of_pauses(result.on_clock, pauses), 0.99);
    }
  }
}

TEST(SleepPlanner, ConvergesOnASteadyTimer) {
  sleep_planner planner(tuning);
  for (int i = 0; i < 200; ++i) {
    planner.sleep_for(pause);
    planner.woke_late_by(microseconds{20});
  }
  // The deviation has died away: the margin is the lateness itself.
  EXPECT_GE(planner.margin(), microseconds{20});
  EXPECT_LE(planner.margin(), microseconds{21});
  EXPECT_EQ(planner.sleep_for(pause), pause - planner.margin());
}

TEST(SleepPlanner, WidensItsMarginWhenTheTimerWakesLater) {
  const timer_model good = [](nanoseconds, std::mt19937& noise) {
    return uniform_us(noise, 15, 30);
  };
  const timer_model later = [](nanoseconds, std::mt19937& noise) {
    return uniform_us(noise, 90, 130);
  };
  std::mt19937 noise(5);
  sleep_planner planner(tuning);
  run(planner, good, 1000, noise);
  const nanoseconds margin_before = planner.margin();

  // The first wake-ups some 100 us late pass the deadline; within a few
  // pauses the margin covers them.
  const outcome moving = run(planner, later, 50, noise);
  EXPECT_LE(moving.past_deadline, 3);
  EXPECT_GT(planner.margin(), margin_before + microseconds{60});

  // The timer still serves most of every pause, and the clock the rest.
  const outcome settled = run(planner, later, 2000, noise);
  EXPECT_EQ(settled.sleeps, 2000);
  EXPECT_LE(settled.past_deadline, 2000 / 100);
  EXPECT_LE(share_of_pauses(settled.on_clock, 2000), 0.15);
  EXPECT_GE(planner.margin(), microseconds{130});
}

TEST(SleepPlanner, FollowsATimerThatGetsWorseAndThenBetter) {
  const timer_model good = [](nanoseconds, std::mt19937& noise) {
    return uniform_us(noise, 15, 30);
  };
  const timer_model bad = [](nanoseconds, std::mt19937& noise) {
    return uniform_us(noise, 600, 700);
  };
  std::mt19937 noise(11);
  sleep_planner planner(tuning);

  run(planner, good, 2000, noise);
  EXPECT_LE(planner.margin(), microseconds{60});

  // Worse: after the first late wake-ups, only probes sleep.
  const outcome getting_worse = run(planner, bad, 20, noise);
  EXPECT_LE(getting_worse.past_deadline, 8);
  const outcome worse = run(planner, bad, 5000, noise);
  EXPECT_LE(worse.sleeps, 5000 / 512 + 10);

  // Better again: the first probe finds it (the gap has grown to 512 pauses
  // at most), and from then on the timer does the waiting.
  const outcome getting_better = run(planner, good, 513, noise);
  EXPECT_GE(getting_better.sleeps, 1);
  const outcome better = run(planner, good, 2000, noise);
  EXPECT_EQ(better.sleeps, 2000);
  EXPECT_LE(better.past_deadline, 2000 / 100);
  EXPECT_LE(planner.margin(), microseconds{60});
}

TEST(SleepPlanner, OneLongDelayDoesNotKeepAGoodTimerUnused) {
  std::mt19937 noise(3);
  sleep_planner planner(tuning);
  const timer_model good = [](nanoseconds, std::mt19937& n) { return uniform_us(n, 15, 30); };
  run(planner, good, 1000, noise);

  bool delayed = false;
  const timer_model one_delay = [&](nanoseconds asked, std::mt19937& n) {
    if (delayed) return good(asked, n);
    delayed = true;
    return nanoseconds{microseconds{20'000}};
  };
  const outcome after = run(planner, one_delay, 20, noise);
  EXPECT_GE(after.sleeps, 18);
  EXPECT_LE(planner.margin(), microseconds{120});
}

TEST(SleepPlanner, ProbesFirstAndNeverAsksMoreThanIsLeft) {
  sleep_planner planner(tuning);
  // Nothing measured yet: the shortest sleep, to learn the timer.
  EXPECT_EQ(planner.sleep_for(pause), tuning.shortest_sleep);
  planner.woke_late_by(microseconds{20});
  EXPECT_EQ(planner.margin(), microseconds{20 + 4 * 10});
  EXPECT_EQ(planner.sleep_for(pause), pause - microseconds{60});
  planner.woke_late_by(microseconds{-5});  // counts as on time

  // Too little left for a sleep worth taking.
  for (const nanoseconds remaining :
       {nanoseconds{0}, nanoseconds{microseconds{49}}, nanoseconds{microseconds{100}}}) {
    SCOPED_TRACE(remaining.count());
    EXPECT_EQ(planner.sleep_for(remaining), nanoseconds::zero());
  }
  EXPECT_GT(planner.sleep_for(microseconds{2000}), microseconds{1900});
}

}  // namespace
}  // namespace teamgen::platform
