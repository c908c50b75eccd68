// The Windows build's figures, for make bench-windows (under Wine):
// - the driver with the real draw makes 150 teams of each of the ten
//   categories (1,500 in all) from a names file on disk, five times; the
//   summary sets the median run's wall time beside the floor of the draws it
//   took (0.0005 s each) and its CPU beside its wall time. The same run with
//   an instant draw shows what everything but the draws costs.
// - teamgen.exe itself, beside this program, started with --seed for
//   10 (what starting it costs), 10,000 and 100,000 teams over a names file
//   of as many lines: the median wall time of five runs of the whole process.
// - the dialogue's counting of names files of 45 MB and 450 MB on disk.
// - teamgen_paced_run.exe (bench/paced_run.cpp), the program's whole run as
//   a process, 1,500 teams with the real draw from names files of 100,000
//   and 1,000,000 lines whose wanted lines stand at their end, the counting
//   included, against the floor of the draws each run took.
// It is a program of its own, built from the bench sources by the cross
// build, so that the shipped program needs no hook for counting its draws.
//
//   teamgen_run_bench.exe [TEAMS_OF_EACH_CATEGORY]
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "model/category.h"
#include "model/names_counter.h"
#include "model/random.h"
#include "model/records.h"
#include "support.h"
#include "testing/draws.h"

using namespace teamgen_bench;

namespace {

struct process_run {
  bool ok = false;
  double wall_s = 0;
};

// `name` (teamgen.exe) from this program's folder, in `folder`, with
// `answers` as its standard input and its output thrown away.
process_run run_program(const std::filesystem::path& folder, const std::filesystem::path& answers,
                        const std::wstring& arguments, const wchar_t* name = L"teamgen.exe") {
  wchar_t own[MAX_PATH];
  GetModuleFileNameW(nullptr, own, MAX_PATH);
  const std::filesystem::path program = std::filesystem::path(own).parent_path() / name;
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE in = CreateFileW(answers.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherited, OPEN_EXISTING,
                          0, nullptr);
  HANDLE out =
      CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
  process_run run;
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = in;
  start.hStdOutput = out;
  start.hStdError = out;
  PROCESS_INFORMATION child{};
  std::wstring command = L"\"" + program.wstring() + L"\" " + arguments;
  const auto started = std::chrono::steady_clock::now();
  if (CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                     folder.c_str(), &start, &child)) {
    WaitForSingleObject(child.hProcess, INFINITE);
    run.wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    DWORD status = 1;
    GetExitCodeProcess(child.hProcess, &status);
    run.ok = status == 0;
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
  }
  CloseHandle(in);
  CloseHandle(out);
  return run;
}

// A seeded run of `per_category` teams of each category, `runs` times; the
// median by wall time.
process_run seeded_runs(std::int32_t per_category, int runs) {
  scratch_folder folder;
  write_whole_run_names(folder, per_category);
  const auto answers = write_whole_run_answers(folder, per_category);
  std::vector<process_run> done;
  for (int i = 0; i < runs; ++i) {
    const process_run run = run_program(folder.path(), answers, L"--seed 42");
    if (!run.ok) return run;
    done.push_back(run);
  }
  std::sort(done.begin(), done.end(),
            [](const process_run& a, const process_run& b) { return a.wall_s < b.wall_s; });
  return done[done.size() / 2];
}

// A seeded run's wall time; under Wine the user and kernel times that
// GetProcessTimes gives for another process are not the child's own, so
// they are not shown. `at_most_s` 0 only reports.
void report_seeded(std::int32_t per_category, double at_most_s) {
  constexpr int runs = 5;
  const process_run run = seeded_runs(per_category, runs);
  const std::string teams = std::to_string(per_category * 10);
  if (!run.ok) {
    report({"Windows build, seeded run of " + teams + " teams", "failed", "", "",
            "teamgen.exe beside this program must run", verdict::missed});
    return;
  }
  report({"Windows build, seeded run of " + teams + " teams, whole process, median of " +
              std::to_string(runs),
          fixed(run.wall_s, 3) + " s", "", "",
          at_most_s > 0 ? "at most " + fixed(at_most_s, 1) + " s"
                        : std::string("reported: starting the program, near enough"),
          at_most_s <= 0            ? verdict::reported
          : run.wall_s <= at_most_s ? verdict::met
                                    : verdict::missed});
}

