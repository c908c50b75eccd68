// teamgen: asks for a country tag, a names file and how many research teams
// of each category are wanted, and writes them to teams_XXX.csv.
#include <csignal>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/program.h"
#include "platform/names_folder.h"
#include "platform/platform.h"

int main(int argc, char* argv[]) {
  // Before any file is opened: a file of the run never takes the place of a
  // closed standard stream.
  teamgen::platform::open_absent_standard_streams();
#ifdef SIGXFSZ
  // Past a file-size limit a write should fail and be reported, not kill the
  // program before it can keep the team file whole.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef SIGPIPE
  // Likewise when the reader of a piped standard output goes away.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  const std::vector<std::string> utf8_arguments =
      teamgen::platform::command_line_arguments(argc, argv);
  const std::vector<std::string_view> arguments(utf8_arguments.begin(), utf8_arguments.end());
  teamgen::disk_names_folder names;
  // Text is UTF-8 inside: the platform's streams convert what a console or
  // an editor's file holds, and what a console shows.
  return teamgen::run_from_command_line(arguments, teamgen::platform::standard_input(),
                                        teamgen::platform::standard_output(),
                                        teamgen::platform::standard_error(), names);
}
