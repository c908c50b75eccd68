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
  EXPECT_FALSE(path_in_code_page("AB\x82", 932).has_value());
  EXPECT_TRUE(path_in_code_page("", 65001).has_value());
}

#else

TEST(PathOfTypedName, TheBytesAreTheName) {
  for (const std::string bytes :
       {"teams_GER.csv", "n\xC3\xA4mes.txt", "teams_\xC4\xD6\xDC.csv", "teams_AB\xC3.csv"}) {
    SCOPED_TRACE(bytes);
    const auto path = path_of_typed_name(bytes);
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(path->native(), bytes);
  }
}

#endif

}  // namespace
}  // namespace teamgen
