#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "model/records.h"
#include "platform/names_folder.h"

// Fetching a team's name from the names file for its row, while the user may
// be saving that file in an editor.
namespace teamgen {

// Two looks at a changed names file this far apart must agree before its
// bytes are read as names.
inline constexpr std::chrono::milliseconds settling_gap{50};
// How long a row waits for a changed names file to settle.
inline constexpr std::chrono::milliseconds settling_patience{2000};

// Rows read the names file in blocks this large, each read whole (opened,
// read and closed) while the file stayed unchanged.
inline constexpr std::size_t names_block_size = 256 * 1024;

// The name on the (used + 1)-th line of the names file that carries
// current_code, read from the category's place in `source` when the file is
// unchanged since that place was found, else from the file's start; keeps
// the place after the line for the next row.
//
// A name is taken only from bytes read while the file stayed unchanged: the
// file is read in blocks (names_block_size), each looked at (its identity,
// size and last write) before and after its read, and the two must agree;
// the file is not held open between blocks. A later row takes its name from
// the block held while a look at the file's name (names_folder::look, made
// at most once every look_interval) finds it as it was; a look that finds
// it otherwise drops the block, and the file is read afresh. A file changed since it was last read
// whole is read only once it has settled: two looks at least settling_gap apart agree. Throws
// `failure`, having written nothing, when the file is gone or cannot be read, when it keeps
// changing for settling_patience, when it now holds fewer lines of the code than asked for, or when
// the name holds ";" or a control character, which only a changed file can. `name` is overwritten
// with it, so that a caller may keep one string's memory for every row.
void fetch_name(names_source& source, names_folder& names, std::string& name);

}  // namespace teamgen
