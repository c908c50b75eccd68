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

// How many lines with one fault, and how many notes, a counting keeps; the
// rest are only counted.
inline constexpr std::size_t kept_notes = 3;

// What keeps a names file from giving whole rows, as its counting finds it.
struct names_file_fault {
  enum class kind {
    none,
    semicolon,           // a name on each of `lines` holds ";"
    control_character,   // a name on each of `lines` holds the control character `control`
    cr_line_ends,        // its lines end in a carriage return alone
    cr_cr_lf_line_ends,  // its lines end in CR CR LF (its first line end does)
  };
  kind what = kind::none;
  // With a name's fault: the first kept_notes lines whose names have it, in
  // file order, counted from 1 by line feeds, and how many more there are.
  std::vector<std::uint64_t> lines{};
  std::uint64_t more_lines = 0;
  char control = 0;  // with control_character: the first in the first line's name
  bool operator==(const names_file_fault&) const = default;
};

// A line that its author may not have meant as it is read: a heading whose
// first letters happen to be a code ("Industry teams:"), a code without a
// name, a line cut in two for its length, or a code after blanks, which no
// line of a category begins with. The counting reads it as any other.
struct names_file_note {
  enum class kind {
    reads_as_name,  // the code is followed by a letter or digit of any script
    no_name,        // else the name is empty, or blanks and tabs alone
    cut,            // longer than 100 bytes: `name` is the first piece's
    indented,       // blanks or tabs, then the code of `category`: no team
  };
  kind what = kind::no_name;
  std::uint64_t line = 0;    // counted from 1 by line feeds
  std::size_t category = 0;  // in category order
  std::string name;          // with reads_as_name and cut: the name as it stands in the row
  bool operator==(const names_file_note&) const = default;
};

struct counted_names {
  available_names available{};
  // The first kept_notes notes, in file order, and how many more lines
  // there are like them.
  std::vector<names_file_note> notes;
  std::uint64_t more_notes = 0;
  // The file's fault: a file that holds carriage returns and not one line
  // feed, or whose first line ends in CR CR LF, has its line ends; else the
  // fault of the first line in file order, of the ten codes, whose name has
  // one, with the other lines whose names have that same fault (";", or the
  // same control character). Lines of other codes never become names and
  // are not looked at.
  names_file_fault fault;
};

// Counts the names file's lines of each category. Notes in `source` where
// each category's first line starts, so that no category's first row reads
// the file from its start again, and the file as it was when counted; a
// file that changed while it was counted is noted as none, and unsettled,
// so that its first row waits for it to settle.
counted_names count_names(byte_source& file, names_source& source);

}  // namespace teamgen
