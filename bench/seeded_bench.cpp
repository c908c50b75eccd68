// A seeded run (--seed) as its user meets it: the whole program, started by
// the launcher, over a names file with one line for each team, with
// 1,000,000 teams (100,000 of each category). With no pause, a team costs
// its draws, its row's formatting, its name's fetching and its share of the
// block writes; the figure is the wall time of the whole process, the
// counting of the names file included, and how much of it the kernel took.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench.h"
#include "launched.h"
#include "model/category.h"
#include "support.h"

namespace teamgen_bench {

namespace {

launched_run run_seeded(const scratch_folder& folder, const std::filesystem::path& answers) {
  return launch(folder.path(), answers, teamgen_command("--seed 42"));
}

void seeded_whole_process(benchmark::State& state) {
  const auto per_category = static_cast<std::int32_t>(state.range(0));
  const auto runs = static_cast<std::size_t>(state.range(1));
  const auto teams =
      static_cast<std::int64_t>(per_category) * static_cast<std::int64_t>(teamgen::category_total);
  scratch_folder folder;
  write_whole_run_names(folder, per_category);
  const auto answers = write_whole_run_answers(folder, per_category);
  std::vector<launched_run> done;
  for (auto _ : state) {
    for (std::size_t i = 0; i < runs; ++i) {
      const launched_run run = run_seeded(folder, answers);
      if (run.exit_status != 0) {
        state.SkipWithError("the seeded run failed");
        return;
      }
      done.push_back(run);
    }
  }
  std::sort(done.begin(), done.end(),
            [](const launched_run& a, const launched_run& b) { return a.wall_s < b.wall_s; });
  const launched_run& median = done[done.size() / 2];
  const double kernel_share = median.system_s / median.wall_s;
  state.counters["wall_s"] = median.wall_s;
  state.counters["kernel_share"] = kernel_share;
  const bool full_size = teams == 1'000'000;
  const std::string shape = "seeded run, " + std::to_string(teams) +
                            " teams, whole process, median of " + std::to_string(done.size());
  report({shape, fixed(median.wall_s, 3) + " s", "", "",
          full_size ? "at most 2 s" : "reported: judged at 1000000 teams",
          !full_size             ? verdict::reported
          : median.wall_s <= 2.0 ? verdict::met
                                 : verdict::missed});
  report({"seeded run, time in the kernel / wall",
          fixed(100 * kernel_share, 1) + " % (user " + fixed(median.user_s, 3) + " s, kernel " +
              fixed(median.system_s, 3) + " s)",
          "", "", full_size ? "at most 10 %" : "reported",
          !full_size             ? verdict::reported
          : kernel_share <= 0.10 ? verdict::met
                                 : verdict::missed});
}

}  // namespace

void register_seeded_benchmarks() {
  const bool quick = short_run();
  benchmark::RegisterBenchmark("seeded_whole_process", seeded_whole_process)
      ->Args({quick ? 1000 : 100'000, quick ? 1 : 5})
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace teamgen_bench