double median_of(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The dialogue's counting of a names file of `lines` lines on disk (in the
// cache after a first pass), the median of five.
void report_counting(std::size_t lines) {
  scratch_folder folder;
  const auto file = folder.path() / "names.txt";
  write_wanted_last(file, lines, 1500);
  teamgen::disk_names_folder disk;
  std::vector<double> counting_s;
  for (int run = 0; run < 6; ++run) {
    teamgen::names_source source;
    const auto start = std::chrono::steady_clock::now();
    teamgen::count_names(*disk.open(file.string()), source);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (run > 0) counting_s.push_back(seconds);
  }
  const double megabytes = static_cast<double>(lines * wanted_last_line_bytes) / 1e6;
  const double count_s = median_of(counting_s);
  const double gb_per_s = megabytes / 1e3 / count_s;
  report({"Windows build, counting a names file of " + fixed(megabytes, 0) + " MB, median of 5",
          fixed(count_s * 1e3, 1) + " ms", "", fixed(gb_per_s, 2) + " GB/s", "at least 2 GB/s",
          gb_per_s >= 2.0 ? verdict::met : verdict::missed});
}

// teamgen_paced_run.exe, the program's whole run with the real draw as a
// process, five times: 150 teams of each category whose lines stand at the
// end of a names file of `lines` lines; the median against the floor of the
// draws each run took.
void report_paced_worst_file(std::size_t lines) {
  scratch_folder folder;
  write_wanted_last(folder.path() / "names.txt", lines, 1500);
  const auto answers = folder.path() / "answers.txt";
  {
    std::ofstream text(answers, std::ios::binary);
    text << "GER\nnames.txt\n150 150 150 150 150 150 150 150 150 150\n1\n";
  }
  std::vector<std::pair<double, double>> done;  // wall, floor
  for (int i = 0; i < 5; ++i) {
    const process_run run = run_program(folder.path(), answers, L"", L"teamgen_paced_run.exe");
    std::ifstream draws_file(folder.path() / "draws.txt");
    double draws = 0;
    if (!run.ok || !(draws_file >> draws) || draws <= 0) {
      report({"Windows build, whole process over " + std::to_string(lines) + " lines", "failed", "",
              "", "teamgen_paced_run.exe beside this program must run", verdict::missed});
      return;
    }
    done.emplace_back(run.wall_s, draws * 0.0005);
  }
  std::sort(done.begin(), done.end(),
            [](const auto& a, const auto& b) { return a.first / a.second < b.first / b.second; });
  const auto& [wall_s, floor_s] = done[done.size() / 2];
  const double ratio = wall_s / floor_s;
  const double megabytes = static_cast<double>(lines * wanted_last_line_bytes) / 1e6;
  report({"Windows build, whole process, 1,500 teams, wanted lines last of " +
              std::to_string(lines) + " (" + fixed(megabytes, 0) +
              " MB), counting included, median of 5",
          fixed(wall_s, 3) + " s", fixed(floor_s, 3) + " s",
          fixed(ratio, 4) + " x (runs " + fixed(done.front().first / done.front().second, 4) +
              " to " + fixed(done.back().first / done.back().second, 4) + ")",
          "at most 1.01 x", ratio <= 1.01 ? verdict::met : verdict::missed});
}

}  // namespace

int main(int argc, char** argv) {
  const std::int32_t per_category = argc > 1 ? std::atoi(argv[1]) : 150;
  if (per_category < 1) {
    std::cerr << "usage: teamgen_run_bench.exe [TEAMS_OF_EACH_CATEGORY]\n";
    return 2;
  }
  const std::int32_t teams = per_category * static_cast<std::int32_t>(teamgen::category_total);
  {
    scratch_folder folder;
    const auto names_file = write_whole_run_names(folder, per_category);
    const auto run = [&](teamgen::draw_source& draws) {
      return make_teams_on_disk(folder, names_file, per_category, draws);
    };

    teamgen::scripted_draws instant;
    const timed_run without_draws = run(instant);
    struct one_run {
      timed_run times;
      std::uint64_t draws = 0;
      double in_draws_s = 0;
      double ratio() const { return times.wall_s / (static_cast<double>(draws) * 0.0005); }
    };
    std::vector<one_run> done;
    for (int i = 0; i < 5; ++i) {
      teamgen::clock_draws real;
      counting_draws draws(real);
      const timed_run times = run(draws);
      done.push_back({times, draws.taken, std::chrono::duration<double>(draws.in_draws).count()});
    }
    std::sort(done.begin(), done.end(),
              [](const one_run& a, const one_run& b) { return a.ratio() < b.ratio(); });
    const one_run& median = done[done.size() / 2];
    const double wall_s = median.times.wall_s;
    const double floor_s = static_cast<double>(median.draws) * 0.0005;
    const double ratio = median.ratio();
    const double cpu_share = median.times.cpu_s / wall_s;
    report({"Windows build, " + std::to_string(per_category) + " teams of each category (" +
                std::to_string(teams) + "), " + std::to_string(median.draws) +
                " real draws, median of " + std::to_string(done.size()),
            fixed(wall_s, 3) + " s", fixed(floor_s, 3) + " s", fixed(ratio, 4) + " x",
            "at most 1.05 x", ratio <= 1.05 ? verdict::met : verdict::missed});
    report({"Windows build, the runs' spread", "", "", "",
            "reported: from " + fixed(done.front().ratio(), 4) + " to " +
                fixed(done.back().ratio(), 4) + " x",
            verdict::reported});
    report({"Windows build, time in the draws", fixed(median.in_draws_s, 3) + " s",
            fixed(floor_s, 3) + " s", fixed(median.in_draws_s / floor_s, 4) + " x",
            "reported: mean draw " +
                fixed(median.in_draws_s * 1e6 / static_cast<double>(median.draws), 1) +
                " us, the row work within it",
            verdict::reported});
    report({"Windows build, time outside the draws", fixed(wall_s - median.in_draws_s, 3) + " s",
            "0", fixed((wall_s - median.in_draws_s) / floor_s, 4) + " of the floor", "reported",
            verdict::reported});
    report({"Windows build, the same run with an instant draw",
            fixed(without_draws.wall_s, 3) + " s", "", "", "reported: what is not the draws",
            verdict::reported});
    report({"Windows build, CPU (user + kernel) / wall", fixed(100 * cpu_share, 1) + " %", "0",
            fixed(cpu_share, 3), "reported: one busy core is accepted", verdict::reported});
  }
  // README.txt promises 10,000 seeded teams well under a second.
  report_seeded(1, 0);
  report_seeded(1000, 0.5);
  report_seeded(10000, 2.0);
  report_counting(1'000'000);
  report_counting(10'000'000);
  report_paced_worst_file(100'000);
  report_paced_worst_file(1'000'000);
  print_summary(std::cout);
  return 0;
}
