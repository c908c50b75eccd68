#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace teamgen {

// What a file system tells of a file that shows whether it is still the file
// it was: which file on which volume, its size and its last write. A file
// changed in any way a program saves it shows another identity.
struct file_identity {
  std::uint64_t volume = 0;   // st_dev, or the volume serial number
  std::uint64_t file = 0;     // st_ino, or the file index
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // the last write, in the system's finest unit
  bool operator==(const file_identity&) const = default;
};

// An open names file, read in blocks.
class byte_source {
 public:
  virtual ~byte_source() = default;
  // Reads up to `size` bytes into `buffer`; returns how many, 0 at the end.
  // Throws `failure` when reading fails.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
  // The file as it is now; asked before reading. nullopt when it cannot be
  // told, and then no place found in it is trusted later.
  virtual std::optional<file_identity> identity() { return std::nullopt; }
  // Moves to `offset` bytes from the start, where the next read begins.
  // Throws `failure` when that fails.
  virtual void seek(std::uint64_t offset) = 0;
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
  // Besides its size, what a file system would tell of a file; a test
  // changes them to make a file look replaced or only touched.
  struct stamp {
    std::uint64_t file = 0;
    std::int64_t modified = 0;
  };
  std::map<std::string, stamp> stamps;
  int opened = 0;               // how many times a file was opened
  std::uint64_t bytes_read = 0;  // from all the files opened
  std::unique_ptr<byte_source> open(const std::string& name) override;

 private:
  std::size_t read_size_;
};

// Longest piece of a names-file line that is read as one line.
inline constexpr std::size_t names_line_piece = 100;

// A place in a names file where the line reader can go on reading exactly as
// it would have, had it read the file from its start up to there.
struct names_file_place {
  std::uint64_t offset = 0;  // from the file's start; 0 is before a byte-order mark
  bool after_piece = false;  // a 100-character piece of a line ends here, and an
                             // empty rest of that line is no line of its own
};

// Splits a names file into lines as the program reads them: the UTF-8
// byte-order mark EF BB BF at the very start of the file is not part of the
// first line; a line ends at a line feed (a carriage return just before it
// belongs to the line end), a last line without a line feed counts, and a
// line longer than 100 characters is taken as several lines of at most 100.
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

 private:
  bool fill();

  byte_source& source_;
  // Small, since a row reads a line or two from its place.
  std::array<char, 4 * 1024> block_;
  std::uint64_t block_offset_ = 0;  // of block_[0] in the file
  std::size_t begin_ = 0;           // unread bytes are block_[begin_, end_)
  std::size_t end_ = 0;
  bool at_end_ = false;       // the source has no more bytes
  bool at_start_ = false;     // nothing is read yet of a file read from its start
  bool mid_line_ = false;     // the last line returned was a 100-character piece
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
