/*
 * Holds the UTF-8 and UTF-16 helpers and the character classes to fixed tables of byte strings and
 * code points. Most tests walk such a table and name the row in a trace, so that a failure tells
 * which one broke while the rest still run. Bytes are written as hex escapes, which lets broken
 * sequences stand beside whole ones. The classes are tried mainly at the edges of their ranges,
 * where an off-by-one would show.
 */
#include "platform/unicode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace teamgen::platform {
namespace {

TEST(IsUtf8, TakesUtf8AndRefusesEveryBrokenForm) {
  struct text_case {
    const char* what;
    std::string bytes;
    bool whole;
  };
  // The overlong forms C0 AF and E0 80 AF would both decode to 2F, a slash, ED A0 80 to U+D800 and
  // F4 90 80 80 to U+110000, one past the highest character. "A\x80" and "B" are two literals
  // because a hex escape takes all hex digits after it: \x80B would be one number too large for a
  // char.
  const text_case cases[] = {
      {"nothing", "", true},
      {"ASCII", "GER", true},
      {"two bytes and one", "\xC3\x84G", true},
      {"three bytes", "\xE2\x82\xAC", true},
      {"four bytes", "\xF0\x9F\x98\x80", true},
      {"the highest character", "\xF4\x8F\xBF\xBF", true},
      {"a character cut after its lead byte", "AB\xC3", false},
      {"a character cut after two of three bytes", "A\xE2\x82", false},
      {"a lone continuation byte",
       "A\x80"
       "B",
       false},
      {"a lead byte before ASCII", "\xC3G", false},
      {"Latin-1", "\xE4\xF6\xFC", false},
      {"an overlong slash", "\xC0\xAF", false},
      {"an overlong form of three bytes", "\xE0\x80\xAF", false},
      {"a surrogate", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"a byte that never stands in UTF-8", "\xFF", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(is_utf8(c.bytes), c.whole);
  }
}

TEST(HoldsBlank, FindsEachBlankAnywhereAndNothingElse) {
  struct blank_case {
    const char* what;
    std::string text;
    bool blank;
  };
  // E2 80 80 to E2 80 8A are U+2000 to U+200A, and the next code, U+200B, is no blank. The line
  // feed is none either, though U+2028 and U+2029 are: holds_control_character() finds it instead.
  // A0 counts only after its lead byte C2.
  const blank_case cases[] = {
      {"a tag", "GER", false},
      {"nothing", "", false},
      {"a leading space", " GE", true},
      {"a space inside", "G E", true},
      {"a trailing space", "GE ", true},
      {"a tab", "G\tE", true},
      {"a no-break space", "G\xC2\xA0", true},
      {"the ogham space mark", "\xE1\x9A\x80G", true},
      {"the en quad, first of the spaces", "G\xE2\x80\x80", true},
      {"the hair space, last of them", "G\xE2\x80\x8A", true},
      {"the zero-width space, an invisible character", "G\xE2\x80\x8B", false},
      {"the zero-width non-joiner", "G\xE2\x80\x8C", false},
      {"the narrow no-break space", "\xE2\x80\xAFGE", true},
      {"the medium mathematical space", "\xE2\x81\x9FGE", true},
      {"the ideographic space", "G\xE3\x80\x80", true},
      {"a byte-order mark, an invisible character", "\xEF\xBB\xBFGE", false},
      {"an accented letter", "\xC3\x84GE", false},
      {"a no-break space's second byte alone",
       "G\xA0"
       "E",
       false},
      {"a line feed", "G\nE", false},
      {"the line separator", "G\xE2\x80\xA8", true},
      {"the paragraph separator", "\xE2\x80\xA9GE", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(holds_blank(c.text), c.blank);
  }
}

// The length is in bytes, and 0 stands for both an empty text and a broken start.
// matches_wildcards() steps through a name by this length and takes 0 as 1, so that a stray byte
// cannot stop it.
TEST(Utf8CharacterLength, CountsOnlyAWholeValidCharacterAtTheStart) {
  struct length_case {
    std::string bytes;
    std::size_t length;
  };
  const length_case cases[] = {
      {"", 0},
      {"a Name", 1},
      {"\xC3\xA4 Name", 2},         // a UTF-8 letter
      {"\xE2\x80\x94Name", 3},      // an em dash
      {"\xF0\x9F\x98\x80Name", 4},  // an emoji
      {"\xE4 Name", 0},             // an ANSI letter
      {"\xC0\x80Name", 0},          // an overlong form
      {"\xED\xA0\x80Name", 0},      // a surrogate
      {"\xE2\x82", 0},              // cut short
  };
  for (const length_case& c : cases) {
    // The rows have no name, so the bytes themselves mark the failing one.
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(utf8_character_length(c.bytes), c.length);
  }
}

TEST(Utf8WholeLength, LeavesOffOnlyACharacterThatTheBytesBeginAndDoNotFinish) {
  struct cut_case {
    const char* what;
    std::string bytes;
    // The bytes at the front that need not wait for more: for "G\xE2\x82" it is 1, as E2 82 may
    // still become a character.
    std::size_t whole;
  };
  // After ED a valid second byte is at most 9F, and after E0 at least A0. So ED A0 and E0 80 are
  // broken already and count as whole, where E2 82 is held back.
  const cut_case cases[] = {
      {"whole characters", "G\xC3\x84\xE2\x82\xAC", 6},
      {"a lead byte of two", "GE\xC3", 2},
      {"two of three bytes", "G\xE2\x82", 1},
      {"three of four bytes", "G\xF0\x9F\x98", 1},
      {"nothing but a lead byte", "\xF0", 0},
      // No character could come of these, so nothing waits for more bytes.
      {"Latin-1", "\xE4\xF6\xFC", 3},
      {"the start of a surrogate", "G\xED\xA0", 3},
      {"the start of an overlong form", "G\xE0\x80", 3},
      {"a lone continuation byte", "G\x80", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(utf8_whole_length(c.bytes), c.whole);
  }
}

TEST(Utf16OfUtf8, ConvertsEveryCharacterAndReplacesEveryBrokenByte) {
  EXPECT_EQ(utf16_of_utf8("n\xC3\xA4mes \xE2\x82\xAC"), u"n\u00E4mes \u20AC");
  // U+1F600 lies above U+FFFF and becomes two units, D83D and DE00.
  EXPECT_EQ(utf16_of_utf8("\xF0\x9F\x98\x80"), u"\U0001F600");
  // Each broken byte gives its own U+FFFD: one for E4, which B does not continue, and three for
  // the surrogate's ED A0 80, not one for the sequence.
  EXPECT_EQ(utf16_of_utf8("A\xE4"
                          "B\xED\xA0\x80"),
            u"A\uFFFDB\uFFFD\uFFFD\uFFFD");
}

TEST(Utf16Decoder, JoinsASplitPairAndReplacesALoneSurrogate) {
  struct unit_case {
    const char* what;
    std::u16string units;
    std::string utf8;
  };
  // The letter after D83D stands in its own literal, or the escape would read on as D83DA. The
  // letter must come out after the U+FFFD, not be swallowed with the lone surrogate.
  const unit_case cases[] = {
      {"Basic Multilingual Plane", u"G\u00C4\u20AC", "G\xC3\x84\xE2\x82\xAC"},
      {"a surrogate pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
      {"a high surrogate before a letter",
       u"\xD83D"
       u"A",
       "\xEF\xBF\xBD"
       "A"},
      {"a low surrogate alone", u"A\xDE00", "A\xEF\xBF\xBD"},
      {"a high surrogate at the end", u"A\xD83D", "A\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new decoder for each row, so that no surrogate left from one row can join the next.
    utf16_decoder decoder;
    std::string out;
    // One unit at a time, as the reads may deliver them.
    for (const char16_t unit : c.units) decoder.feed(unit, out);
    // A high surrogate can be judged only by what follows it, so the end has to be told: the last
    // row gets its U+FFFD by this.
    decoder.finish(out);
    EXPECT_EQ(out, c.utf8);
  }
}

// The format characters: invisible, some of them turning the text around.
TEST(FormatCharacters, AreToldFromEveryOtherCharacter) {
  // 202A and 202E, 2060 and 2064, and 2066 and 2069 are ends of ranges. The codes refused below
  // lie close by: 2065 in the gap between two ranges, 202F just after one, 00AC and 00AE on either
  // side of 00AD.
  for (char32_t code : {0x00ADu, 0x061Cu, 0x200Bu, 0x200Eu, 0x200Fu, 0x202Au, 0x202Eu, 0x2060u,
                        0x2064u, 0x2066u, 0x2069u, 0xFEFFu, 0xE0001u}) {
    // The cast prints the code as a number; C++20 deletes the output of a char32_t to a char
    // stream.
    EXPECT_TRUE(is_format_character(code)) << std::hex << static_cast<std::uint32_t>(code);
  }
  for (char32_t code :
       {0x0041u, 0x00A0u, 0x00ACu, 0x00AEu, 0x2010u, 0x2065u, 0x202Fu, 0xFFFDu, 0x1F6A2u}) {
    EXPECT_FALSE(is_format_character(code)) << std::hex << static_cast<std::uint32_t>(code);
  }
  // E2 80 8E is U+200E, and C2 AD is U+00AD.
  EXPECT_TRUE(holds_format_character("GE\xE2\x80\x8E"));
  EXPECT_TRUE(holds_format_character("\xC2\xAD"));
  EXPECT_FALSE(holds_format_character("GER\xC2\xA0\xE9"));  // a blank, an ANSI byte
}

// What shows nothing: the format characters, and the few others drawn as nothing.
TEST(InvisibleCharacters, AreTheFormatCharactersAndThoseDrawnAsNothing) {
  for (char32_t code : {0x00ADu, 0x202Eu, 0xFEFFu, 0x034Fu, 0x115Fu, 0x1160u, 0x17B4u, 0x180Bu,
                        0x3164u, 0xFE00u, 0xFE0Fu, 0xFFA0u, 0xE0100u, 0xE01EFu}) {
    EXPECT_TRUE(is_invisible_character(code)) << std::hex << static_cast<std::uint32_t>(code);
  }
  // FE10 and E01F0 are one past the variation selectors FE00 to FE0F and E0100 to E01EF. U+0300 is
  // a combining mark, but one that is drawn.
  for (char32_t code : {0x0041u, 0x00A0u, 0x0300u, 0x034Eu, 0x1161u, 0x17B6u, 0x3165u, 0xFE10u,
                        0xFFA1u, 0xE01F0u}) {
    EXPECT_FALSE(is_invisible_character(code)) << std::hex << static_cast<std::uint32_t>(code);
  }
  // EF B8 8F is U+FE0F, which is invisible without being a format character.
  EXPECT_TRUE(holds_invisible_character("GE\xEF\xB8\x8F"));
  EXPECT_FALSE(holds_invisible_character("G\xC3\xA9R"));
}

TEST(ControlCharacters, AreThoseOfBothRangesAndDel) {
  // The length 3 is needed: built from the literal alone, the view would end at the NUL and hold
  // just "G". C2 80 and C2 9F are the ends of the second range, U+0080 to U+009F.
  const std::string_view controls[] = {
      "G\nR", std::string_view("G\0R", 3), "GE\x7F", "\xC2\x80GE", "G\xC2\x85", "\xC2\x9FG"};
  for (std::string_view text : controls) {
    EXPECT_TRUE(holds_control_character(text)) << ::testing::PrintToString(std::string(text));
  }
  // A no-break space, an accented letter, an ANSI byte: no control character.
  for (std::string_view text : {"G\xC2\xA0R", "G\xC3\xA9R", "GE\x85"}) {
    // The 85 here has no C2 before it, so it is not the U+0085 found above.
    EXPECT_FALSE(holds_control_character(text)) << ::testing::PrintToString(std::string(text));
  }
}

// Letters and digits of any script, and not the separators a names file may
// put after a code.
TEST(LetterOrDigit, TakesEveryScriptAndNoPunctuationSymbolOrSpace) {
  // U+FF11 and U+0661 are digits outside ASCII.
  for (char32_t code :
       {U'a', U'Z', U'7', U'\u00E9', U'\u00DF', U'\u0423', U'\u03A9', U'\u05D0', U'\u0627',
        U'\u0915', U'\u0E01', U'\u4EAC', U'\u3042', U'\uAC00', U'\uFF11', U'\u0661', U'\u00AA'}) {
    EXPECT_TRUE(is_letter_or_digit(code)) << std::hex << static_cast<std::uint32_t>(code);
  }
  // U+0301 is a combining accent: a letter written as base and accent passes by its base alone.
  for (char32_t code :
       {U' ', U'-', U'_', U';', U'\u00A0', U'\u00B7', U'\u00D7', U'\u2013', U'\u2014', U'\u2022',
        U'\u20AC', U'\u3000', U'\u3001', U'\uFF0C', U'\U0001F6A2', U'\u0301', U'\u0085'}) {
    EXPECT_FALSE(is_letter_or_digit(code)) << std::hex << static_cast<std::uint32_t>(code);
  }
}

}  // namespace
}  // namespace teamgen::platform
