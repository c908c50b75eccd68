// --first-id next: the search for the highest ID over a folder of 300 team
// files of 1,000 rows each (30 of 100 in the short run), in the program's
// own steps (the folder listed, each file opened and read as --check reads
// it), and the whole run of a tag that continues after them, as a process.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "bench.h"
#include "dialogue/check_command.h"
#include "intake/next_id.h"
#include "launched.h"
#include "platform/wildcards.h"
#include "support.h"
#include "testing/check_rows.h"
#include "testing/names_files.h"

namespace teamgen_bench {

namespace {

// The tag of the `k`-th file: AAA, AAB, ...
std::string tag_of(std::size_t k) {
  std::string tag(3, 'A');
  for (std::size_t at = 3; at-- > 0; k /= 26) tag[at] = static_cast<char>('A' + k % 26);
  return tag;
}

// `files` team files of `rows` generated rows each, their IDs running on
// from 1 through the files; the highest is files * rows.
void write_team_files(const scratch_folder& folder, std::size_t files, std::int32_t rows) {
  for (std::size_t k = 0; k < files; ++k) {
    std::string bytes =
        teamgen::generated_team_file(k + 1, rows / 10, static_cast<std::int32_t>(k) * rows + 1);
    const std::string tag = tag_of(k);
    bytes.replace(0, 3, tag);
    std::ofstream(folder.path() / ("teams_" + tag + ".csv"), std::ios::binary) << bytes;
  }
}

void next_id_search(benchmark::State& state) {
  const std::size_t files = short_run() ? 30 : 300;
  const std::int32_t rows = short_run() ? 100 : 1000;
  scratch_folder folder;
  write_team_files(folder, files, rows);
  const std::int32_t expected = static_cast<std::int32_t>(files) * rows + 1;
  double slowest = 0;
  {
    const teamgen::in_folder here(folder.path());
    const std::array<char, 3> tag{'Z', 'Z', 'Z'};
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      const teamgen::verdict<teamgen::next_first_id> next = teamgen::accept_next_first_id(
          std::span(&tag, 1), teamgen::platform::files_matching("teams_*.csv"),
          teamgen::open_team_file);
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (!next.good() || next.value->first_id != expected) {
        state.SkipWithError("the search did not find the highest ID");
        return;
      }
      slowest = std::max(slowest, seconds);
    }
  }
  const std::string what =
      std::to_string(files) + " team files of " + std::to_string(rows) + " rows";
  state.counters["slowest_s"] = slowest;
  report({"--first-id next: the highest ID of " + what, fixed(slowest, 3) + " s (slowest)", "", "",
          "at most 0.5 s", slowest <= 0.5 ? verdict::met : verdict::missed});

  // The whole run, as a process: the search, then a header-only team file.
  std::ofstream(folder.path() / "names.txt", std::ios::binary) << "N_T Works\n";
  const auto input = folder.path() / "input.txt";
  std::ofstream(input, std::ios::binary).flush();
  const launched_run run =
      launch(folder.path(), input,
             teamgen_command("--tag ZZZ --names names.txt --teams N_T=0 --first-id next --quiet"));
  if (run.exit_status != 0) {
    state.SkipWithError("the run with --first-id next failed");
    return;
  }
  report({"teamgen --first-id next over " + what + ", whole run", fixed(run.wall_s, 3) + " s", "",
          "", "reported", verdict::reported});
}

}  // namespace

void register_next_id_benchmarks() {
  benchmark::RegisterBenchmark("next_id_search", next_id_search)
      ->Iterations(short_run() ? 2 : 5)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace teamgen_bench
