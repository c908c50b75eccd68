#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8, the program's one encoding inside, and UTF-16, what Windows' wide
// calls and editors' "Unicode" files speak.
namespace teamgen::platform {

// True when `bytes` are valid UTF-8 as it is defined: a lead byte and as many
// continuation bytes (10xxxxxx) as it announces, no longer form than the
// character needs, no surrogate (U+D800 to U+DFFF) and nothing above U+10FFFF.
bool is_utf8(std::string_view bytes);

// How many bytes the whole, valid UTF-8 character at the start of `text` has
// (1 to 4, by the rules of is_utf8), or 0 when none starts there.
std::size_t utf8_character_length(std::string_view text);

// How many leading bytes of `bytes` remain once a character that the bytes
// begin but do not finish (at most three bytes at their end) is left off.
std::size_t utf8_whole_length(std::string_view bytes);

// True when `text` holds a blank: a space or a tab, or, as UTF-8, one of
// the other spaces of Unicode that an editor or a web page may slip into
// pasted text (U+00A0, U+1680, U+2000 to U+200A, U+202F, U+205F and
// U+3000), and the line and paragraph separators (U+2028, U+2029). The
// zero-width space and U+FEFF are no blank but invisible characters
// (holds_format_character). Bytes that are not UTF-8 are no blank.
bool holds_blank(std::string_view text);

// The code of the whole, valid UTF-8 character at the start of `text` and
// its length in bytes; length 0 when none starts there.
struct utf8_character {
  char32_t code = 0;
  std::size_t length = 0;
};
utf8_character utf8_character_at(std::string_view text);

// True for Unicode's format characters (general category Cf): invisible,
// and some of them change the direction in which the text around them is
// shown (U+00AD, U+0600 to U+0605, U+061C, U+06DD, U+070F, U+180E, U+200B to
// U+200F, U+202A to U+202E, U+2060 to U+2064, U+2066 to U+206F, U+FEFF,
// U+FFF9 to U+FFFB, and the few beyond U+FFFF).
bool is_format_character(char32_t code);

// True when `text`, as UTF-8, holds a format character.
bool holds_format_character(std::string_view text);

// True for a character that shows nothing: a format character, or one of
// those that are not but are drawn as nothing all the same (the combining
// grapheme joiner U+034F, the variation selectors U+FE00 to U+FE0F and
// U+E0100 to U+E01EF, the Hangul fillers U+115F, U+1160, U+3164, U+FFA0,
// the Khmer vowels U+17B4 and U+17B5, the Mongolian selectors U+180B to
// U+180F).
bool is_invisible_character(char32_t code);

// True when `text`, as UTF-8, holds a character that shows nothing.
bool holds_invisible_character(std::string_view text);

// True when `text` holds a control character: a byte below 0x20, DEL, or,
// as UTF-8, one of U+0080 to U+009F (NEL among them).
bool holds_control_character(std::string_view text);

// True for a letter or a digit of any script. Told without Unicode's whole
// table: every character counts but the controls, the marks, punctuation,
// symbols and spaces of the blocks that hold little else (Latin-1's, the
// general punctuation to the miscellaneous symbols and arrows, CJK's
// punctuation, the full-width forms' punctuation, private use, emoji and the
// like), which leaves a few symbols of other blocks counted as letters.
bool is_letter_or_digit(char32_t code);

// Appends `code` in UTF-8; a surrogate or a code above U+10FFFF becomes U+FFFD.
void append_utf8(std::string& out, char32_t code);

// The UTF-8 text of `bytes`, in which every byte that is not part of a valid
// character stands for U+FFFD, in UTF-16.
std::u16string utf16_of_utf8(std::string_view bytes);

// Decodes UTF-16 one code unit at a time, as it arrives, into UTF-8: a pair
// of surrogates split between two reads is still one character; a surrogate
// without its partner becomes U+FFFD.
class utf16_decoder {
 public:
  void feed(char16_t unit, std::string& out);
  // The input ended: a high surrogate left waiting becomes U+FFFD.
  void finish(std::string& out);

 private:
  char16_t high_ = 0;
};

}  // namespace teamgen::platform
