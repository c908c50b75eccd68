// The program's run as a user meets it, as a process of its own, for the
// figures of whole clock-paced runs: the dialogue on standard input (the
// counting of the names file in it), then the teams made with the real draw
// into teams_XXX.csv in the current folder, exactly as teamgen does; and then
// the number of draws the run took, in draws.txt beside it, which is the
// floor the run is measured against (0.0005 s a draw). A program of its own,
// so that the shipped one needs no hook for counting its draws.
//
//   teamgen_paced_run < answers.txt
#include <fstream>
#include <iostream>

#include "dialogue/dialogue.h"
#include "generation/driver.h"
#include "model/random.h"
#include "platform/failure.h"
#include "platform/platform.h"
#include "support.h"

int main() {
  teamgen::disk_names_folder names;
  teamgen::clock_draws real;
  teamgen_bench::counting_draws draws(real);
  try {
    teamgen::answers asked = teamgen::run_dialogue(teamgen::platform::standard_input(),
                                                   teamgen::platform::standard_output(), names);
    teamgen::main(asked.req, asked.source, teamgen::platform::standard_output(), draws, names);
  } catch (const teamgen::failure& stop) {
    std::cerr << stop.what() << '\n';
    return 1;
  }
  std::ofstream("draws.txt") << draws.taken << '\n';
  return 0;
}
