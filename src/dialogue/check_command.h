#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "check/files_check.h"
#include "platform/names_folder.h"

namespace teamgen {

// The team file named `name` opened for reading, as --check opens it ("-" is
// standard input). Throws `failure` when it cannot be opened.
opened_team_file open_team_file(const std::string& name);

// teamgen --check [FILE...]: checks each team file in turn, all against one
// register of IDs (check_team_files), and writes each fault to `out` as
// "FILE:LINE: what", then the line "N faults in R rows of F files", and
// "; U files could not be read" when some could not. "-" is standard input,
// named "(standard input)"; a first "--" ends the options; no file is every
// teams_*.csv of the current folder, in name order; on Windows the
// arguments' wildcards are expanded. A file that cannot be opened or read is
// said on `err` and the others are checked all the same. Returns the exit
// status: 0 when every file was read and is clean, 1 when a fault was found
// in the files read, 2 when a file could not be read, there was none to
// check, or standard output could not be written. A reader of standard
// output that goes away (| head) ends the check without a word, with 1 when
// a fault had been found.
int run_check(const std::vector<std::string>& files, std::ostream& out, std::ostream& err);

}  // namespace teamgen
