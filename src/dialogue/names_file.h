#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace teamgen {

// An open names file, read from its start in blocks.
class byte_source {
 public:
  virtual ~byte_source() = default;
  // Reads up to `size` bytes into `buffer`; returns how many, 0 at the end.
  // Throws `failure` when reading fails.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

// Opens names files by name.
class names_folder {
 public:
  virtual ~names_folder() = default;
  // The file named exactly `name`, or nullptr when no file exists under that
  // name. Throws `failure` when something exists that cannot be opened.
  virtual std::unique_ptr<byte_source> open(const std::string& name) = 0;
};

// No platform the program runs on has a file name longer than this.
inline constexpr std::size_t longest_file_name = 64 * 1024;

// The names files of the real file system, named relative to the current folder.
class disk_names_folder final : public names_folder {
 public:
  std::unique_ptr<byte_source> open(const std::string& name) override;
};

// Names files held in memory, for tests and fuzzing. Reads hand out at most
// `read_size` bytes at a time, so that lines fall across block boundaries.
class memory_names_folder final : public names_folder {
 public:
  explicit memory_names_folder(std::size_t read_size = 64 * 1024) : read_size_(read_size) {}
  std::map<std::string, std::string> files;
  int opened = 0;  // how many times a file was opened
  std::unique_ptr<byte_source> open(const std::string& name) override;

 private:
  std::size_t read_size_;
};

// Longest piece of a names-file line that is read as one line.
inline constexpr std::size_t names_line_piece = 100;

// The vectors next_with_code compares bytes with: the widest the processor
// has, or the narrower ones other processors fall back to (tests choose them).
enum class names_search { fastest, sse2, plain };

// Splits a names file into lines as the program reads them: the UTF-8
// byte-order mark EF BB BF at the very start of the file is not part of the
// first line; a line ends at a line feed (a carriage return just before it
// belongs to the line end), a last line without a line feed counts, and a
// line longer than 100 characters is taken as several lines of at most 100.
// Memory is one block buffer whatever the length of a line or of the file.
class names_line_reader {
 public:
  explicit names_line_reader(byte_source& source, names_search search = names_search::fastest)
      : source_(source), search_(search) {}

  // The next line, valid until the next call; false at the end of the file.
  bool next(std::string_view& line);

  // What next() and line_has_code() together find, faster: passes over
  // `skip` lines that carry `code` and returns the next one that does.
  bool next_with_code(std::string_view code, std::int64_t skip, std::string_view& line);

 private:
  bool fill();
  // Fills the block at least half; false when the source had already ended.
  bool refill();

  byte_source& source_;
  names_search search_;
  std::array<char, 64 * 1024> block_;
  std::size_t begin_ = 0;  // unread bytes are block_[begin_, end_)
  std::size_t end_ = 0;
  bool at_end_ = false;    // the source has no more bytes
  bool at_start_ = true;   // nothing is read yet of the file
  bool mid_line_ = false;  // the last line returned was a 100-character piece
};

// True when `line` belongs to the category `code`: it has at least three
// characters and the first three, with a to z raised, equal the code.
bool line_has_code(std::string_view line, std::string_view code);

// True when a file that begins with `start` (its first bytes, two or more
// when the file has them) is UTF-16 text: it begins with the byte-order mark
// FF FE or FE FF, as Windows tools save "Unicode" text.
bool is_utf16_text(std::string_view start);

// The name on a names-file line: everything after the code and the one
// separator character (empty for a line of four characters or fewer).
std::string_view name_of_line(std::string_view line);

}  // namespace teamgen
