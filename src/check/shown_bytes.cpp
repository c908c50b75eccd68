#include "check/shown_bytes.h"

#include "platform/unicode.h"

namespace teamgen {

std::string shown_bytes(std::string_view bytes) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(bytes.size());
  const auto escaped = [&](unsigned char byte) {
    shown += "\\x";
    shown += hex[byte >> 4];
    shown += hex[byte & 0xFu];
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == '\\') {
      shown += "\\\\";
    } else if (byte == 0) {
      shown += "\\0";
    } else if (byte == '\t') {
      shown += "\\t";
    } else if (byte == '\r') {
      shown += "\\r";
    } else if (byte == '\n') {
      shown += "\\n";
    } else if (byte < 0x20 || byte == 0x7F) {
      escaped(byte);
    } else if (byte < 0x80) {
      shown += static_cast<char>(byte);
    } else if (const std::size_t length = platform::utf8_character_length(bytes.substr(i));
               length == 0) {
      // No character of UTF-8 (a letter of a single-byte code page, a C1
      // control there, a character cut short): written as it is, it would
      // be a broken sequence on the terminal.
      escaped(byte);
    } else if (byte == 0xC2 && static_cast<unsigned char>(bytes[i + 1]) <= 0x9F) {
      // U+0080 to U+009F: both bytes.
      escaped(byte);
      escaped(static_cast<unsigned char>(bytes[++i]));
    } else {
      shown.append(bytes.substr(i, length));
      i += length - 1;
    }
  }
  return shown;
}

}  // namespace teamgen
