#include "model/names_file.h"

#include <algorithm>
#include <cstring>

#include "model/records.h"
#include "platform/unicode.h"

namespace teamgen {

names_line_reader::names_line_reader(byte_source& source, names_file_place start)
    : source_(source),
      block_offset_(start.offset),
      at_start_(start.offset == 0),
      mid_line_(start.after_piece) {
  if (start.offset > 0) source_.seek(start.offset);
}

bool names_line_reader::fill() {
  if (at_end_) return false;
  if (begin_ > 0) {
    std::memmove(block_.data(), block_.data() + begin_, end_ - begin_);
    block_offset_ += begin_;
    end_ -= begin_;
    begin_ = 0;
  }
  std::size_t got = source_.read(block_.data() + end_, block_.size() - end_);
  if (got == 0) {
    at_end_ = true;
    return false;
  }
  end_ += got;
  return true;
}

bool names_line_reader::next(std::string_view& line) {
  for (;;) {
    // A line is whole when its line feed is among its first 101 bytes; else
    // its piece is decided by names_piece_window bytes.
    constexpr std::size_t window = names_piece_window;
    std::size_t available = end_ - begin_;
    while (available < window && fill()) available = end_ - begin_;
    const char* start = block_.data() + begin_;
    if (at_start_) {
      at_start_ = false;
      if (std::string_view(start, available).starts_with("\xEF\xBB\xBF")) {
        begin_ += 3;
        continue;
      }
    }
    const std::size_t scan = std::min(available, names_line_piece + 1);
    const char* feed = static_cast<const char*>(std::memchr(start, '\n', scan));
    // A piece after the first of a long line has the line's number.
    const std::uint64_t number = line_feeds_ + 1;
    if (feed != nullptr) {
      std::size_t length = static_cast<std::size_t>(feed - start);
      begin_ += length + 1;
      ++line_feeds_;
      if (length > 0 && start[length - 1] == '\r') --length;
      const bool rest_of_long_line = mid_line_;
      mid_line_ = false;
      // The end of a line already returned in pieces is no line.
      if (length == 0 && rest_of_long_line) continue;
      line = std::string_view(start, length);
      line_number_ = number;
      return true;
    }
    if (available > names_line_piece) {
      const std::size_t length =
          names_piece_length(std::string_view(start, std::min(available, window)));
      begin_ += length;
      mid_line_ = true;
      line = std::string_view(start, length);
      line_number_ = number;
      return true;
    }
    // Fewer than 101 bytes left and no line feed: the file's last line.
    mid_line_ = false;
    if (available == 0) return false;
    begin_ = end_;
    line = std::string_view(start, available);
    line_number_ = number;
    return true;
  }
}

bool names_line_reader::next_with_code(std::string_view code, std::int64_t skip,
                                       std::string_view& line) {
  while (next(line)) {
    if (line_has_code(line, code) && skip-- == 0) return true;
  }
  return false;
}

std::size_t names_piece_length(std::string_view rest) {
  if (rest.size() <= names_line_piece) return rest.size();
  // A character that starts `back` bytes before byte 100 and is longer than
  // that would be cut; at most one can.
  for (std::size_t back = 1; back <= 3; ++back) {
    const std::size_t at = names_line_piece - back;
    if (platform::utf8_character_length(rest.substr(at, back + 3)) > back) return at;
  }
  return names_line_piece;
}

bool line_has_code(std::string_view line, std::string_view code) {
  if (line.size() < 3) return false;
  char head[3] = {line[0], line[1], line[2]};
  upper_case(head, 3);
  return std::string_view(head, 3) == code;
}

std::string_view name_of_line(std::string_view line) {
  if (line.size() <= 4) return {};
  const std::size_t separator = platform::utf8_character_length(line.substr(3));
  return line.substr(separator > 1 ? 3 + separator : 4);
}

name_fault fault_of_name(std::string_view name) {
  // One pass, since every row's name is looked at.
  name_fault fault = name_fault::none;
  for (char c : name) {
    const auto code = static_cast<unsigned char>(c);
    if (c == ';') return name_fault::semicolon;
    if ((code < 0x20 && c != '\t') || code == 0x7F) fault = name_fault::control_character;
  }
  return fault;
}

bool is_utf16_text(std::string_view start) {
  return start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF");
}

}  // namespace teamgen
