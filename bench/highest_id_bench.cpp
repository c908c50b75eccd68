// The search for the highest team ID in a folder's team files (what a first
// ID that runs on after them reads): 300 team files of 1,000 rows each
// (30 in the short run), searched in this process, the files in the page
// cache as a folder just written or read is.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>

#include "bench.h"
#include "check/highest_id.h"
#include "output/team_file.h"
#include "support.h"
#include "testing/check_rows.h"

namespace teamgen_bench {

namespace {

constexpr std::size_t rows_a_file = 1000;

void highest_id_in_a_folder(benchmark::State& state) {
  const std::size_t files = short_run() ? 30 : 300;
  scratch_folder folder;
  std::int32_t id = 1;
  for (std::size_t k = 0; k < files; ++k) {
    // Tags AAA, AAB, ...: every file a country's.
    const std::array<char, 3> tag{static_cast<char>('A' + k / 676),
                                  static_cast<char>('A' + k / 26 % 26),
                                  static_cast<char>('A' + k % 26)};
    std::string file = teamgen::header_line(tag);
    for (std::size_t row = 0; row < rows_a_file; ++row) {
      file += teamgen::joined(teamgen::navy_row_fields(id++));
    }
    std::ofstream(folder.path() / teamgen::team_file_name(tag), std::ios::binary) << file;
  }
  const std::string at = folder.path().string() + "/";
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const std::optional<teamgen::highest_id> found = teamgen::highest_team_id(at, {});
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!found || found->id != id - 1) {
      state.SkipWithError("the highest ID is not the last one written");
      return;
    }
  }
  state.counters["search_s"] = seconds;
  report({"highest ID of " + std::to_string(files) + " team files of 1,000 rows",
          fixed(seconds, 3) + " s", "", "", "at most 0.5 s",
          short_run() ? verdict::reported : (seconds <= 0.5 ? verdict::met : verdict::missed)});
}

}  // namespace

void register_highest_id_benchmarks() {
  benchmark::RegisterBenchmark("highest_id_in_a_folder", highest_id_in_a_folder)
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace teamgen_bench
