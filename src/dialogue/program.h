#pragma once

#include <istream>
#include <ostream>
#include <span>
#include <string_view>

#include "platform/names_folder.h"

namespace teamgen {

// The whole program after its start: reads the command line (`arguments`
// are those after the program's name), then for a run asks the dialogue on
// `in` and `out`, makes the teams into teams_XXX.csv in the current folder
// and writes the closing message. One argument that is an existing file and
// no option is a names file dropped on the program (dropped_file.h): the
// dialogue takes it as the names file's first answer, and the run's folder,
// where the team file goes, is that file's, named before the closing
// message. A usage error is said on `err` (status 2); a failure stop ends the
// run with its diagnostic on `err` (status 1). Where the console window would
// close with the program, it is held open after a run, and after a usage
// error, until the user presses Enter. Returns the exit status.
//
// Instead of the dialogue, its answers may be given as options, for one tag
// or several (option_run.h), or team files checked (--check, check_command.h).
int run_from_command_line(std::span<const std::string_view> arguments, std::istream& in,
                          std::ostream& out, std::ostream& err, names_folder& names);

}  // namespace teamgen
