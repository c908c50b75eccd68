#pragma once

#include <string_view>

#include "check/field_reader.h"
#include "check/id_register.h"
#include "check/row_rules.h"
#include "platform/names_folder.h"

// The check of a team file edited by hand: every line the generator could
// never have written, judged by the same tables and compatibility rules that
// generation draws from.
namespace teamgen {

// Reads the team file `file`, whose name is `file_name`, in one pass to its
// end, and reports each fault it finds in order of lines, by the rules of
// row_rules, which name line ends other than CR LF once for the file.
//
// The file's start: a UTF-8 byte-order mark is reported and then passed
// over, the lines numbered and placed as if it were not there; UTF-16 text
// (its byte-order mark, or a NUL in every other byte) is reported alone,
// with nothing more read; a file with no line is reported as empty.
//
// With `start`, the check begins at that line, `file` being read from its
// offset on: the header and what it told is taken as read. Memory is one
// block and a line's few short fields, whatever the length of the file or of
// its lines. Throws `failure` when reading fails.
check_totals check_team_file(byte_source& file, std::string_view file_name, const id_judge& judge,
                             const fault_sink& fault, const line_start* start = nullptr);

// The same, with every ID judged against `ids`, the register of the files
// checked before: a repeated ID is the fault of an earlier row's ID.
check_totals find_team_file_faults(byte_source& file, std::string_view file_name, id_register& ids,
                                   const fault_sink& fault);

}  // namespace teamgen
