// teamgen --check over a team file of 1 GB: its time, and its peak memory
// beside that over a file of one row, which should differ only by the
// register of IDs (8 KiB for every 65,536 IDs that run on).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench.h"
#include "generation/driver.h"
#include "launched.h"
#include "model/records.h"
#include "model/seeded_draws.h"
#include "output/team_file.h"
#include "support.h"
#include "testing/memory_names_folder.h"
#include "testing/names_files.h"

namespace teamgen_bench {

namespace {

launched_run run_check(const scratch_folder& folder) {
  const auto input = folder.path() / "input.txt";
  std::ofstream(input, std::ios::binary).flush();
  return launch(folder.path(), input, teamgen_command("--check teams_GER.csv"));
}

// The rows of 10,000 teams as the generator writes them, each without its ID
// and its line end.
std::vector<std::string> generated_rows() {
  teamgen::memory_names_folder names;
  std::string lines;
  for (const teamgen::category& c : teamgen::categories) {
    lines += teamgen::numbered_names(c.code, "Research Works ", 1000);
  }
  names.files["names.txt"] = lines;
  teamgen::request req;
  req.tag = {'G', 'E', 'R'};
  req.counts.fill(1000);
  teamgen::names_source source;
  source.file_name = "names.txt";
  std::ostringstream console;
  std::ostringstream file;
  teamgen::team_file_writer writer(file, req.tag);
  teamgen::seeded_draws draws(1);
  teamgen::make_teams(req, source, console, writer, draws, names);
  std::vector<std::string> rows;
  std::istringstream in(file.str());
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    line.pop_back();  // the CR
    rows.push_back(line.substr(line.find(';')));
  }
  return rows;
}

// A team file of about `bytes` (at least one row): the generated rows over
// and over, with IDs from 1 upward. Returns the number of rows.
std::size_t write_team_file(const std::filesystem::path& file, std::uint64_t bytes,
                            const std::vector<std::string>& rows) {
  const std::string header = teamgen::header_line({'G', 'E', 'R'});
  std::uint64_t written = header.size();
  std::size_t count = 0;
  do {
    written += std::to_string(count + 1).size() + rows[count % rows.size()].size() + 2;
    ++count;
  } while (written < bytes);
  write_lines(file, count + 1, [&](std::size_t i) {
    if (i == 0) return header;
    std::string row = std::to_string(i);
    row += rows[(i - 1) % rows.size()];
    row += "\r\n";
    return row;
  });
  return count;
}

void check_large_file(benchmark::State& state) {
  const std::uint64_t bytes = short_run() ? (10u << 20) : (1u << 30);
  const std::vector<std::string> rows = generated_rows();
  for (auto _ : state) {
    scratch_folder small;
    write_team_file(small.path() / "teams_GER.csv", 1, rows);
    const launched_run base = run_check(small);
    scratch_folder large;
    const std::size_t row_count = write_team_file(large.path() / "teams_GER.csv", bytes, rows);
    const auto size = std::filesystem::file_size(large.path() / "teams_GER.csv");
    const launched_run run = run_check(large);
    if (base.exit_status != 0 || run.exit_status != 0) {
      state.SkipWithError("--check found faults in generated rows, or failed");
      return;
    }
    state.counters["rows"] = static_cast<double>(row_count);
    state.counters["wall_s"] = run.wall_s;
    state.counters["peak_KB"] = static_cast<double>(run.peak_kb);
    const double megabytes = static_cast<double>(size) / (1 << 20);
    report({"--check of a " + fixed(megabytes, 0) + " MB team file (" + std::to_string(row_count) +
                " rows)",
            fixed(run.wall_s, 2) + " s", "", fixed(megabytes / run.wall_s, 0) + " MB/s", "reported",
            verdict::reported});
    // The IDs' register: a block of 8 KiB for every 65,536 IDs.
    const long register_kb = static_cast<long>((row_count / 65536 + 1) * 8);
    const long growth = run.peak_kb - base.peak_kb;
    report({"--check peak memory, that file against 1 row", std::to_string(run.peak_kb) + " KB",
            std::to_string(base.peak_kb) + " KB", "+" + std::to_string(growth) + " KB",
            "within the IDs' register (" + std::to_string(register_kb) + " KB) + 1024 KB",
            growth <= register_kb + 1024 ? verdict::met : verdict::missed});
  }
}

}  // namespace

void register_check_benchmarks() {
  benchmark::RegisterBenchmark("check_large_file", check_large_file)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace teamgen_bench
