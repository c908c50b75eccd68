#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The highest team ID in a folder's team files, for a first ID that runs on
// after them.
namespace teamgen {

struct highest_id {
  std::int32_t id = 0;
  std::string file;  // the first file, in name order, that holds it
};

// Reads every teams_*.csv of `folder` (as the user names a folder: empty for
// the current one, else ending in its separator), whatever its tag, but
// those whose names (without the folder) are in `left_out`, with the field
// reader that --check reads by, and returns the highest ID of their rows
// and the file that holds it; nullopt when they hold no row. A file is read
// as --check reads it: a UTF-8 byte-order mark passed over, any line ends,
// an empty line holding no ID. Stops, throwing `failure` that names the
// file, at a file that cannot be opened or read, one that is not a team
// file (its first line is no team file's header), and a row whose ID
// cannot be read (not a number as the team file writes one). Names are
// compared as the system compares them (letters in either case on Windows).
std::optional<highest_id> highest_team_id(std::string_view folder,
                                          const std::vector<std::string>& left_out);

}  // namespace teamgen
