#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/names_folder.h"

// The names file's format: lines, each a three-character category code, one
// separator character and a team name.
namespace teamgen {

// Longest piece of a names-file line that is read as one line: 100 bytes,
// or up to three fewer where byte 100 would cut a UTF-8 character in two.
inline constexpr std::size_t names_line_piece = 100;

// The bytes of a line that decide where its next piece ends: the 100 and the
// three more that the last character cut at byte 100 can have.
inline constexpr std::size_t names_piece_window = names_line_piece + 3;

// The length of the next piece of a line whose bytes from here on are
// `rest` (names_piece_window of them, or all that are left of the line):
// all of them when they are 100 or fewer; else 100, less the bytes of a
// whole, valid UTF-8 character that byte 100 would leave in the next piece.
// Bytes that are no UTF-8 (ANSI text) are cut at byte 100, as ASCII is.
std::size_t names_piece_length(std::string_view rest);

// The line reader's own block: small, since a row reads a line or two from
// its place. (The counting and the rows read the file in larger blocks of
// their own, which they hand to the line reader.)
inline constexpr std::size_t names_line_block_size = 4 * 1024;

// A place in a names file where the line reader can go on reading exactly as
// it would have, had it read the file from its start up to there.
struct names_file_place {
  std::uint64_t offset = 0;  // from the file's start; 0 is before a byte-order mark
  bool after_piece = false;  // a piece of a longer line ends here, and an
                             // empty rest of that line is no line of its own
};

// Splits a names file into lines as the program reads them: the UTF-8
// byte-order mark EF BB BF at the very start of the file is not part of the
// first line; a line ends at a line feed (a carriage return just before it
// belongs to the line end), a last line without a line feed counts, and a
// line longer than 100 bytes is taken as several lines, pieces of at most
// 100 (names_piece_length()).
// Memory is one block buffer whatever the length of a line or of the file.
class names_line_reader {
 public:
  // Reads from `start`, which must be the start of the file or a place()
  // this reader gave over the same bytes.
  explicit names_line_reader(byte_source& source, names_file_place start = {});

  // The next line, valid until the next call; false at the end of the file.
  bool next(std::string_view& line);

  // Passes over `skip` lines that carry `code` and returns the next one that
  // does; false when the file ends first.
  bool next_with_code(std::string_view code, std::int64_t skip, std::string_view& line);

  // Where the next line starts (the line next() would look at next).
  names_file_place place() const { return {block_offset_ + begin_, mid_line_}; }

  // The number, from 1, of the file line that the last line returned is (or
  // is a piece of), as an editor counts lines: by line feeds. Told only by a
  // reader that started at the file's start.
  std::uint64_t line_number() const { return line_number_; }

  // True once a line feed was read.
  bool met_line_feed() const { return line_feeds_ > 0; }

 private:
  bool fill();

  byte_source& source_;
  std::array<char, names_line_block_size> block_;
  std::uint64_t block_offset_ = 0;  // of block_[0] in the file
  std::size_t begin_ = 0;           // unread bytes are block_[begin_, end_)
  std::size_t end_ = 0;
  bool at_end_ = false;            // the source has no more bytes
  bool at_start_ = false;          // nothing is read yet of a file read from its start
  bool mid_line_ = false;          // the last line returned was a piece of a longer line
  std::uint64_t line_feeds_ = 0;   // read so far
  std::uint64_t line_number_ = 0;  // of the last line returned
};

// True when `line` belongs to the category `code`: it has at least three
// characters and the first three, with a to z raised, equal the code.
bool line_has_code(std::string_view line, std::string_view code);

// True when a file that begins with `start` (its first bytes, two or more
// when the file has them) is UTF-16 text: it begins with the byte-order mark
// FF FE or FE FF, as Windows tools save "Unicode" text.
bool is_utf16_text(std::string_view start);

// The name on a names-file line: everything after the code and the one
// separator character (empty for a line of four characters or fewer). A
// separator that is one whole UTF-8 character of several bytes is that one
// character; any other byte there (such as an ANSI letter) is one character.
std::string_view name_of_line(std::string_view line);

// What in a name would break its row of the team file, which the game reads
// by position: a ";" would split the name's field in two, and a control
// character (below 0x20 other than a tab, or 0x7F: a carriage return, a line
// feed, a NUL) would break the line or the field.
enum class name_fault { none, semicolon, control_character };

// The fault of `name`; a ";" is told before a control character.
name_fault fault_of_name(std::string_view name);

}  // namespace teamgen
