#include "check/shown_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace teamgen {
namespace {

TEST(ShownBytes, EscapesEveryControlCharacterAndTheBackslash) {
  const std::pair<std::string, std::string> cases[] = {
      {"Harwick Yard", "Harwick Yard"},
      {std::string("a\0b", 3), "a\\0b"},
      {"\t\r\n", "\\t\\r\\n"},
      {"1\x1b[31m00", "1\\x1b[31m00"},
      {"\x7f\x01\x1f", "\\x7f\\x01\\x1f"},
      {"a\\b", "a\\\\b"},
      // C1 as single bytes, and in UTF-8.
      {"\x80\x9b\x9f", "\\x80\\x9b\\x9f"},
      {"\xC2\x80\xC2\x9f", "\\xc2\\x80\\xc2\\x9f"},
      // Other text of UTF-8 stays; a byte of no character is escaped: a
      // Windows-1252 letter, a character cut short.
      {"\xC2\xA0\xC3\xA4\xE2\x82\xAC", "\xC2\xA0\xC3\xA4\xE2\x82\xAC"},
      {"Soci\xE9t\xE9 Gro\xDF", "Soci\\xe9t\\xe9 Gro\\xdf"},
      {"\xE2\x82\xAC\xE4\xA0", "\xE2\x82\xAC\\xe4\\xa0"},
  };
  for (const auto& [bytes, shown] : cases) EXPECT_EQ(shown_bytes(bytes), shown) << shown;
}

}  // namespace
}  // namespace teamgen
