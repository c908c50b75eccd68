// teamgen: asks for a country tag, a names file and how many research teams
// of each category are wanted, and writes them to teams_XXX.csv.
#include <csignal>
#include <exception>
#include <iostream>

#include "dialogue/dialogue.h"
#include "dialogue/hold_window.h"
#include "generation/driver.h"
#include "model/failure.h"
#include "model/platform.h"
#include "model/random.h"

int main() {
#ifdef SIGXFSZ
  // Past a file-size limit a write should fail and be reported, not kill the
  // program before it can keep the team file whole.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef SIGPIPE
  // Likewise when the reader of a piped standard output goes away.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  teamgen::disk_names_folder names;
  teamgen::clock_draws draws;
  try {
    teamgen::run_dialogue(std::cin, std::cout, names,
                          [&](teamgen::request& req, teamgen::names_source& source) {
                            teamgen::main(req, source, std::cout, draws, names);
                          });
  } catch (const teamgen::failure& stop) {
    std::cout.clear();
    std::cout.flush();
    std::cerr << '\n' << "teamgen: " << stop.what() << std::endl;
    // Beside the diagnostic: standard output may be what failed.
    teamgen::hold_window(teamgen::platform::console_is_ours_alone(), std::cerr,
                         teamgen::platform::wait_for_enter);
    return 1;
  }
  teamgen::hold_window(teamgen::platform::console_is_ours_alone(), std::cout,
                       teamgen::platform::wait_for_enter);
  return 0;
}
