// The names file's counting, and whole clock-paced runs over the worst names
// file, as a user's run meets them:
// - counting_pass: the dialogue's counting (count_names over the file on
//   disk, in the page cache after a first pass) of a 45 MB and a 450 MB file,
//   the median of five, against the bytes a second moves, and against
//   `wc -l` over the same file (the whole process, the median of five);
// - paced_worst_file: the whole program as a process (teamgen_paced_run,
//   started by the launcher) making 150 teams of each category with the real
//   draw from a names file whose wanted lines stand at its end, after lines
//   of no category, so the counting reads it all; the median of five against
//   the floor of the draws each run took.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench.h"
#include "launched.h"
#include "model/category.h"
#include "model/names_counter.h"
#include "model/records.h"
#include "support.h"

namespace teamgen_bench {

namespace {

using steady = std::chrono::steady_clock;

constexpr std::int32_t paced_per_category = 150;

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void counting_pass(benchmark::State& state) {
  const auto lines = static_cast<std::size_t>(state.range(0));
  scratch_folder folder;
  const auto file = folder.path() / "names.txt";
  write_wanted_last(file, lines, 1500);
  const double megabytes = static_cast<double>(lines * wanted_last_line_bytes) / 1e6;
  teamgen::disk_names_folder disk;
  std::vector<double> counting_s;
  std::int64_t counted = 0;
  for (auto _ : state) {
    for (int run = 0; run < 6; ++run) {
      teamgen::names_source source;
      const auto start = steady::now();
      const teamgen::counted_names names = teamgen::count_names(*disk.open(file.string()), source);
      const double seconds = std::chrono::duration<double>(steady::now() - start).count();
      if (run > 0) counting_s.push_back(seconds);  // the first brings the file into the cache
      counted = names.available[0];
    }
  }
  std::vector<double> wc_s;
  for (int run = 0; run < 5; ++run) {
    const launched_run wc = launch(folder.path(), file, "/usr/bin/wc -l");
    if (wc.exit_status != 0) {
      state.SkipWithError("wc -l failed");
      return;
    }
    wc_s.push_back(wc.wall_s);
  }
  const double count_s = median(counting_s);
  const double gb_per_s = megabytes / 1e3 / count_s;
  const double against_wc = count_s / median(wc_s);
  state.counters["GB_per_s"] = gb_per_s;
  state.counters["navy_lines"] = static_cast<double>(counted);
  const std::string shape = fixed(megabytes, 0) + " MB (" + std::to_string(lines) + " lines)";
  const bool judged = !short_run();
  report({"counting a names file of " + shape + ", median of 5", fixed(count_s * 1e3, 1) + " ms",
          "", fixed(gb_per_s, 2) + " GB/s", judged ? "at least 2 GB/s" : "reported",
          !judged           ? verdict::reported
          : gb_per_s >= 2.0 ? verdict::met
                            : verdict::missed});
  report({"counting " + fixed(megabytes, 0) +
              " MB against wc -l on the file (whole process), median of 5",
          fixed(count_s * 1e3, 1) + " ms", fixed(median(wc_s) * 1e3, 1) + " ms (wc -l)",
          fixed(against_wc, 2) + " x", judged ? "at most 3 x" : "reported",
          !judged             ? verdict::reported
          : against_wc <= 3.0 ? verdict::met
                              : verdict::missed});
}

void paced_worst_file(benchmark::State& state) {
  const auto lines = static_cast<std::size_t>(state.range(0));
  const auto runs = static_cast<int>(state.range(1));
  scratch_folder folder;
  const std::size_t wanted = static_cast<std::size_t>(paced_per_category) * teamgen::category_total;
  write_wanted_last(folder.path() / "names.txt", lines, wanted);
  const auto answers = folder.path() / "answers.txt";
  {
    std::ofstream out(answers, std::ios::binary);
    out << "GER\nnames.txt\n";
    for (std::size_t c = 0; c < teamgen::category_total; ++c) out << paced_per_category << ' ';
    out << "\n1\n";
  }
  struct one_run {
    double wall_s;
    double floor_s;
    double ratio() const { return wall_s / floor_s; }
  };
  std::vector<one_run> done;
  for (auto _ : state) {
    for (int run = 0; run < runs; ++run) {
      const launched_run paced =
          launch(folder.path(), answers, std::string("'") + TEAMGEN_PACED_RUN + "'");
      std::ifstream draws_file(folder.path() / "draws.txt");
      double draws = 0;
      if (paced.exit_status != 0 || !(draws_file >> draws) || draws <= 0) {
        state.SkipWithError("the paced run failed");
        return;
      }
      done.push_back({paced.wall_s, draws * 0.0005});
    }
  }
  std::sort(done.begin(), done.end(),
            [](const one_run& a, const one_run& b) { return a.ratio() < b.ratio(); });
  const one_run& mid = done[done.size() / 2];
  state.counters["ratio"] = mid.ratio();
  const double megabytes = static_cast<double>(lines * wanted_last_line_bytes) / 1e6;
  const bool judged = !short_run();
  report({"whole process, 1,500 teams, wanted lines last of " + std::to_string(lines) + " (" +
              fixed(megabytes, 0) + " MB), counting included, median of " +
              std::to_string(done.size()),
          fixed(mid.wall_s, 3) + " s", fixed(mid.floor_s, 3) + " s",
          fixed(mid.ratio(), 4) + " x (runs " + fixed(done.front().ratio(), 4) + " to " +
              fixed(done.back().ratio(), 4) + ")",
          judged ? "at most 1.01 x" : "reported",
          !judged               ? verdict::reported
          : mid.ratio() <= 1.01 ? verdict::met
                                : verdict::missed});
}

}  // namespace

void register_counting_benchmarks() {
  const bool quick = short_run();
  auto* counting = benchmark::RegisterBenchmark("counting_pass", counting_pass)
                       ->Iterations(1)
                       ->Unit(benchmark::kMillisecond);
  auto* paced = benchmark::RegisterBenchmark("paced_worst_file", paced_worst_file)
                    ->Iterations(1)
                    ->Unit(benchmark::kMillisecond);
  if (quick) {
    counting->Arg(100'000);
    paced->Args({10'000, 1});
  } else {
    counting->Arg(1'000'000)->Arg(10'000'000);
    paced->Args({100'000, 5})->Args({1'000'000, 5});
  }
}

}  // namespace teamgen_bench
