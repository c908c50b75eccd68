// The real draw: the spacing of successive draws against 0.0005 seconds, its
// CPU time, and a whole run of teams against 0.0005 s for every draw it made,
// with its CPU.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <vector>

#include "bench.h"
#include "model/category.h"
#include "model/random.h"
#include "support.h"

namespace teamgen_bench {

namespace {

using steady = std::chrono::steady_clock;
using microseconds = std::chrono::duration<double, std::micro>;
// Kept in microseconds, the unit of took_us; a floor in seconds is draws * pause_us / 1e6, so
// 2,000 draws give 1 s.
constexpr double pause_us = 500.0;

// The draws of one run one after another with nothing between them, each
// timed from the one before.
void real_draw(benchmark::State& state) {
  const auto draws = static_cast<std::size_t>(state.range(0));
  std::vector<double> took_us;
  took_us.reserve(draws);
  double wall_s = 0;
  double cpu_s = 0;
  for (auto _ : state) {
    // Clearing keeps the capacity reserved above, so no push_back allocates inside the timed loop.
    // It also means that the figures below describe the last iteration alone.
    took_us.clear();
    teamgen::clock_draws real;
    const double cpu_before = cpu_seconds();
    const auto start = steady::now();
    auto before = start;
    for (std::size_t i = 0; i < draws; ++i) {
      benchmark::DoNotOptimize(real.next());
      const auto after = steady::now();
      took_us.push_back(microseconds(after - before).count());
      // One clock reading ends this draw and starts the next, so the intervals join without gaps
      // and add up to wall_s. The cost of storing a time falls into the following draw's interval.
      before = after;
    }
    wall_s = std::chrono::duration<double>(before - start).count();
    cpu_s = cpu_seconds() - cpu_before;
  }
  const double mean = wall_s * 1e6 / static_cast<double>(draws);
  std::sort(took_us.begin(), took_us.end());
  // The upper middle for an even count: of 200 sorted times, index 100, the 101st. At least one
  // draw is needed, or this reads past the end.
  const double median = took_us[took_us.size() / 2];
  // The nearest rank, less one for the index: 5,000 draws give 4,950 and so index 4949, leaving 50
  // longer times above it; 200 draws give index 197.
  const double p99 =
      took_us[static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(took_us.size()))) - 1];
  const double cpu_share = cpu_s / wall_s;
  state.counters["median_us"] = median;
  state.counters["p99_us"] = p99;
  state.counters["cpu_share"] = cpu_share;

  const std::string over = " of " + std::to_string(draws) + " draws";
  // The median is judged, at up to 510 us, because a few long waits on a busy machine barely move
  // it, while they do raise the mean and the 99th percentile, which are only reported.
  report({"real draw, median" + over, fixed(median, 1) + " us", "500 us",
          fixed(median / pause_us, 4) + " x", "at most 1.02 x",
          median / pause_us <= 1.02 ? verdict::met : verdict::missed});
  report({"real draw, 99th percentile" + over, fixed(p99, 1) + " us", "500 us",
          fixed(p99 / pause_us, 4) + " x", "reported", verdict::reported});
  report({"real draw, mean" + over, fixed(mean, 1) + " us", "500 us",
          fixed(mean / pause_us, 4) + " x", "reported", verdict::reported});
  // The timer must do most of the waiting: a wait on the clock keeps a core busy.
  report({"real draw, CPU (user + system) / wall", fixed(100 * cpu_share, 1) + " %", "0",
          fixed(cpu_share, 3), "at most 0.10", cpu_share <= 0.10 ? verdict::met : verdict::missed});
}

