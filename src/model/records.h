#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/category.h"
#include "model/names_file.h"

namespace teamgen {

// The dialogue's answers, handed to the generation driver.
struct request {
  std::array<char, 3> tag{};                          // letters raised to upper case
  std::array<std::int32_t, category_total> counts{};  // in category order
  std::int32_t first_id = 0;
};

// The teams that `counts` ask for: the sum of the counts above 0 (a count of
// 0 or less asks for none).
std::int64_t teams_asked(const std::array<std::int32_t, category_total>& counts);

// Where a category's next line stands in the names file: reading from `at`,
// the first line that carries the category's code is its line number `line`
// (0 for its first line). A line of -1 marks a place not known.
struct category_place {
  std::int64_t line = -1;
  names_file_place at;
};

// A block of the names file that rows take their names from: read whole
// while the file stayed unchanged (it was looked at before and after the
// read), and kept while looks at the file's name find it as it was.
struct names_file_block {
  std::string bytes;                       // empty when no block is held
  std::uint64_t offset = 0;                // of bytes[0] in the file
  bool at_end = false;                     // the file ends where the block does
  std::optional<file_identity> look;       // the file's name looked at after the read
  std::chrono::milliseconds looked_at{0};  // when it was last looked at
};

// Where team names come from: the names file and the driver's place in it.
struct names_source {
  std::string file_name;               // the whole typed line, exactly as typed
  std::array<char, 3> current_code{};  // set by the driver for each category
  std::int32_t used = 0;               // names of current_code taken by earlier teams
  // Where each category's next line starts in the names file, in category
  // order, found by the counting and by every row; they hold only while the
  // file is the one `known_file` describes.
  std::optional<file_identity> known_file;
  std::array<category_place, category_total> places{};
  // The file was seen changing (while it was counted or read) and has not
  // been seen settled since: the next row waits for it to settle.
  bool unsettled = false;
  names_file_block block;
};

// How many lines of the names file carry each category's code, in category
// order.
using available_names = std::array<std::int64_t, category_total>;

// What keeps a names file from giving whole rows, as its counting finds it.
struct names_file_fault {
  enum class kind {
    none,
    semicolon,          // a name on line `line` holds ";"
    control_character,  // a name on line `line` holds a control character
    cr_line_ends,       // its lines end in a carriage return alone
  };
  kind what = kind::none;
  std::uint64_t line = 0;  // counted from 1 by line feeds
  bool operator==(const names_file_fault&) const = default;
};

// A line of one of the ten codes that its author may not have meant as a
// team's: a heading whose first letters happen to be a code ("Industry
// teams:"), or a code without a name. The counting reads it as any other.
struct names_file_note {
  enum class kind {
    reads_as_name,  // the code is followed by a letter or digit of ASCII
    no_name,        // else the name is empty, or blanks and tabs alone
  };
  kind what = kind::no_name;
  std::uint64_t line = 0;    // counted from 1 by line feeds
  std::size_t category = 0;  // in category order
  std::string name;          // with reads_as_name: the name as it stands in the row
  bool operator==(const names_file_note&) const = default;
};

// How many of a file's notes are kept; the rest are only counted.
inline constexpr std::size_t kept_notes = 3;

struct counted_names {
  available_names available{};
  // The first kept_notes notes, in file order, and how many more lines
  // there are like them.
  std::vector<names_file_note> notes;
  std::uint64_t more_notes = 0;
  // The file's fault: a file that holds carriage returns and not one line
  // feed has its line ends; else the first line in file order, of the ten
  // codes, whose name has a fault. Lines of other codes never become names
  // and are not looked at.
  names_file_fault fault;
};

// Counts the names file's lines of each category. Notes in `source` where
// each category's first line starts, so that no category's first row reads
// the file from its start again, and the file as it was when counted; a
// file that changed while it was counted is noted as none, and unsettled,
// so that its first row waits for it to settle.
counted_names count_names(byte_source& file, names_source& source);

// Raises the letters a to z to A to Z in place and changes nothing else.
void upper_case(char* text, std::size_t length);

}  // namespace teamgen
