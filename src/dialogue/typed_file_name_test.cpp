/*
 * Checks how typed bytes become a path and which bytes count as whole text. The tests depend on
 * the platform: on Windows they call path_in_code_page with fixed code pages, so the console's own
 * setting plays no part; elsewhere they check that path_of_typed_name keeps the bytes and that
 * is_whole_text accepts nothing but well-formed UTF-8 among its cases.
 */
#include "dialogue/typed_file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace teamgen {
namespace {

#ifdef _WIN32

TEST(PathInCodePage, ReadsTheBytesInTheCodePageTheyWereTypedIn) {
  struct name_case {
    const char* what;
    unsigned code_page;
    std::string bytes;
    std::wstring name;
  };
  // The second and third case spell the same name with different bytes: capital A umlaut is 0x8E
  // in code page 850 and 0xC4 in 1252.
  const name_case cases[] = {
      {"ASCII", 850, "teams_GER.csv", L"teams_GER.csv"},
      {"console of Western Europe", 850, "teams_\x8E\x99\x9A.csv", L"teams_\u00C4\u00D6\u00DC.csv"},
      {"ANSI of Western Europe", 1252, "teams_\xC4\xD6\xDC.csv", L"teams_\u00C4\u00D6\u00DC.csv"},
      {"UTF-8", 65001, "n\xC3\xA4mes.txt", L"n\u00E4mes.txt"},
      {"Shift JIS", 932, "\x96\xBC\x91\x4F.txt", L"\u540D\u524D.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto path = path_in_code_page(c.bytes, c.code_page);
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(path->wstring(), c.name);
  }
}

TEST(PathInCodePage, BytesThatAreNoTextThereNameNoFile) {
  // A three-byte tag can cut a character of several bytes in two.
  EXPECT_FALSE(path_in_code_page("AB\xC3", 65001).has_value());
  EXPECT_FALSE(path_in_code_page("teams_AB\xC3.csv", 65001).has_value());
  // In code page 932 the byte 0x82 opens a character of two bytes, and its second byte is absent.
  EXPECT_FALSE(path_in_code_page("AB\x82", 932).has_value());
  // An empty name is no failure: it gives an empty path.
  EXPECT_TRUE(path_in_code_page("", 65001).has_value());
}

#else

TEST(PathOfTypedName, TheBytesAreTheName) {
  // The last two names are not valid UTF-8, yet they must come through byte for byte.
  for (const std::string bytes :
       {"teams_GER.csv", "n\xC3\xA4mes.txt", "teams_\xC4\xD6\xDC.csv", "teams_AB\xC3.csv"}) {
    SCOPED_TRACE(bytes);
    const auto path = path_of_typed_name(bytes);
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(path->native(), bytes);
  }
}

TEST(IsWholeText, TakesUtf8AndRefusesEveryBrokenForm) {
  struct text_case {
    const char* what;
    std::string bytes;
    bool whole;
  };
  // "A\x80" "B" is written in two pieces because a hex escape swallows all hex digits after it,
  // and B is one. The surrogate case decodes to U+D800 and the last four-byte case to U+110000,
  // each the first value past an allowed range.
  const text_case cases[] = {
      {"nothing", "", true},
      {"ASCII", "GER", true},
      {"two bytes and one", "\xC3\x84G", true},
      {"three bytes", "\xE2\x82\xAC", true},
      {"four bytes", "\xF0\x9F\x98\x80", true},
      {"the highest character", "\xF4\x8F\xBF\xBF", true},
      {"a character cut after its lead byte", "AB\xC3", false},
      {"a character cut after two of three bytes", "A\xE2\x82", false},
      {"a lone continuation byte", "A\x80" "B", false},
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
    EXPECT_EQ(is_whole_text(c.bytes), c.whole);
  }
}

#endif

}  // namespace
}  // namespace teamgen
