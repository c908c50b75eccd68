#include "platform/unicode.h"

namespace teamgen::platform {

namespace {

constexpr char32_t replacement = 0xFFFD;

bool is_surrogate(char32_t code) { return code >= 0xD800 && code <= 0xDFFF; }

// The character that starts at `bytes[at]`, and its length in bytes; length 0
// when no valid character starts there, and `cut` set when the bytes end
// inside one that is valid as far as it goes.
struct decoded {
  char32_t code = 0;
  std::size_t length = 0;
  bool cut = false;
};

decoded decode_at(std::string_view bytes, std::size_t at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t code = 0;
  char32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1Fu, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0Fu, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07u, least = 0x10000;
  } else {
    return {};
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (at + k >= bytes.size()) {
      // Cut short: valid so far only if what is there could still become a
      // character (no overlong or surrogate form is already certain).
      const char32_t so_far = code << (6 * (length - k));
      const char32_t highest_then = so_far | ((char32_t{1} << (6 * (length - k))) - 1);
      const bool possible = highest_then >= least && so_far <= 0x10FFFF &&
                            !(length == 3 && k >= 2 && is_surrogate(so_far));
      return {0, 0, possible};
    }
    const auto next = static_cast<unsigned char>(bytes[at + k]);
    if ((next & 0xC0u) != 0x80u) return {};
    code = (code << 6) | (next & 0x3Fu);
  }
  if (code < least || code > 0x10FFFF || is_surrogate(code)) return {};
  return {code, length};
}

}  // namespace

bool holds_blank(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const decoded c = decode_at(text, i);
    if (c.length == 0) {
      ++i;  // a byte that is no character is no blank
      continue;
    }
    const char32_t code = c.code;
    if (code == U' ' || code == U'\t' || code == 0x00A0 || code == 0x1680 ||
        (code >= 0x2000 && code <= 0x200B) || code == 0x202F || code == 0x205F || code == 0x3000 ||
        code == 0xFEFF) {
      return true;
    }
    i += c.length;
  }
  return false;
}

bool is_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const decoded c = decode_at(bytes, i);
    if (c.length == 0) return false;
    i += c.length;
  }
  return true;
}

std::size_t utf8_character_length(std::string_view text) {
  return text.empty() ? 0 : decode_at(text, 0).length;
}

std::size_t utf8_whole_length(std::string_view bytes) {
  // Only the last three bytes can begin a character that does not end in them.
  const std::size_t from = bytes.size() > 3 ? bytes.size() - 3 : 0;
  for (std::size_t at = from; at < bytes.size(); ++at) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if ((byte & 0xC0u) == 0x80u) continue;
    if (decode_at(bytes, at).cut) return at;
  }
  return bytes.size();
}

void append_utf8(std::string& out, char32_t code) {
  if (code > 0x10FFFF || is_surrogate(code)) code = replacement;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::u16string utf16_of_utf8(std::string_view bytes) {
  std::u16string wide;
  wide.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const decoded c = decode_at(bytes, i);
    const char32_t code = c.length == 0 ? replacement : c.code;
    i += c.length == 0 ? 1 : c.length;
    if (code >= 0x10000) {
      wide += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      wide += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      wide += static_cast<char16_t>(code);
    }
  }
  return wide;
}

void utf16_decoder::feed(char16_t unit, std::string& out) {
  if (high_ != 0) {
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      append_utf8(out, 0x10000 + ((char32_t{high_} - 0xD800) << 10) + (char32_t{unit} - 0xDC00));
      high_ = 0;
      return;
    }
    append_utf8(out, replacement);
    high_ = 0;
  }
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    high_ = unit;
  } else {
    append_utf8(out, unit);  // a low surrogate alone becomes U+FFFD there
  }
}

void utf16_decoder::finish(std::string& out) {
  if (high_ != 0) append_utf8(out, replacement);
  high_ = 0;
}

}  // namespace teamgen::platform
