/*
 * Words what the program says in its diagnostics. shown_text() takes its input one character at a
 * time, copies those that printable() accepts and has append_escaped() spell out the bytes of the
 * others; in_quotes() puts the result between quotes.
 */
#include "platform/failure.h"

#include <cstring>

#include "platform/unicode.h"

namespace teamgen {

std::string with_reason(const std::string& what, int errno_value) {
  if (errno_value == 0) return what;
  return what + ": " + std::strerror(errno_value);
}

namespace {

void append_escaped(std::string& out, std::string_view bytes) {
  constexpr std::string_view hex = "0123456789ABCDEF";
  for (char c : bytes) {
    // Through unsigned char, since a negative char would give a negative index: 0xE9 yields
    // hex[14] and hex[9], so \xE9.
    const auto byte = static_cast<unsigned char>(c);
    out += "\\x";
    out += hex[byte >> 4];
    out += hex[byte & 0xF];
  }
}

bool printable(const platform::utf8_character& c) {
  if (c.length == 0) return false;
  if (c.code < 0x20 || (c.code >= 0x7F && c.code < 0xA0)) return false;
  return !platform::is_format_character(c.code);
}

}  // namespace

std::string shown_text(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  while (!text.empty()) {
    const platform::utf8_character c = platform::utf8_character_at(text);
    // Where no character is decoded, one byte is escaped and decoding starts again at the next, so
    // the loop still ends.
    const std::size_t length = c.length == 0 ? 1 : c.length;
    if (printable(c)) {
      shown += text.substr(0, length);
    } else {
      append_escaped(shown, text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return shown;
}

// Built by appending: GCC 12 at -O3 misreads "\"" + a string as an
// overlapping copy.
std::string in_quotes(std::string_view text) {
  std::string quoted(1, '"');
  quoted += shown_text(text);
  quoted += '"';
  return quoted;
}

}  // namespace teamgen
