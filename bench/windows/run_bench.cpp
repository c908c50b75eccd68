// The whole run of the Windows build, for make bench-windows (under Wine):
// the driver with the real draw makes 100 teams of each of the ten
// categories (1,000 in all) from a names file on disk, and the summary sets
// its wall time beside the floor of the draws it took (0.0005 s each) and its
// CPU beside its wall time. The same run with an instant draw comes first and
// shows what everything but the draws costs. It is a program of its own,
// built from the bench sources by the cross build, so that the shipped
// program needs no hook for counting its draws.
//
//   teamgen_run_bench.exe [TEAMS_OF_EACH_CATEGORY]
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

#include "model/category.h"
#include "model/random.h"
#include "support.h"
#include "testing/draws.h"

using namespace teamgen_bench;

int main(int argc, char** argv) {
  const std::int32_t per_category = argc > 1 ? std::atoi(argv[1]) : 100;
  if (per_category < 1) {
    std::cerr << "usage: teamgen_run_bench.exe [TEAMS_OF_EACH_CATEGORY]\n";
    return 2;
  }
  const std::int32_t teams = per_category * static_cast<std::int32_t>(teamgen::category_total);
  scratch_folder folder;
  const auto names_file = write_whole_run_names(folder, per_category);
  const auto run = [&](teamgen::draw_source& draws) {
    return make_teams_on_disk(folder, names_file, per_category, draws);
  };

  teamgen::scripted_draws instant;
  const timed_run without_draws = run(instant);
  teamgen::clock_draws real;
  counting_draws draws(real);
  const timed_run with_draws = run(draws);
  const double wall_s = with_draws.wall_s;
  const double cpu_s = with_draws.cpu_s;

  const double floor_s = static_cast<double>(draws.taken) * 0.0005;
  const double ratio = wall_s / floor_s;
  const double in_draws_s = std::chrono::duration<double>(draws.in_draws).count();
  const double cpu_share = cpu_s / wall_s;
  report({"Windows build, " + std::to_string(per_category) + " teams of each category (" +
              std::to_string(teams) + "), " + std::to_string(draws.taken) + " real draws",
          fixed(wall_s, 3) + " s", fixed(floor_s, 3) + " s", fixed(ratio, 4) + " x",
          "at most 1.10 x", ratio <= 1.10 ? verdict::met : verdict::missed});
  report({"Windows build, time in the draws", fixed(in_draws_s, 3) + " s", fixed(floor_s, 3) + " s",
          fixed(in_draws_s / floor_s, 4) + " x",
          "reported: mean draw " + fixed(in_draws_s * 1e6 / static_cast<double>(draws.taken), 1) +
              " us",
          verdict::reported});
  report({"Windows build, time outside the draws", fixed(wall_s - in_draws_s, 3) + " s", "0",
          fixed((wall_s - in_draws_s) / floor_s, 4) + " of the floor", "reported",
          verdict::reported});
  report({"Windows build, the same run with an instant draw", fixed(without_draws.wall_s, 3) + " s",
          "", "", "reported: what is not the draws", verdict::reported});
  report({"Windows build, CPU (user + kernel) / wall", fixed(100 * cpu_share, 1) + " %", "0",
          fixed(cpu_share, 3), "reported: one busy core is accepted", verdict::reported});
  print_summary(std::cout);
  return 0;
}
