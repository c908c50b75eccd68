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

// True when `text` holds a blank: a space, a tab, or in UTF-8 one of the
// Unicode spaces that show as a gap or as nothing (U+00A0 no-break space,
// U+1680, U+2000 to U+200B, U+202F, U+205F, U+3000, U+FEFF). No game
// country's tag has one, and it is easily pasted unseen.
bool holds_blank(std::string_view text);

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
