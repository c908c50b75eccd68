#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/category.h"
#include "model/records.h"
#include "platform/names_folder.h"

// The names file's counter: one pass over the whole file before a run, which
// counts each category's lines, finds where each category's first line
// starts, and tells what keeps the file from giving whole rows and which
// lines its author may not have meant as teams.
namespace teamgen {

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

}  // namespace teamgen
