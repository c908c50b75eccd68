/*
 * Judges, reads and writes UTF-8 and UTF-16, and tells what kinds of characters a text holds.
 * Whether bytes form a valid character is decided in decode_at alone, and the validity, length,
 * search and conversion functions build on its answer. Searches pass a test on the code point to
 * holds_character, which walks the text. Towards UTF-8, utf16_decoder pairs up surrogates and
 * leaves the encoding to append_utf8. The only state kept between calls is the decoder's waiting
 * high surrogate, so finish must follow the last feed.
 */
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

// Needs `at` to lie inside `bytes`. The lead byte gives the length and top bits, and each
// continuation byte adds six more: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
decoded decode_at(std::string_view bytes, std::size_t at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t code = 0;
  char32_t least = 0;
  // C0 and C1 are left out because they could only begin overlong forms of ASCII, and F5 upwards
  // because they would pass U+10FFFF.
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
      // The missing bits taken as all zeros and as all ones bound what the character could become.
      // E0 80 reaches at most 0x3F, below 0x800, and F4 90 starts at 0x110000, so neither counts
      // as cut.
      const char32_t highest_then = so_far | ((char32_t{1} << (6 * (length - k))) - 1);
      const bool possible = highest_then >= least && so_far <= 0x10FFFF &&
                            !(length == 3 && k >= 2 && is_surrogate(so_far));
      return {0, 0, possible};
    }
    const auto next = static_cast<unsigned char>(bytes[at + k]);
    if ((next & 0xC0u) != 0x80u) return {};
    code = (code << 6) | (next & 0x3Fu);
  }
  // Continuation bytes of the right shape can still spell a forbidden code: E0 80 80 gives 0,
  // below the least of 0x800, and ED A0 80 gives the surrogate 0xD800.
  if (code < least || code > 0x10FFFF || is_surrogate(code)) return {};
  return {code, length};
}

// Code points that run from `first` to `last`, both included.
struct range {
  char32_t first, last;
};

template <std::size_t n>
bool in_ranges(char32_t code, const range (&ranges)[n]) {
  for (const range& r : ranges) {
    if (code >= r.first && code <= r.last) return true;
  }
  return false;
}

// Whether a character of `text` is one that `is` takes; bytes that are no
// character are passed over.
template <typename predicate>
bool holds_character(std::string_view text, predicate is) {
  for (std::size_t i = 0; i < text.size();) {
    const decoded c = decode_at(text, i);
    if (c.length == 0) {
      // One byte only, since a valid character may begin at the very next one: in C3 41 the 41 is
      // still found as "A".
      ++i;
      continue;
    }
    if (is(c.code)) return true;
    i += c.length;
  }
  return false;
}

}  // namespace

utf8_character utf8_character_at(std::string_view text) {
  // decode_at reads the first byte unasked, so empty text must stop here. Callers tell failure by
  // length 0, not by code 0, which a NUL character has too.
  if (text.empty()) return {};
  const decoded c = decode_at(text, 0);
  return {.code = c.code, .length = c.length};
}

