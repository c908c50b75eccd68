#include "platform/text_streams.h"

#include <algorithm>

namespace teamgen::platform {

namespace {

constexpr std::size_t read_size = 4096;
constexpr char ctrl_z = '\x1A';

// Cuts `decoded` at its first Ctrl-Z; true when there was one.
bool cut_at_ctrl_z(std::string& decoded) {
  const std::size_t at = decoded.find(ctrl_z);
  if (at == std::string::npos) return false;
  decoded.resize(at);
  return true;
}

}  // namespace

bool decoded_text_buffer::start_piece() {
  if (gptr() != egptr()) return false;
  held_ = gptr() > eback();
  if (held_) before_ = gptr()[-1];
  decoded_.clear();
  return true;
}

decoded_text_buffer::int_type decoded_text_buffer::hand_out() {
  if (decoded_.empty()) return traits_type::eof();
  if (held_) decoded_.insert(decoded_.begin(), before_);
  char* begin = decoded_.data();
  char* next = begin + (held_ ? 1 : 0);
  setg(begin, next, begin + decoded_.size());
  return traits_type::to_int_type(*next);
}

bool decoded_input_buffer::read_more() {
  if (raw_ended_) return false;
  char bytes[read_size];
  const std::size_t got = read_(bytes, sizeof bytes);
  if (got == 0) {
    raw_ended_ = true;
    return false;
  }
  raw_.append(bytes, got);
  return true;
}

void decoded_input_buffer::decide_encoding() {
  // Waits only as long as the bytes read could still begin a byte-order
  // mark: a first line such as "a\n" decides at once.
  const auto may_become = [this](std::string_view mark) {
    return raw_.size() < mark.size() && mark.starts_with(raw_);
  };
  constexpr std::string_view utf8_mark = "\xEF\xBB\xBF";
  constexpr std::string_view utf16_little_mark = "\xFF\xFE";
  constexpr std::string_view utf16_big_mark = "\xFE\xFF";
  while ((raw_.empty() || may_become(utf8_mark) || may_become(utf16_little_mark) ||
          may_become(utf16_big_mark)) &&
         read_more()) {
  }
  if (raw_.starts_with(utf8_mark)) {
    taken_ = utf8_mark.size();
    encoding_ = encoding::bytes;
  } else if (raw_.starts_with(utf16_little_mark)) {
    taken_ = utf16_little_mark.size();
    encoding_ = encoding::utf16_little;
  } else if (raw_.starts_with(utf16_big_mark)) {
    taken_ = utf16_big_mark.size();
    encoding_ = encoding::utf16_big;
  } else {
    encoding_ = encoding::bytes;
  }
}

void decoded_input_buffer::drop_taken() {
  // Only once the taken bytes are most of them, so that each byte is moved
  // a bounded number of times however short the lines.
  if (taken_ == raw_.size()) {
    raw_.clear();
    taken_ = 0;
  } else if (taken_ > raw_.size() / 2) {
    raw_.erase(0, taken_);
    taken_ = 0;
  }
}

void decoded_input_buffer::decode_bytes() {
  drop_taken();
  // One line at a time: each is UTF-8 or not as a whole, as its editor saved
  // it. Each read's bytes are searched for the line end once.
  std::size_t end = raw_.find('\n', taken_);
  while (end == std::string::npos && raw_.size() - taken_ < longest_decided_line) {
    const std::size_t searched = raw_.size();
    if (!read_more()) break;
    end = raw_.find('\n', searched);
  }
  const std::string_view pending = std::string_view(raw_).substr(taken_);
  std::size_t length = end != std::string::npos ? end + 1 - taken_ : pending.size();
  if (end == std::string::npos && !raw_ended_) {
    // A piece of a long line: a character cut at its end waits for the rest.
    length = std::min(length, longest_decided_line);
    const std::size_t whole = utf8_whole_length(pending.substr(0, length));
    if (whole > 0) length = whole;
  }
  const std::string_view line = pending.substr(0, length);
  if (rules_.legacy_line && !is_utf8(line)) {
    decoded_ = rules_.legacy_line(line);
  } else {
    decoded_.assign(line);
  }
  taken_ += length;
}

void decoded_input_buffer::decode_utf16() {
  drop_taken();
  if (raw_.size() - taken_ < 2) read_more();
  const bool little = encoding_ == encoding::utf16_little;
  for (; taken_ + 1 < raw_.size(); taken_ += 2) {
    const auto first = static_cast<unsigned char>(raw_[taken_]);
    const auto second = static_cast<unsigned char>(raw_[taken_ + 1]);
    utf16_.feed(static_cast<char16_t>(little ? first | (second << 8) : (first << 8) | second),
                decoded_);
  }
  if (raw_ended_) {
    // Half a code unit at the end is no character.
    if (taken_ < raw_.size()) utf16_.feed(0xDC00, decoded_);
    taken_ = raw_.size();
    utf16_.finish(decoded_);
  }
}

decoded_input_buffer::int_type decoded_input_buffer::underflow() {
  if (!start_piece()) return traits_type::to_int_type(*gptr());
  if (ended_) return traits_type::eof();
  if (encoding_ == encoding::undecided) decide_encoding();
  // Until something is decoded or the input has ended.
  while (decoded_.empty() && (taken_ < raw_.size() || !raw_ended_)) {
    if (taken_ == raw_.size() && !read_more()) break;
    if (encoding_ == encoding::bytes) {
      decode_bytes();
    } else {
      decode_utf16();
    }
  }
  if (encoding_ == encoding::utf16_little || encoding_ == encoding::utf16_big) {
    if (raw_ended_ && taken_ == raw_.size()) utf16_.finish(decoded_);
  }
  if (rules_.ctrl_z_ends_input && cut_at_ctrl_z(decoded_)) ended_ = true;
  return hand_out();
}

console_input_buffer::int_type console_input_buffer::underflow() {
  if (!start_piece()) return traits_type::to_int_type(*gptr());
  if (ended_) return traits_type::eof();
  char16_t units[read_size];
  while (decoded_.empty()) {
    const std::size_t got = read_(units, read_size);
    if (got == 0) {
      utf16_.finish(decoded_);
      ended_ = true;
      break;
    }
    for (std::size_t i = 0; i < got; ++i) utf16_.feed(units[i], decoded_);
    if (cut_at_ctrl_z(decoded_)) {
      ended_ = true;
      break;
    }
  }
  return hand_out();
}

bool console_output_buffer::put_out() {
  const std::size_t length = utf8_whole_length(held_);
  if (length == 0) return true;
  std::u16string wide;
  for (const char16_t unit : utf16_of_utf8(std::string_view(held_).substr(0, length))) {
    if (unit == u'\n') wide += u'\r';
    wide += unit;
  }
  held_.erase(0, length);
  // In pieces: before Windows 8 a console's write goes through a heap of
  // 64 KB that it shares with the console, and a larger one fails (Microsoft's
  // WriteConsole documentation: "If the total size of the specified number of
  // characters exceeds the available heap, the function fails with
  // ERROR_NOT_ENOUGH_MEMORY").
  std::u16string_view rest = wide;
  while (!rest.empty()) {
    std::size_t piece = std::min(rest.size(), longest_write);
    // A surrogate pair stays in one piece.
    if (piece < rest.size() && rest[piece - 1] >= 0xD800 && rest[piece - 1] <= 0xDBFF) --piece;
    if (!write_(rest.substr(0, piece))) return false;
    rest.remove_prefix(piece);
  }
  return true;
}

int console_output_buffer::sync() { return put_out() ? 0 : -1; }

console_output_buffer::int_type console_output_buffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  held_ += traits_type::to_char_type(c);
  // Kept in pieces of a few kilobytes: no write of the console's is ever large.
  if (held_.size() >= read_size && !put_out()) return traits_type::eof();
  return c;
}

std::streamsize console_output_buffer::xsputn(const char* text, std::streamsize count) {
  held_.append(text, static_cast<std::size_t>(count));
  if (held_.size() >= read_size && !put_out()) return 0;
  return count;
}

}  // namespace teamgen::platform
