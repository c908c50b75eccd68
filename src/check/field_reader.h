#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "output/team_file.h"
#include "platform/names_folder.h"

namespace teamgen {

// Where a line of a team file begins, and how the check reads the file from
// there on: what a check that starts at that line needs.
struct line_start {
  std::uint64_t line = 1;
  std::uint64_t offset = 0;    // in bytes from the file's start
  bool quoted = false;         // the fields are in double quotes, as the header's were
  std::uint8_t ends_seen = 0;  // the kinds of line end met on the lines before (line_end bits)
};

// How a line of a team file ends. The program ends each in CR LF.
enum class line_end : std::uint8_t {
  cr_lf = 1,
  lf = 2,        // LF alone (Unix)
  cr_cr_lf = 4,  // an editor's double conversion of CR LF
  none = 8,      // the file's last line, with no line end
};

// How a file's first bytes tell its text apart.
enum class file_start { plain, utf8_mark, utf16 };

// Enough of the start to tell UTF-16 by its NULs.
inline constexpr std::size_t start_bytes = 64;

// What the first bytes of a file (start_bytes of them, or all it has) are.
file_start start_of(std::string_view bytes);

// A file's start read into a block: how many bytes, and what they are.
struct start_read {
  std::size_t bytes = 0;
  file_start start = file_start::plain;
};

// Reads into `block` (of `size` bytes, at least start_bytes) enough of
// `file`'s start to tell its text, however few bytes a read gives.
start_read read_start(byte_source& file, char* block, std::size_t size);

// Splits a team file, taken block by block, into lines of `;`-separated
// fields, and tells `lines` of each line as it ends. Of each of a row's
// fields (row_field::count; those after it are counted only) it keeps the
// first kept_bytes bytes and the length; of the first line, its first
// `first_line_limit` bytes whole. A line ends at a line feed; a CR, or two,
// just before it belong to the line end (ending() tells which, and the
// fields are as if the line ended in CR LF). In a file whose fields are in double
// quotes (set_quoted), a field's quotes are taken off as it ends. Memory is
// that of the kept bytes, whatever the length of the file or its lines.
class field_reader {
 public:
  // Told of each line as it ends, while the reader still holds its fields.
  class line_handler {
   public:
    virtual void line_ended(field_reader& line) = 0;

   protected:
    ~line_handler() = default;
  };

  // What the reader keeps of a field: its first bytes, enough for any number
  // or key it may hold and for quoting it.
  static constexpr std::size_t kept_bytes = 64;

  // Starts at `from`'s line and offset, with its quotes and the line ends
  // met before it, or at the file's start when it is null.
  field_reader(line_handler& lines, std::size_t first_line_limit, const line_start* from);

  // Passes over `bytes` bytes at the file's start (a byte-order mark), so
  // that offsets still count from the file's first byte.
  void skip(std::size_t bytes);
  // One block of the file, after the blocks before it.
  void take(const char* p, const char* end);
  // The file's end: ends a last line without a line end. False when the
  // file held no line at all.
  bool finish();

  // Of the line that is ending:
  std::uint64_t line() const { return line_; }
  line_start start() const { return {line_, line_offset_, quoted_, ends_seen_}; }
  // How it ends, and whether no line before it ended so.
  line_end ending() const { return ending_; }
  bool first_ending_of_its_kind() const {
    return (ends_seen_ & static_cast<std::uint8_t>(ending_)) == 0;
  }
  // Whether its name field holds a control character (below 0x20 but a
  // tab, or 0x7F), and the first; told only of a line of at least three
  // fields, where the name's field is never the last.
  bool control_in_name() const { return control_in_name_; }
  char name_control() const { return name_control_; }
  // Its fields, one more than its separators.
  std::size_t fields() const { return field_ + 1; }
  // Field `f`'s first bytes (f < row_field::count), its length, and whether
  // the first bytes are all of it.
  const std::string& kept(std::size_t f) const { return kept_[f]; }
  std::uint64_t length(std::size_t f) const { return length_[f]; }
  bool whole(std::size_t f) const { return kept_[f].size() == length_[f]; }
  // Field `f` as a fault quotes it: in double quotes, its first 40 bytes
  // shown (shown_bytes), and "..." after them when it is longer.
  std::string quoted_field(std::size_t f) const;
  // The first line's first bytes, and whether they are all of it.
  const std::string& first_line() const { return header_; }
  bool first_line_whole() const { return header_.size() == header_length_; }

  // From the next line on, the fields are in double quotes.
  void set_quoted() { quoted_ = true; }

 private:
  void piece(const char* p, const char* q);
  void end_field();
  void field_done(char last);
  void end_line(bool with_line_end);

  line_handler& lines_;

  std::uint64_t line_ = 1;
  std::size_t field_ = 0;  // fields ended so far on this line
  bool line_has_bytes_ = false;
  // The last two bytes of the field so far ('\0' for none): a CR before the
  // line feed belongs to the line end, and a quote at the end closes it.
  char last_ = '\0';
  char before_last_ = '\0';
  bool quoted_ = false;
  std::uint8_t ends_seen_ = 0;
  line_end ending_ = line_end::none;
  bool control_in_name_ = false;
  char name_control_ = '\0';
  std::uint64_t offset_ = 0;       // of the next block's first byte
  std::uint64_t line_offset_ = 0;  // where this line begins

  std::string header_;  // the first line's first bytes
  std::size_t header_limit_ = 0;
  std::uint64_t header_length_ = 0;

  std::array<std::string, row_field::count> kept_;
  std::array<std::uint64_t, row_field::count> length_{};
};

}  // namespace teamgen
