// teamgen: asks for a country tag, a names file and how many research teams
// of each category are wanted, and writes them to teams_XXX.csv.
#include <csignal>
#include <exception>
#include <iostream>
#include <optional>
#include <string_view>
#include <vector>

#include "dialogue/command_line.h"
#include "dialogue/dialogue.h"
#include "dialogue/hold_window.h"
#include "generation/driver.h"
#include "model/failure.h"
#include "model/platform.h"
#include "model/random.h"
#include "model/seeded_draws.h"

int main(int argc, char* argv[]) {
#ifdef SIGXFSZ
  // Past a file-size limit a write should fail and be reported, not kill the
  // program before it can keep the team file whole.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef SIGPIPE
  // Likewise when the reader of a piped standard output goes away.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const teamgen::command_line command = teamgen::parse_command_line(arguments);
  if (command.action == teamgen::command_action::usage_error) {
    std::cerr << command.error << '\n' << teamgen::try_help_line << std::endl;
    return teamgen::usage_error_status;
  }
  teamgen::disk_names_folder names;
  teamgen::clock_draws clock;
  // A run with --seed takes every draw from one seeded generator, with no pause.
  std::optional<teamgen::seeded_draws> seeded;
  if (command.seed) seeded.emplace(*command.seed);
  teamgen::draw_source& draws = seeded ? static_cast<teamgen::draw_source&>(*seeded) : clock;
  // Started from Explorer, the window would close with the program before its
  // last line, or what went wrong, could be read. --help and --version never
  // hold it: a double-click passes no arguments, so they are typed into a
  // console that stays.
  const auto hold_window = [&](std::ostream& out) {
    if (command.action != teamgen::command_action::run) return;
    teamgen::hold_window(teamgen::window_closes_with_program(teamgen::platform::current_console()),
                         out, teamgen::platform::wait_for_enter);
  };
  try {
    if (command.action == teamgen::command_action::show_help) {
      teamgen::write_to_standard_output(std::cout, teamgen::usage_text());
      return 0;
    }
    if (command.action == teamgen::command_action::show_version) {
      teamgen::write_to_standard_output(std::cout, teamgen::version_line());
      return 0;
    }
    teamgen::run_dialogue(std::cin, std::cout, names,
                          [&](teamgen::request& req, teamgen::names_source& source) {
                            teamgen::main(req, source, std::cout, draws, names);
                          });
  } catch (const teamgen::failure& stop) {
    std::cout.clear();
    std::cout.flush();
    std::cerr << '\n' << "teamgen: " << stop.what() << std::endl;
    // Beside the diagnostic: standard output may be what failed.
    hold_window(std::cerr);
    return 1;
  }
  hold_window(std::cout);
  return 0;
}
