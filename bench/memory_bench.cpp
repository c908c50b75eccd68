// Peak memory of the whole program over names files of very different sizes,
// which should not differ: the program holds one block of the file at a time.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "bench.h"
#include "launched.h"
#include "support.h"
#include "testing/names_files.h"

namespace teamgen_bench {

namespace {

// One navy team over `names_file` (already in `folder`), measured by the
// launcher.
launched_run measure_one_run(const scratch_folder& folder) {
  const auto answers = folder.path() / "answers.txt";
  std::ofstream(answers, std::ios::binary) << "GER\nnames.txt\n1 0 0 0 0 0 0 0 0 0\n1\n";
  return launch(folder.path(), answers, teamgen_command());
}

struct names_case {
  std::string name;
  std::uint64_t bytes;  // about this many
  bool one_line;
};

// A names file of about `bytes`, whose only navy line comes last, so that
// both the count and the fetch of the name read all of it.
void write_names_file(const std::filesystem::path& file, const names_case& c) {
  if (c.one_line) {
    // Pieces of 100 characters that carry no code, then the navy name as the
    // line's last piece (without a line end).
    const std::size_t pieces = c.bytes / 100;
    write_lines(file, pieces + 1, [&](std::size_t i) {
      return i < pieces ? std::string(100, 'x') : std::string("N_T Far End Works");
    });
    return;
  }
  const std::size_t lines = c.bytes / 30;
  write_lines(file, lines, [&](std::size_t i) {
    return teamgen::sized_names_line(i + 1 < lines ? "A_T" : "N_T", i, 30);
  });
}

void peak_memory(benchmark::State& state) {
  const std::uint64_t megabyte = 1 << 20;
  const std::uint64_t scale = short_run() ? 10 : 1;
  const names_case baseline{"one line", 30, false};
  // The names are built in steps: GCC 12 at -O3 misreads a chain of + on
  // strings as an overlapping copy.
  std::string large = std::to_string(100 / scale);
  large += " MB";
  std::string long_line = "one ";
  long_line += std::to_string(50 / scale);
  long_line += " MB line";
  const names_case cases[] = {
      {"1 KB", 1024, false},
      {large, 100 * megabyte / scale, false},
      {long_line, 50 * megabyte / scale, true},
  };
  for (auto _ : state) {
    launched_run base;
    {
      scratch_folder folder;
      write_names_file(folder.path() / "names.txt", baseline);
      base = measure_one_run(folder);
    }
    if (base.exit_status != 0) {
      state.SkipWithError("the program failed over the baseline names file");
      return;
    }
    state.counters["baseline_KB"] = static_cast<double>(base.peak_kb);
    for (const names_case& c : cases) {
      scratch_folder folder;
      write_names_file(folder.path() / "names.txt", c);
      const launched_run run = measure_one_run(folder);
      if (run.exit_status != 0) {
        state.SkipWithError(("the program failed over the names file of " + c.name).c_str());
        return;
      }
      const long growth = run.peak_kb - base.peak_kb;
      state.counters[c.name + "_KB"] = static_cast<double>(run.peak_kb);
      std::string floor = std::to_string(base.peak_kb);
      floor += " KB (";
      floor += baseline.name;
      floor += ')';
      std::string change = growth >= 0 ? "+" : "";
      change += std::to_string(growth);
      change += " KB";
      report({"peak memory, names file of " + c.name, std::to_string(run.peak_kb) + " KB", floor,
              change, "within 1024 KB of the floor",
              growth <= 1024 && growth >= -1024 ? verdict::met : verdict::missed});
    }
  }
}

}  // namespace

void register_memory_benchmarks() {
  benchmark::RegisterBenchmark("peak_memory", peak_memory)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace teamgen_bench
