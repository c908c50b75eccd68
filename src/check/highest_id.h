#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/files_check.h"
#include "platform/names_folder.h"

// The highest team ID in a folder's team files, which a run that continues
// after them starts above. The rows are read as --check reads them (the same
// field reader and row rules), so that an ID the check takes is an ID here.
namespace teamgen {

// Why a team file's IDs cannot be known: its line (1 for the header, 0 when
// it cannot be read at all) and what is wrong, in --check's words where the
// check has them.
struct unknown_ids {
  std::string file;
  std::uint64_t line = 0;
  std::string what;
};

// What one file, or the files of a search, hold.
struct highest_id_found {
  std::optional<std::int32_t> id;   // none when no row was read
  std::string file;                 // the first file that holds it
  std::uint64_t files = 0;          // the team files read
  std::optional<unknown_ids> stop;  // set when a file stopped the search
};

// The highest ID of the team file `file`, named `file_name`. Stopped at the
// first line where it cannot be known: a first line that is not a team
// file's header (a file of another kind, or a team file without its header),
// a row whose ID is not a number (an empty line too), or UTF-16 text. An
// empty file holds no ID. A byte-order mark is passed over, and fields in
// double quotes, as a spreadsheet saves them, are read without their quotes. What --check finds
// besides (a skill, a year, a repeated ID) does not stop it. Throws `failure`
// when reading fails.
highest_id_found highest_id_in(byte_source& file, std::string_view file_name);

// The highest ID of the team files `names`, opened through `open`, each read
// in turn; stopped at the first file that cannot be opened or read (`line`
// 0, `what` the diagnostic) or whose IDs cannot be known.
highest_id_found highest_id_of(const std::vector<std::string>& names, const team_file_opener& open);

}  // namespace teamgen