bool is_format_character(char32_t code) {
  static constexpr range format[] = {
      {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
      {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
      {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
      {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
      {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
      {0xE0020, 0xE007F},
  };
  return in_ranges(code, format);
}

bool holds_format_character(std::string_view text) {
  return holds_character(text, is_format_character);
}

bool is_invisible_character(char32_t code) {
  static constexpr range blank_looking[] = {
      {0x034F, 0x034F}, {0x115F, 0x1160}, {0x17B4, 0x17B5}, {0x180B, 0x180F},
      {0x3164, 0x3164}, {0xFE00, 0xFE0F}, {0xFFA0, 0xFFA0}, {0xE0100, 0xE01EF},
  };
  return is_format_character(code) || in_ranges(code, blank_looking);
}

bool holds_invisible_character(std::string_view text) {
  return holds_character(text, is_invisible_character);
}

bool holds_control_character(std::string_view text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // These values never occur inside a longer character, so raw bytes can be tested. 0x80 to 0x9F
    // can: "Ä" is C3 84, hence the decoding search below.
    if (byte < 0x20 || byte == 0x7F) return true;
  }
  return holds_character(text, [](char32_t code) { return code >= 0x80 && code <= 0x9F; });
}

bool is_letter_or_digit(char32_t code) {
  if (code < 0x80) {
    return (code >= U'a' && code <= U'z') || (code >= U'A' && code <= U'Z') ||
           (code >= U'0' && code <= U'9');
  }
  // Controls, marks, punctuation, symbols and spaces.
  static constexpr range none[] = {
      {0x0080, 0x00A9},    {0x00AB, 0x00B4}, {0x00B6, 0x00B9}, {0x00BB, 0x00BF}, {0x00D7, 0x00D7},
      {0x00F7, 0x00F7},    {0x02C2, 0x02C5}, {0x02D2, 0x02DF}, {0x02E5, 0x02EB}, {0x02ED, 0x02ED},
      {0x02EF, 0x036F},    {0x037E, 0x037E}, {0x0384, 0x0385}, {0x0387, 0x0387}, {0x055A, 0x055F},
      {0x0589, 0x058A},    {0x05BE, 0x05BE}, {0x05C0, 0x05C0}, {0x05C3, 0x05C3}, {0x05C6, 0x05C6},
      {0x05F3, 0x05F4},    {0x0600, 0x060F}, {0x061B, 0x061F}, {0x066A, 0x066D}, {0x06D4, 0x06D4},
      {0x0964, 0x0965},    {0x0E3F, 0x0E3F}, {0x0E4F, 0x0E4F}, {0x0E5A, 0x0E5B}, {0x10FB, 0x10FB},
      {0x1360, 0x1368},    {0x1680, 0x1680}, {0x169B, 0x169C}, {0x16EB, 0x16ED}, {0x180E, 0x180E},
      {0x2000, 0x2BFF},    {0x2E00, 0x2E7F}, {0x3000, 0x3004}, {0x3008, 0x3020}, {0x3030, 0x3030},
      {0x303D, 0x303F},    {0xD800, 0xF8FF}, {0xFE00, 0xFE6F}, {0xFEFF, 0xFEFF}, {0xFF01, 0xFF0F},
      {0xFF1A, 0xFF20},    {0xFF3B, 0xFF40}, {0xFF5B, 0xFF65}, {0xFFE0, 0xFFFF}, {0x1F000, 0x1FBFF},
      {0xE0000, 0x10FFFF},
  };
  return !in_ranges(code, none);
}

bool holds_blank(std::string_view text) {
  // A byte that is no character is no blank.
  return holds_character(text, [](char32_t code) {
    return code == U' ' || code == U'\t' || code == 0x00A0 || code == 0x1680 ||
           (code >= 0x2000 && code <= 0x200A) || code == 0x2028 || code == 0x2029 ||
           code == 0x202F || code == 0x205F || code == 0x3000;
  });
}

// Empty input is valid; a character cut off at the end is not.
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
    // A continuation byte cannot begin a character. For "a" E2 82 the loop passes "a", finds E2
    // cut and returns 1. Bytes that are invalid whatever follows are not held back but counted in
    // the length.
    if ((byte & 0xC0u) == 0x80u) continue;
    if (decode_at(bytes, at).cut) return at;
  }
  return bytes.size();
}

void append_utf8(std::string& out, char32_t code) {
  // Replaced before the length is chosen, so that U+FFFD takes the three-byte branch as EF BF BD.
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
  // Enough for any input: no byte yields more than one unit, and four-byte characters yield two.
  wide.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const decoded c = decode_at(bytes, i);
    const char32_t code = c.length == 0 ? replacement : c.code;
    i += c.length == 0 ? 1 : c.length;
    if (code >= 0x10000) {
      // U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give D83D and its lower ten,
      // 0x200, give DE00.
      wide += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      wide += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      wide += static_cast<char16_t>(code);
    }
  }
  return wide;
}

void utf16_decoder::feed(char16_t unit, std::string& out) {
  // Zero can mean "none waiting" because it is no surrogate.
  if (high_ != 0) {
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      append_utf8(out, 0x10000 + ((char32_t{high_} - 0xD800) << 10) + (char32_t{unit} - 0xDC00));
      high_ = 0;
      return;
    }
    // The waiting half is given up, but the current unit is still handled below, as it may open a
    // pair itself: D83D D83D DE00 becomes U+FFFD, then U+1F600.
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
  // Cleared so that a second finish adds nothing and the decoder can be fed afresh.
  high_ = 0;
}

}  // namespace teamgen::platform
