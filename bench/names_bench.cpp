// Fetching names: put against a plain read() loop over the same file, and
// whole runs with an instant draw, where reading the names file is all the
// time there is.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>

#include "bench.h"
#include "dialogue/records.h"
#include "generation/driver.h"
#include "model/pseudo_random_draws.h"
#include "output/team_file.h"
#include "support.h"

namespace teamgen_bench {

namespace {

using steady = std::chrono::steady_clock;

double seconds_since(steady::time_point start) {
  return std::chrono::duration<double>(steady::now() - start).count();
}

// The least any reader of the file must do: open it, read every byte, close it.
std::size_t read_loop(const std::string& path) {
  static std::array<char, 64 * 1024> block;
  const int file = ::open(path.c_str(), O_RDONLY);
  if (file < 0) throw std::runtime_error("cannot open " + path);
  std::size_t total = 0;
  for (;;) {
    const ssize_t got = ::read(file, block.data(), block.size());
    if (got <= 0) break;
    total += static_cast<std::size_t>(got);
  }
  ::close(file);
  return total;
}

std::string with_commas(std::int64_t n) {
  std::string digits = std::to_string(n);
  for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), ",");
  }
  return digits;
}

teamgen::team_record finished_team() {
  teamgen::team_record team{};
  team.skill = 5;
  team.speciality_count = 2;
  team.specialities = {23, 22, teamgen::empty_slot, teamgen::empty_slot, teamgen::empty_slot};
  team.start_year = 1936;
  team.end_year = 1970;
  team.id = 42;
  return team;
}

// put fetching the last line of a file of N_T lines. The read loop runs over
// the same file in every iteration, so both meet the same page cache.
void put_last_name(benchmark::State& state) {
  const auto lines = static_cast<std::size_t>(state.range(0));
  scratch_folder folder;
  const std::string path = (folder.path() / "names.txt").string();
  write_lines(path, lines, [](std::size_t i) { return thirty_byte_line("N_T", i); });

  teamgen::names_source source;
  source.file_name = path;
  source.current_code = {'N', '_', 'T'};
  source.used = static_cast<std::int32_t>(lines - 1);
  const teamgen::team_record team = finished_team();
  teamgen::disk_names_folder names;
  std::ostringstream row;

  double put_s = 0;
  double read_s = 0;
  for (auto _ : state) {
    auto start = steady::now();
    benchmark::DoNotOptimize(read_loop(path));
    read_s += seconds_since(start);

    row.str({});
    start = steady::now();
    teamgen::put(team, row, source, names);
    const double took = seconds_since(start);
    put_s += took;
    state.SetIterationTime(took);
  }
  const std::string last_line = thirty_byte_line("N_T", lines - 1);
  const std::string last_name = last_line.substr(4, last_line.size() - 5);
  if (row.str().find(";" + last_name + ";") == std::string::npos) {
    state.SkipWithError("put fetched the wrong name");
    return;
  }
  const double iterations = static_cast<double>(state.iterations());
  const double ratio = put_s / read_s;

  // The same search over the bytes in memory: the part of put that is not
  // reading the file.
  teamgen::memory_names_folder in_memory;
  {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    in_memory.files[path] = bytes.str();
  }
  const std::int64_t searches = std::min<std::int64_t>(state.iterations(), 50);
  const auto searching = steady::now();
  for (std::int64_t i = 0; i < searches; ++i) {
    row.str({});
    teamgen::put(team, row, source, in_memory);
  }
  const double search_us = seconds_since(searching) / static_cast<double>(searches) * 1e6;

  state.counters["read_loop_us"] = read_s / iterations * 1e6;
  state.counters["search_in_memory_us"] = search_us;
  state.counters["ratio"] = ratio;
  const std::string shape = with_commas(static_cast<std::int64_t>(lines)) + " lines";
  report({"put, last name of " + shape, fixed(put_s / iterations * 1e6, 1) + " us",
          fixed(read_s / iterations * 1e6, 1) + " us (read loop)", fixed(ratio, 3) + " x",
          "at most 1.5 x", ratio <= 1.5 ? verdict::met : verdict::missed});
  report({"put, last name of " + shape + ", search alone (in memory)", fixed(search_us, 1) + " us",
          fixed(read_s / iterations * 1e6, 1) + " us (read loop)",
          fixed(search_us / (read_s / iterations * 1e6), 3) + " x", "reported", verdict::reported});
}

