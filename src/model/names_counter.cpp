#include "model/names_counter.h"

#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "model/names_file.h"

namespace teamgen {

namespace {

// The counting reads the file in blocks this large, and finds a block's line
// ends with memchr, so that a names file is counted at the speed of memory.
constexpr std::size_t counting_block = 256 * 1024;

// Eight bytes at a time, as one word, in the order they stand in memory.
std::uint64_t word_at(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

constexpr std::uint64_t ones = 0x0101010101010101u;
constexpr std::uint64_t highs = 0x8080808080808080u;

// Nonzero when some byte of `word` is below `limit` (at most 0x80).
constexpr std::uint64_t has_byte_below(std::uint64_t word, std::uint64_t limit) {
  return (word - ones * limit) & ~word & highs;
}
constexpr std::uint64_t has_byte(std::uint64_t word, std::uint64_t value) {
  return has_byte_below(word ^ (ones * value), 1);
}

// False only when `name` holds no ";", no byte below 0x20 and no 0x7F, so
// that it has no fault; looked at eight bytes at a time. True sends the name
// to fault_of_name, which also lets a tab pass.
bool may_have_fault(std::string_view name) {
  const char* p = name.data();
  std::size_t n = name.size();
  std::uint64_t seen = 0;
  for (; n >= 8; p += 8, n -= 8) {
    const std::uint64_t word = word_at(p);
    seen |= has_byte(word, ';') | has_byte_below(word, 0x20) | has_byte(word, 0x7F);
  }
  if (n > 0) {
    // The last bytes, the word's other bytes made blanks.
    char tail[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    std::memcpy(tail, p, n);
    const std::uint64_t word = word_at(tail);
    seen |= has_byte(word, ';') | has_byte_below(word, 0x20) | has_byte(word, 0x7F);
  }
  return seen != 0;
}

// The three characters of a code, raised, as one number.
constexpr std::uint32_t code_key(char a, char b, char c) {
  const auto raised = [](char ch) -> std::uint32_t {
    const auto code = static_cast<unsigned char>(ch);
    return code >= 'a' && code <= 'z' ? code - ('a' - 'A') : code;
  };
  return raised(a) << 16 | raised(b) << 8 | raised(c);
}

// Counts the lines of one file: the line rules of names_line_reader, over a
// block buffer that it scans in place.
class counter {
 public:
  counter(byte_source& file, names_source& source, counted_names& counted)
      : file_(file), source_(source), counted_(counted), block_(new char[counting_block]) {
    for (std::size_t i = 0; i < categories.size(); ++i) {
      const std::string_view code = categories[i].code;
      keys_[i] = code_key(code[0], code[1], code[2]);
    }
  }

  void count() {
    fill();
    if (std::string_view(block_.get(), end_).starts_with("\xEF\xBB\xBF")) begin_ = 3;
    for (;;) {
      const char* start = block_.get() + begin_;
      const std::size_t available = end_ - begin_;
      const char* feed = static_cast<const char*>(std::memchr(start, '\n', available));
      if (feed != nullptr) {
        line_ending_at(static_cast<std::size_t>(feed - start), true);
        continue;
      }
      if (!at_end_) {
        // The rest of the block is a line's start. Lines longer than a block
        // give their pieces of 100 from it before the rest is read.
        if (begin_ == 0) {
          while (end_ - begin_ > names_line_piece) piece();
        }
        fill();
        continue;
      }
      // The file's last line, without a line feed.
      if (available > 0) line_ending_at(available, false);
      return;
    }
  }

 private:
  // Moves the unread bytes to the block's start and reads until the block
  // is full or the file ends.
  void fill() {
    if (begin_ > 0) {
      std::memmove(block_.get(), block_.get() + begin_, end_ - begin_);
      block_offset_ += begin_;
      end_ -= begin_;
      begin_ = 0;
    }
    while (!at_end_ && end_ < counting_block) {
      const std::size_t got = file_.read(block_.get() + end_, counting_block - end_);
      if (got == 0) at_end_ = true;
      end_ += got;
    }
  }

  // A piece of 100 characters at the read position, of a line that goes on.
  void piece() {
    const names_file_place place{block_offset_ + begin_, mid_line_};
    counted_line(std::string_view(block_.get() + begin_, names_line_piece), place);
    begin_ += names_line_piece;
    mid_line_ = true;
  }

  // The line from the read position of `length` bytes, ended by a line feed
  // (`fed`) or by the file's end.
  void line_ending_at(std::size_t length, bool fed) {
    while (length > names_line_piece) {
      piece();
      length -= names_line_piece;
    }
    const names_file_place place{block_offset_ + begin_, mid_line_};
    std::string_view line(block_.get() + begin_, length);
    begin_ += length + (fed ? 1 : 0);
    if (fed && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    const bool rest_of_long_line = mid_line_;
    mid_line_ = false;
    // The end of a line already given in pieces of 100 is no line.
    if (line.empty() && rest_of_long_line) {
      if (!carried_place_) carried_place_ = place;
    } else {
      counted_line(line, place);
    }
    if (fed) ++line_feeds_;
  }

  void counted_line(std::string_view line, names_file_place place) {
    // A line read after what is no line (a byte-order mark, the empty end
    // of a line given in pieces) is found from where that began.
    if (carried_place_) place = *std::exchange(carried_place_, std::nullopt);
    if (line_feeds_ == 0 && !carriage_return_) {
      carriage_return_ = line.find('\r') != std::string_view::npos;
    }
    if (line.size() < 3) return;
    const std::uint32_t key = code_key(line[0], line[1], line[2]);
    for (std::size_t i = 0; i < keys_.size(); ++i) {
      if (key != keys_[i]) continue;
      if (counted_.available[i]++ == 0) source_.places[i] = {0, place};
      note_if_odd(line, i);
      if (counted_.fault.what == names_file_fault::kind::none) {
        const std::string_view name = name_of_line(line);
        if (may_have_fault(name)) {
          switch (fault_of_name(name)) {
            case name_fault::semicolon:
              counted_.fault = {names_file_fault::kind::semicolon, line_feeds_ + 1};
              break;
            case name_fault::control_character:
              counted_.fault = {names_file_fault::kind::control_character, line_feeds_ + 1};
              break;
            case name_fault::none:
              break;
          }
        }
      }
      return;
    }
  }

  // Notes a line of category `c` that reads as a heading or has no name.
  void note_if_odd(std::string_view line, std::size_t c) {
    const std::string_view name = name_of_line(line);
    names_file_note::kind what;
    if (line.size() > 3 && is_ascii_letter_or_digit(line[3])) {
      what = names_file_note::kind::reads_as_name;
    } else if (name.find_first_not_of(" \t") == std::string_view::npos) {
      what = names_file_note::kind::no_name;
    } else {
      return;
    }
    if (counted_.notes.size() == kept_notes) {
      ++counted_.more_notes;
      return;
    }
    counted_.notes.push_back(
        {.what = what,
         .line = line_feeds_ + 1,
         .category = c,
         .name = what == names_file_note::kind::reads_as_name ? std::string(name) : std::string()});
  }

  static bool is_ascii_letter_or_digit(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
  }

 public:
  bool carriage_return_alone() const { return carriage_return_ && line_feeds_ == 0; }

 private:
  byte_source& file_;
  names_source& source_;
  counted_names& counted_;
  std::array<std::uint32_t, category_total> keys_{};
  std::unique_ptr<char[]> block_;
  std::uint64_t block_offset_ = 0;  // of block_[0] in the file
  std::size_t begin_ = 0;           // unread bytes are block_[begin_, end_)
  std::size_t end_ = 0;
  bool at_end_ = false;
  bool mid_line_ = false;  // the last line counted was a piece of 100
  std::uint64_t line_feeds_ = 0;
  bool carriage_return_ = false;  // in a line, before any line feed
  // The file's start, before any byte-order mark, for the first line.
  std::optional<names_file_place> carried_place_ = names_file_place{};
};

}  // namespace

counted_names count_names(byte_source& file, names_source& source) {
  counted_names counted;
  const std::optional<file_identity> before_reading = file.identity();
  counter lines(file, source, counted);
  lines.count();
  if (lines.carriage_return_alone()) counted.fault = {names_file_fault::kind::cr_line_ends, 0};
  // The places hold only for the file as it stood through the whole count.
  const std::optional<file_identity> after_reading = file.identity();
  source.unsettled = before_reading != after_reading;
  source.known_file = source.unsettled ? std::nullopt : before_reading;
  return counted;
}

}  // namespace teamgen
