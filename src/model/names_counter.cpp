#include "model/names_counter.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "model/names_file.h"
#include "platform/unicode.h"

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

// Nonzero where some byte of `word` is ";", below 0x20 or 0x7F (and maybe
// beside such a byte): (x - ones * n) & ~x has the high bit of a byte below
// n (at most 0x80) set, and a byte that is 0 after the xor with a value is
// below 1.
constexpr std::uint64_t has_fault_byte(std::uint64_t word) {
  const std::uint64_t semicolons = word ^ (ones * ';');
  const std::uint64_t deletes = word ^ (ones * 0x7F);
  return (((word - ones * 0x20) & ~word) | ((semicolons - ones) & ~semicolons) |
          ((deletes - ones) & ~deletes)) &
         highs;
}

// Sixteen bytes, as the compiler's vector type (SSE2 on x86-64, the same
// code in single words where there is no vector unit).
using sixteen_bytes = unsigned char __attribute__((vector_size(16)));

// False only when `name` holds no ";", no byte below 0x20 and no 0x7F, so
// that it has no fault; looked at sixteen bytes at a time (eight in a short
// name), the last of a name read whole over bytes already looked at. True
// sends the name to fault_of_name, which also lets a tab pass.
bool may_have_fault(std::string_view name) {
  const char* p = name.data();
  const std::size_t n = name.size();
  if (n < 16) {
    if (n >= 8) return (has_fault_byte(word_at(p)) | has_fault_byte(word_at(p + n - 8))) != 0;
    if (n == 0) return false;  // (an empty name's data may be null)
    // The bytes, the word's other bytes made blanks.
    char short_name[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    std::memcpy(short_name, p, n);
    return has_fault_byte(word_at(short_name)) != 0;
  }
  const auto faults = [](const char* at) {
    sixteen_bytes bytes;
    std::memcpy(&bytes, at, sizeof bytes);
    return (bytes < 0x20) | (bytes == ';') | (bytes == 0x7F);
  };
  auto seen = faults(p + n - 16);
  for (const char* end = p + n - 16; p < end; p += 16) seen |= faults(p);
  std::uint64_t halves[2];
  std::memcpy(halves, &seen, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

// The first three bytes of `text` (of at least three), in one number.
std::uint32_t three_bytes(std::string_view text) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 16;
}

// A category's code as three_bytes() of a line match it: a letter in either
// case, any other character as itself.
struct code_pattern {
  std::uint32_t bytes = 0;
  std::uint32_t mask = 0;  // 0xDF at a letter, which drops its case
  bool begins(std::uint32_t three) const { return (three & mask) == bytes; }
};

code_pattern pattern_of(std::string_view code) {
  code_pattern pattern;
  for (std::size_t i = 0; i < 3; ++i) {
    const auto c = static_cast<unsigned char>(code[i]);
    pattern.bytes |= static_cast<std::uint32_t>(c) << (8 * i);
    pattern.mask |= static_cast<std::uint32_t>(c >= 'A' && c <= 'Z' ? 0xDF : 0xFF) << (8 * i);
  }
  return pattern;
}

// Counts the lines of one file: the line rules of names_line_reader, over a
// block buffer that it scans in place.
class counter {
 public:
  counter(byte_source& file, names_source& source, counted_names& counted)
      : file_(file), source_(source), counted_(counted), block_(new char[counting_block]) {
    for (std::size_t i = 0; i < categories.size(); ++i) {
      const std::string_view code = categories[i].code;
      codes_[i] = pattern_of(code);
      std::uint8_t& slot = by_ends_[ends_index(code[0], code[2])];
      slot = slot == 0 ? static_cast<std::uint8_t>(i + 1) : shared_ends;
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
        // give their pieces from it before the rest is read, while the
        // bytes that decide a piece are in it.
        if (begin_ == 0) {
          while (end_ - begin_ >= names_piece_window) piece(end_ - begin_, end_ - begin_);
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

  // A piece at the read position of a line that goes on, whose next
  // `visible` bytes are in the block, `content` of them (or more) its own
  // bytes before its line end.
  std::size_t piece(std::size_t visible, std::size_t content) {
    const std::string_view rest(block_.get() + begin_, visible);
    const std::size_t length = names_piece_length(rest.substr(0, names_piece_window));
    const names_file_place place{block_offset_ + begin_, mid_line_};
    // The first piece of a line whose rest is a line of its own.
    const bool cut = !mid_line_ && content > length;
    counted_line(rest.substr(0, length), place, cut);
    begin_ += length;
    mid_line_ = true;
    return length;
  }

  // The line from the read position of `length` bytes, ended by a line feed
  // (`fed`) or by the file's end.
  [[gnu::always_inline]] void line_ending_at(std::size_t length, bool fed) {
    const bool cr_lf = fed && length > 0 && block_[begin_ + length - 1] == '\r';
    if (fed && line_feeds_ == 0) note_first_line_end(length, cr_lf);
    if (length > names_line_piece) length = pieces_of_long_line(length, cr_lf);
    const names_file_place place{block_offset_ + begin_, mid_line_};
    std::string_view line(block_.get() + begin_, length);
    begin_ += length + (fed ? 1 : 0);
    if (cr_lf && !line.empty()) line.remove_suffix(1);
    const bool rest_of_long_line = mid_line_;
    mid_line_ = false;
    // The end of a line already given in pieces is no line.
    if (line.empty() && rest_of_long_line) {
      if (!carried_place_) carried_place_ = place;
    } else {
      counted_line(line, place, false);
    }
    if (fed) ++line_feeds_;
  }

  // The steps that few lines take are kept out of line ([[gnu::noinline]]),
  // so that what every line takes stays small enough to be inlined into the
  // scan: counting with them inlined ran some 10 % slower.

  // The file's first line end tells an editor's double conversion.
  [[gnu::noinline]] void note_first_line_end(std::size_t length, bool cr_lf) {
    first_end_cr_cr_lf_ = cr_lf && length > 1 && block_[begin_ + length - 2] == '\r';
  }

  // Counts the pieces of a line of `length` bytes, more than a piece, before
  // its line end, and returns the length of the rest.
  [[gnu::noinline]] std::size_t pieces_of_long_line(std::size_t length, bool cr_lf) {
    std::size_t content = length - (cr_lf ? 1 : 0);
    while (length > names_line_piece) {
      const std::size_t taken = piece(length, content);
      length -= taken;
      content -= std::min(taken, content);
    }
    return length;
  }

  // A line, or a piece of one (`cut` when it is the first piece of a line
  // that goes on). What every line takes is kept small and inlined into the
  // scan: a line of no category costs one look in by_ends_.
  [[gnu::always_inline]] void counted_line(std::string_view line, names_file_place place,
                                           bool cut) {
    if (carried_place_ || line_feeds_ == 0) [[unlikely]] {
      first_line(line, place, cut);
      return;
    }
    line_by_code(line, place, cut);
  }

  // The file's first line, or a line read after what is no line (a
  // byte-order mark, the empty end of a line given in pieces), which is
  // found from where that began.
  [[gnu::noinline]] void first_line(std::string_view line, names_file_place place, bool cut) {
    if (carried_place_) place = *std::exchange(carried_place_, std::nullopt);
    if (line_feeds_ == 0 && !carriage_return_) {
      carriage_return_ = line.find('\r') != std::string_view::npos;
    }
    line_by_code(line, place, cut);
  }

  // A line counted by its code, which by_ends_ tells whether it may have.
  [[gnu::always_inline]] void line_by_code(std::string_view line, names_file_place place,
                                           bool cut) {
    if (line.size() < 3) return;
    const std::uint8_t slot = by_ends_[ends_index(line[0], line[2])];
    if (slot != 0) {
      code_line(line, place, cut, slot);
    } else if (static_cast<unsigned char>(line[0]) <= ' ') {
      // No code begins the line; blanks or tabs may stand before one.
      note_if_indented(line);
    }
  }

  // A line whose first and third bytes may be a code's, by_ends_'s `slot`.
  [[gnu::noinline]] void code_line(std::string_view line, names_file_place place, bool cut,
                                   std::uint8_t slot) {
    const std::size_t c = category_of_code(line, slot);
    if (c == category_total) {
      if (static_cast<unsigned char>(line[0]) <= ' ') note_if_indented(line);
      return;
    }
    if (counted_.available[c]++ == 0) source_.places[c] = {0, place};
    // The most lines' form: a blank, then a name that begins with no blank.
    if (!cut && line.size() > 4 && line[3] == ' ' && line[4] != ' ' && line[4] != '\t') {
      const std::string_view name = line.substr(4);
      if (may_have_fault(name)) fault_found(name);
      return;
    }
    other_form(line, c, cut);
  }

  // The category whose code begins `line` (of at least three bytes), whose
  // first and third bytes give `slot` in by_ends_, or category_total for
  // none.
  std::size_t category_of_code(std::string_view line, std::uint8_t slot) const {
    const std::uint32_t three = three_bytes(line);
    if (slot != shared_ends) {
      const std::size_t c = slot - 1;
      return codes_[c].begins(three) ? c : category_total;
    }
    return category_of_three(three);
  }

  [[gnu::noinline]] std::size_t category_of_three(std::uint32_t three) const {
    for (std::size_t i = 0; i < codes_.size(); ++i) {
      if (codes_[i].begins(three)) return i;
    }
    return category_total;
  }

  // by_ends_'s index for a code of first byte `a` and third byte `c`: their
  // low five bits, which a letter shares with its lower case.
  static std::size_t ends_index(char a, char c) {
    return (static_cast<std::size_t>(a) & 0x1F) << 5 | (static_cast<std::size_t>(c) & 0x1F);
  }

  // A line of category `c` in another form than the most lines': the first
  // piece of a long line, a heading, a code without a name, a name after
  // blanks or after a character other than a blank.
  [[gnu::noinline]] void other_form(std::string_view line, std::size_t c, bool cut) {
    const std::string_view name = name_of_line(line);
    if (cut) {
      note_cut(name, c);
    } else {
      note_if_odd(line, name, c);
    }
    if (may_have_fault(name)) fault_found(name);
  }

  [[gnu::noinline]] void note_cut(std::string_view name, std::size_t c) {
    note({.what = names_file_note::kind::cut,
          .line = line_feeds_ + 1,
          .category = c,
          .name = std::string(name)});
  }

  // A name that may have a fault: the file's first fault, or another line
  // with that same fault.
  [[gnu::noinline]] void fault_found(std::string_view name) {
    names_file_fault& fault = counted_.fault;
    names_file_fault::kind what = names_file_fault::kind::none;
    char control = 0;
    switch (fault_of_name(name)) {
      case name_fault::semicolon:
        what = names_file_fault::kind::semicolon;
        break;
      case name_fault::control_character:
        what = names_file_fault::kind::control_character;
        control = first_control_character(name);
        break;
      case name_fault::none:
        return;
    }
    if (fault.what == names_file_fault::kind::none) {
      fault.what = what;
      fault.control = control;
    } else if (fault.what != what || fault.control != control) {
      return;
    }
    if (fault.lines.size() < kept_notes) {
      fault.lines.push_back(line_feeds_ + 1);
    } else {
      ++fault.more_lines;
    }
  }

  static char first_control_character(std::string_view name) {
    for (char c : name) {
      const auto code = static_cast<unsigned char>(c);
      if ((code < 0x20 && c != '\t') || code == 0x7F) return c;
    }
    return 0;
  }

  // Notes a line of category `c`, with `name`, that reads as a heading or
  // has no name.
  [[gnu::noinline]] void note_if_odd(std::string_view line, std::string_view name, std::size_t c) {
    names_file_note::kind what;
    if (line.size() > 3 && letter_or_digit_at(line.substr(3))) {
      what = names_file_note::kind::reads_as_name;
    } else if (name.find_first_not_of(" \t") == std::string_view::npos) {
      what = names_file_note::kind::no_name;
    } else {
      return;
    }
    note(
        {.what = what,
         .line = line_feeds_ + 1,
         .category = c,
         .name = what == names_file_note::kind::reads_as_name ? std::string(name) : std::string()});
  }

  // Notes a line of blanks or tabs and then a category's code.
  [[gnu::noinline]] void note_if_indented(std::string_view line) {
    const std::size_t code_at = line.find_first_not_of(" \t");
    if (code_at == std::string_view::npos || line.size() - code_at < 3) return;
    const std::uint32_t three = three_bytes(line.substr(code_at));
    for (std::size_t i = 0; i < codes_.size(); ++i) {
      if (codes_[i].begins(three)) {
        note({.what = names_file_note::kind::indented,
              .line = line_feeds_ + 1,
              .category = i,
              .name = {}});
        return;
      }
    }
  }

  [[gnu::noinline]] void note(names_file_note n) {
    if (counted_.notes.size() == kept_notes) {
      ++counted_.more_notes;
      return;
    }
    counted_.notes.push_back(std::move(n));
  }

  // True when `text` begins with a letter or digit: of any script in UTF-8,
  // or a byte that is no UTF-8 and a letter in Windows-1252 (ANSI).
  static bool letter_or_digit_at(std::string_view text) {
    const auto first = static_cast<unsigned char>(text[0]);
    if (first < 0x80) return is_ascii_letter_or_digit(text[0]);
    const platform::utf8_character c = platform::utf8_character_at(text);
    if (c.length > 0) return platform::is_letter_or_digit(c.code);
    return ansi_letter(first);
  }

  static bool ansi_letter(unsigned char byte) {
    if (byte >= 0xC0) return byte != 0xD7 && byte != 0xF7;
    constexpr std::string_view letters = "\x83\x8A\x8C\x8E\x9A\x9C\x9E\x9F\xAA\xB5\xBA";
    return letters.find(static_cast<char>(byte)) != std::string_view::npos;
  }

  static bool is_ascii_letter_or_digit(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
  }

 public:
  bool carriage_return_alone() const { return carriage_return_ && line_feeds_ == 0; }
  bool first_end_cr_cr_lf() const { return first_end_cr_cr_lf_; }

 private:
  byte_source& file_;
  names_source& source_;
  counted_names& counted_;
  std::array<code_pattern, category_total> codes_{};
  // By ends_index(): 1 + the category whose code has those ends, 0 for no
  // code, shared_ends where two codes have them.
  static constexpr std::uint8_t shared_ends = 0xFF;
  std::array<std::uint8_t, 32 * 32> by_ends_{};
  std::unique_ptr<char[]> block_;
  std::uint64_t block_offset_ = 0;  // of block_[0] in the file
  std::size_t begin_ = 0;           // unread bytes are block_[begin_, end_)
  std::size_t end_ = 0;
  bool at_end_ = false;
  bool mid_line_ = false;  // the last line counted was a piece of 100
  std::uint64_t line_feeds_ = 0;
  bool carriage_return_ = false;  // in a line, before any line feed
  bool first_end_cr_cr_lf_ = false;
  // The file's start, before any byte-order mark, for the first line.
  std::optional<names_file_place> carried_place_ = names_file_place{};
};

}  // namespace

counted_names count_names(byte_source& file, names_source& source) {
  counted_names counted;
  const std::optional<file_identity> before_reading = file.identity();
  counter lines(file, source, counted);
  lines.count();
  if (lines.carriage_return_alone()) {
    counted.fault = names_file_fault{};
    counted.fault.what = names_file_fault::kind::cr_line_ends;
  } else if (lines.first_end_cr_cr_lf()) {
    counted.fault = names_file_fault{};
    counted.fault.what = names_file_fault::kind::cr_cr_lf_line_ends;
  }
  // The places hold only for the file as it stood through the whole count.
  const std::optional<file_identity> after_reading = file.identity();
  source.unsettled = before_reading != after_reading;
  source.known_file = source.unsettled ? std::nullopt : before_reading;
  return counted;
}

}  // namespace teamgen