struct scripted_result {
  double wall_s = 0;
  double teams_times_lines = 0;
  double bytes_read = 0;
};
std::map<std::int64_t, scripted_result> scripted_results;

// A run with an instant draw: `teams` navy teams over `lines` lines in which
// the navy lines stand evenly spread, so the i-th row reads about i/teams of
// the file and the whole run about teams x lines / 2 lines.
void scripted_run(benchmark::State& state) {
  const auto teams = static_cast<std::size_t>(state.range(0));
  const auto lines = static_cast<std::size_t>(state.range(1));
  const std::size_t spacing = lines / teams;
  scratch_folder folder;
  const std::string path = (folder.path() / "names.txt").string();
  write_lines(path, lines, [&](std::size_t i) {
    return thirty_byte_line(i % spacing == spacing - 1 ? "N_T" : "A_T", i);
  });

  scripted_result result;
  for (auto _ : state) {
    teamgen::request req;
    req.tag = {'G', 'E', 'R'};
    req.counts[0] = static_cast<std::int32_t>(teams);
    req.first_id = 1;
    teamgen::names_source source;
    source.file_name = path;
    teamgen::pseudo_random_draws draws;
    teamgen::disk_names_folder disk;
    counting_folder names(disk);
    null_buffer dropped;
    std::ostream console(&dropped);
    std::ofstream team_file(folder.path() / "teams_GER.csv", std::ios::binary | std::ios::trunc);
    std::streamoff whole_lines = 0;

    const auto start = steady::now();
    teamgen::make_teams(req, source, console, team_file, draws, names, whole_lines);
    result.wall_s = seconds_since(start);
    result.bytes_read = static_cast<double>(names.bytes_read);
  }
  result.teams_times_lines = static_cast<double>(teams) * static_cast<double>(lines);
  const double ns_per_kb = result.wall_s * 1e9 / (result.bytes_read / 1024);
  state.counters["bytes_read"] = result.bytes_read;
  state.counters["ns_per_KB_read"] = ns_per_kb;
  state.counters["us_per_row"] = result.wall_s * 1e6 / static_cast<double>(teams);

  const std::string shape = with_commas(static_cast<std::int64_t>(teams)) + " teams x " +
                            with_commas(static_cast<std::int64_t>(lines)) + " lines";
  report({"scripted run, " + shape, fixed(result.wall_s, 3) + " s", "",
          fixed(ns_per_kb, 1) + " ns/KB",
          "reported: " + fixed(result.bytes_read / 1e9, 2) + " GB read, " +
              fixed(result.wall_s * 1e6 / static_cast<double>(teams), 1) + " us per row",
          verdict::reported});

  // Against the smaller run: time should grow as teams x lines, and the cost
  // of a kilobyte read should stay the same.
  scripted_results[state.range(1)] = result;
  const scripted_result& smallest = scripted_results.begin()->second;
  if (scripted_results.size() > 1 && &smallest != &scripted_results[state.range(1)]) {
    const double time_growth = result.wall_s / smallest.wall_s;
    const double size_growth = result.teams_times_lines / smallest.teams_times_lines;
    const double per_kb_small = smallest.wall_s / smallest.bytes_read;
    const double per_kb_large = result.wall_s / result.bytes_read;
    const double linearity = per_kb_large / per_kb_small;
    report({"scripted run, growth to " + shape, fixed(time_growth, 2) + " x time",
            fixed(size_growth, 1) + " x teams*lines", fixed(linearity, 3) + " x per KB",
            "linear: cost per KB read about the same (1 x)",
            linearity <= 1.25 ? verdict::met : verdict::missed});
  }
}

}  // namespace

void register_names_benchmarks() {
  const bool quick = short_run();
  auto* put = benchmark::RegisterBenchmark("put_last_name", put_last_name)
                  ->Arg(1000)
                  ->Arg(100000)
                  ->Arg(1000000)
                  ->UseManualTime()
                  ->Unit(benchmark::kMicrosecond);
  if (quick) put->Iterations(3);
  auto* scripted = benchmark::RegisterBenchmark("scripted_run", scripted_run)
                       ->Iterations(1)
                       ->Unit(benchmark::kMillisecond);
  if (quick) {
    scripted->Args({1000, 1000})->Args({1000, 10000});
  } else {
    scripted->Args({10000, 10000})->Args({10000, 100000});
  }
}

}  // namespace teamgen_bench
