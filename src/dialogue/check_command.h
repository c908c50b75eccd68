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

// A team file of the folder, found there by its name (--first-id next), opened
// as open_team_file does but for regular files only: a pipe or a device named
// teams_*.csv, which could keep the search waiting, or reading, forever while
// it holds the folder's lock, is refused as "not a regular file".
opened_team_file open_folder_team_file(const std::string& name);

// teamgen --check [FILE...]: checks each team file in turn, all against one
// register of IDs (check_team_files), and writes each fault to `out` as
// "FILE:LINE: what", then the line "N faults in R rows of F files", and
// "; U files could not be read" when some could not. "-" is standard input,
// named "(standard input)", read again as a file is where it is one (< FILE)
// and else once; a first "--" ends the options; no file is every
// teams_*.csv of the current folder, in name order. The arguments'
// wildcards are expanded on Windows, and elsewhere where no file has the
// name as it stands (a shell passes on a pattern that matches nothing), in
// the folders' parts too; a pattern that matches nothing is said as such
// ("no file matches"), a folder with a hint to name its team files. A file
// named twice, or under two names, is read once. A file that cannot be
// opened or read is said on `err` and the others are checked all the same;
// one that changes while it is checked stops the check. Returns the exit
// status: 0 when every file was read and is clean, 1 when a fault was found
// in the files read, 2 when a file could not be read or changed, there was
// none to check, or standard output could not be written. A reader of
// standard output that goes away (| head) ends the check without a word,
// with 1 when a fault had been found.
int run_check(const std::vector<std::string>& files, std::ostream& out, std::ostream& err);

}  // namespace teamgen
