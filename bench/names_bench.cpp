// Fetching names as a user's run meets it: a names file ordered by category,
// the wanted category's lines at its end. Each run goes through the dialogue
// (which counts the file and notes where each category starts) and times the
// generation alone: with an instant draw, what a row costs besides its draws;
// with the real draw, the whole run against the pauses of its draws.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "bench.h"
#include "dialogue/dialogue.h"
#include "generation/driver.h"
#include "model/category.h"
#include "model/random.h"
#include "model/records.h"
#include "output/team_file.h"
#include "support.h"
#include "testing/draws.h"
#include "testing/names_files.h"

namespace teamgen_bench {

namespace {

using steady = std::chrono::steady_clock;
constexpr double pause_us = 500.0;

double seconds_since(steady::time_point start) {
  return std::chrono::duration<double>(steady::now() - start).count();
}

// 1234567 as "1,234,567". Built a digit at a time: GCC 12 at -O3 misreads an
// insert into the string as an overlapping copy.
std::string with_commas(std::int64_t n) {
  const std::string digits = std::to_string(n);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && digits[i - 1] != '-' && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

// `lines` lines ordered by category, the other categories first and then
// the `navy` navy lines, last.
void write_navy_last(const std::filesystem::path& file, std::size_t lines, std::size_t navy) {
  const std::size_t others = lines - navy;
  write_lines(file, lines, [&](std::size_t i) {
    const std::size_t category = i < others ? 1 + i * (teamgen::category_total - 1) / others : 0;
    return teamgen::sized_names_line(teamgen::categories[category].code, i, 45);
  });
}

struct run_figures {
  double generation_s = 0;  // make_teams alone
  double counting_s = 0;    // the dialogue before it, the counting pass nearly all of it
  std::uint64_t bytes_read_by_rows = 0;
  std::uint64_t draws = 0;
  double in_draws_s = 0;
};

// The dialogue over the file, asking `teams` navy teams, then the driver.
run_figures dialogue_and_generation(const scratch_folder& folder, std::size_t teams,
                                    teamgen::draw_source& inner_draws) {
  const std::string names_file = (folder.path() / "names.txt").string();
  std::istringstream typed("GER\n" + names_file + "\n" + std::to_string(teams) +
                           " 0 0 0 0 0 0 0 0 0\n1\n");
  null_buffer dropped;
  std::ostream console(&dropped);
  teamgen::disk_names_folder disk;
  counting_folder names(disk);
  counting_draws draws(inner_draws);
  std::ofstream team_file(folder.path() / "teams_GER.csv", std::ios::binary | std::ios::trunc);
  run_figures figures;
  const auto start = steady::now();
  teamgen::answers asked = teamgen::run_dialogue(typed, console, names);
  figures.counting_s = seconds_since(start);
  const std::uint64_t counted = names.bytes_read;
  teamgen::team_file_writer writer(team_file, asked.req.tag);
  const auto generating = steady::now();
  teamgen::make_teams(asked.req, asked.source, console, writer, draws, names);
  figures.generation_s = seconds_since(generating);
  figures.bytes_read_by_rows = names.bytes_read - counted;
  figures.draws = draws.taken;
  figures.in_draws_s = std::chrono::duration<double>(draws.in_draws).count();
  return figures;
}

std::map<std::int64_t, double> per_row_us;
std::size_t row_sizes = 0;  // how many sizes row_cost runs at

// What a row costs besides its draws: an instant draw, 400 navy teams whose
// lines stand at the end of the file.
void row_cost(benchmark::State& state) {
  const auto lines = static_cast<std::size_t>(state.range(0));
  const std::size_t teams = 400;
  scratch_folder folder;
  write_navy_last(folder.path() / "names.txt", lines, teams);
  run_figures figures;
  std::vector<double> generation_s;
  for (auto _ : state) {
    teamgen::scripted_draws instant;
    figures = dialogue_and_generation(folder, teams, instant);
    state.SetIterationTime(figures.generation_s);
    generation_s.push_back(figures.generation_s);
  }
  // The median run, since other programs share the machine.
  std::sort(generation_s.begin(), generation_s.end());
  const double us = generation_s[generation_s.size() / 2] * 1e6 / static_cast<double>(teams);
  per_row_us[state.range(0)] = us;
  state.counters["us_per_row"] = us;
  state.counters["bytes_read_per_row"] =
      static_cast<double>(figures.bytes_read_by_rows) / static_cast<double>(teams);
  const std::string shape = with_commas(static_cast<std::int64_t>(lines)) + " lines";
  const double bytes_per_row =
      static_cast<double>(figures.bytes_read_by_rows) / static_cast<double>(teams);
  report({"a row besides its draws, navy lines last of " + shape, fixed(us, 1) + " us", "",
          fixed(bytes_per_row, 0) + " bytes read", "at most 20 us",
          us <= 20 ? verdict::met : verdict::missed});
  report({"counting " + shape + ", once per run (dialogue)",
          fixed(figures.counting_s * 1e3, 1) + " ms", "", "", "reported", verdict::reported});
  if (per_row_us.size() == row_sizes) {
    const auto [least, most] =
        std::minmax_element(per_row_us.begin(), per_row_us.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; });
    const double spread = most->second / least->second;
    report({"a row besides its draws, slowest against fastest size",
            fixed(most->second, 1) + " us (" + with_commas(most->first) + " lines)",
            fixed(least->second, 1) + " us (" + with_commas(least->first) + " lines)",
            fixed(spread, 2) + " x", "at most 2 x", spread <= 2 ? verdict::met : verdict::missed});
  }
}

// The real draw: navy teams whose lines stand at the end of the file,
// against 0.0005 s for every draw the run took.
void real_run(benchmark::State& state) {
  const auto teams = static_cast<std::size_t>(state.range(0));
  const auto lines = static_cast<std::size_t>(state.range(1));
  scratch_folder folder;
  write_navy_last(folder.path() / "names.txt", lines, teams);
  run_figures figures;
  for (auto _ : state) {
    teamgen::clock_draws real;
    figures = dialogue_and_generation(folder, teams, real);
  }
  const double floor_s = static_cast<double>(figures.draws) * pause_us / 1e6;
  const double ratio = figures.generation_s / floor_s;
  state.counters["draws"] = static_cast<double>(figures.draws);
  state.counters["ratio"] = ratio;
  const double megabytes = static_cast<double>(lines) * 45 / 1e6;
  const std::string shape =
      with_commas(static_cast<std::int64_t>(teams)) + " navy teams, lines last of " +
      with_commas(static_cast<std::int64_t>(lines)) + " (" + fixed(megabytes, 1) + " MB)";
  report({shape + ", " + std::to_string(figures.draws) + " real draws",
          fixed(figures.generation_s, 3) + " s", fixed(floor_s, 3) + " s", fixed(ratio, 4) + " x",
          "at most 1.03 x", ratio <= 1.03 ? verdict::met : verdict::missed});
  const double outside_s = figures.generation_s - figures.in_draws_s;
  report({shape + ", time outside the draws", fixed(outside_s, 3) + " s", "0",
          fixed(outside_s / floor_s, 4) + " of the floor", "reported", verdict::reported});
}

}  // namespace

void register_names_benchmarks() {
  const bool quick = short_run();
  auto* rows = benchmark::RegisterBenchmark("row_cost", row_cost)
                   ->UseManualTime()
                   ->Unit(benchmark::kMillisecond);
  auto* real = benchmark::RegisterBenchmark("real_run_navy_last", real_run)
                   ->Iterations(1)
                   ->Unit(benchmark::kMillisecond);
  row_sizes = quick ? 2 : 3;
  if (quick) {
    rows->Arg(1000)->Arg(10000)->Iterations(2);
    real->Args({40, 10000});
  } else {
    rows->Arg(1000)->Arg(100000)->Arg(1000000)->Iterations(5);
    real->Args({400, 100000})->Args({400, 1000000});
  }
}

}  // namespace teamgen_bench
