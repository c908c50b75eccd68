// The console program with its draws taken from seeded_draws: `teamgen_seeded
// SEED` runs the same dialogue on standard input and writes the same
// teams_XXX.csv as the program would with that seed. The web page's test
// compares the page's team file with this one.
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iostream>

#include "dialogue/dialogue.h"
#include "generation/driver.h"
#include "model/failure.h"
#include "model/seeded_draws.h"

int main(int argc, char** argv) {
  std::uint64_t seed = 0;
  bool usable = argc == 2;
  if (usable) {
    const char* end = argv[1] + std::strlen(argv[1]);
    const std::from_chars_result read = std::from_chars(argv[1], end, seed);
    usable = read.ec == std::errc() && read.ptr == end;
  }
  if (!usable) {
    std::cerr << "usage: teamgen_seeded SEED (a number from 0 to 18446744073709551615)\n";
    return 2;
  }
  teamgen::disk_names_folder names;
  teamgen::seeded_draws draws(seed);
  try {
    teamgen::run_dialogue(std::cin, std::cout, names,
                          [&](teamgen::request& req, teamgen::names_source& source) {
                            teamgen::main(req, source, std::cout, draws, names);
                          });
  } catch (const teamgen::failure& stop) {
    std::cerr << '\n' << "teamgen_seeded: " << stop.what() << std::endl;
    return 1;
  }
  return 0;
}
