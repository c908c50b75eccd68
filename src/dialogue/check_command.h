#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/names_folder.h"

namespace teamgen {

// teamgen --check FILE...: checks each team file in turn, all against one
// register of IDs, and writes each fault to `out` as "FILE:LINE: what", then
// the line "N faults in R rows of F files". A file that cannot be opened or
// read is said on `err` and the others are checked all the same. Returns the exit status: 0 when
// every file was read and is clean, 1 when a fault was found in the files read, 2 when a file could
// not be read or standard output not be written.
int run_check(const std::vector<std::string>& files, std::ostream& out, std::ostream& err);

}  // namespace teamgen