// make_teams with the real draw over a names file on disk, the same number of
// teams in every category, against 0.0005 s for every draw it took: the
// median of `runs` runs, by its ratio to the floor.
void whole_run(benchmark::State& state) {
  const auto per_category = static_cast<std::int32_t>(state.range(0));
  const auto runs = static_cast<std::size_t>(state.range(1));
  const std::int32_t teams = per_category * static_cast<std::int32_t>(teamgen::category_total);
  scratch_folder folder;
  // Written once, before any run is timed, and read by all of them.
  const auto names_file = write_whole_run_names(folder, per_category);

  struct one_run {
    double wall_s = 0;
    double cpu_s = 0;
    double in_draws_s = 0;
    std::uint64_t draws = 0;
    // Each run is set against its own number of draws, so runs that took different numbers still
    // compare. With 3,000 draws the floor is 1.5 s, and a wall time of 1.506 s gives 1.004. A run
    // without draws would divide by zero.
    double ratio() const { return wall_s / (static_cast<double>(draws) * pause_us / 1e6); }
  };
  std::vector<one_run> done;
  for (auto _ : state) {
    for (std::size_t i = 0; i < runs; ++i) {
      teamgen::clock_draws real;
      // Made anew for each run, so that taken and in_draws cover that run alone.
      counting_draws draws(real);
      const timed_run run = make_teams_on_disk(folder, names_file, per_category, draws);
      done.push_back({run.wall_s, run.cpu_s, std::chrono::duration<double>(draws.in_draws).count(),
                      draws.taken});
    }
  }
  // Sorting by ratio, not by wall time, puts the best run in front and the worst at the back,
  // where the spread below reads them.
  std::sort(done.begin(), done.end(),
            [](const one_run& a, const one_run& b) { return a.ratio() < b.ratio(); });
  // Every figure reported below comes from this one run, so its times, draws and floor belong
  // together. It refers into done, which must not change from here on.
  const one_run& median = done[done.size() / 2];
  const double floor_s = static_cast<double>(median.draws) * pause_us / 1e6;
  const double ratio = median.ratio();
  const double cpu_share = median.cpu_s / median.wall_s;
  state.counters["draws"] = static_cast<double>(median.draws);
  state.counters["ratio"] = ratio;
  state.counters["cpu_share"] = cpu_share;
  const std::string of_runs = ", median of " + std::to_string(done.size());
  std::string spread = "reported: runs from " + fixed(done.front().ratio(), 4) + " to " +
                       fixed(done.back().ratio(), 4) + " x";
  report({"whole run, " + std::to_string(per_category) + " teams of each category (" +
              std::to_string(teams) + "), " + std::to_string(median.draws) + " real draws" +
              of_runs,
          fixed(median.wall_s, 3) + " s", fixed(floor_s, 3) + " s", fixed(ratio, 4) + " x",
          "at most 1.005 x", ratio <= 1.005 ? verdict::met : verdict::missed});
  report({"whole run, the runs' spread", "", "", "", spread, verdict::reported});
  report({"whole run, CPU (user + system) / wall", fixed(100 * cpu_share, 1) + " %", "0",
          fixed(cpu_share, 3), "at most 0.10", cpu_share <= 0.10 ? verdict::met : verdict::missed});
  report({"whole run, time in the draws", fixed(median.in_draws_s, 3) + " s",
          fixed(floor_s, 3) + " s", fixed(median.in_draws_s / floor_s, 4) + " x",
          "reported: mean draw " +
              fixed(median.in_draws_s * 1e6 / static_cast<double>(median.draws), 1) +
              " us, the row work within it",
          verdict::reported});
  // This share of the floor and the one for the time in the draws add up to the run's ratio: 0.998
  // within and 0.003 outside make 1.001.
  report({"whole run, time outside the draws", fixed(median.wall_s - median.in_draws_s, 3) + " s",
          "0", fixed((median.wall_s - median.in_draws_s) / floor_s, 4) + " of the floor",
          "reported", verdict::reported});
}

}  // namespace

// One iteration each, since both functions repeat their own measurements and the library would
// otherwise choose a count itself. A short run takes 200 draws, about 0.1 s, instead of 5,000,
// about 2.5 s, but is held to the same limits.
void register_draw_benchmarks() {
  const bool quick = short_run();
  benchmark::RegisterBenchmark("real_draw", real_draw)
      ->Arg(quick ? 200 : 5000)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  // Teams of each of the ten categories.
  benchmark::RegisterBenchmark("whole_run_real_draw", whole_run)
      ->Args({quick ? 5 : 150, quick ? 1 : 5})
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace teamgen_bench
