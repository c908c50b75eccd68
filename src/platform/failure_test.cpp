#include "platform/failure.h"

#include <gtest/gtest.h>

#include <string>

namespace teamgen {
namespace {

// What a message quotes is shown as it stands where it is printable UTF-8,
// and escaped byte by byte where it is not, so that no terminal is sent a
// control sequence or a broken character.
TEST(ShownText, EscapesEveryByteThatIsNoPrintableUtf8) {
  using namespace std::string_literals;
  struct shown_case {
    std::string given;
    std::string shown;
  };
  const shown_case cases[] = {
      {"names.txt", "names.txt"},
      {"C:\\mods\\names.txt", "C:\\mods\\names.txt"},  // a backslash stays
      {"\xC3\xA9toile \xD0\xA3\xF0\x9F\x9A\xA2", "\xC3\xA9toile \xD0\xA3\xF0\x9F\x9A\xA2"},
      {"Soci\xE9t\xE9", "Soci\\xE9t\\xE9"},  // ANSI
      {"\x1B[7mREV", "\\x1B[7mREV"},
      {"\x1B]0;title\a", "\\x1B]0;title\\x07"},
      {"a\0b"s, "a\\x00b"},
      {"tab\there\r\n", "tab\\x09here\\x0D\\x0A"},
      {"\x7F", "\\x7F"},
      {"\xC2\x9B", "\\xC2\\x9B"},                 // a C1 control: a terminal's CSI
      {"\xE2\x80\xAEGER", "\\xE2\\x80\\xAEGER"},  // a right-to-left override
      {"\xEF\xBB\xBFx", "\\xEF\\xBB\\xBFx"},
      {"\xC3", "\\xC3"},                    // a character cut short
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},  // a surrogate
  };
  for (const shown_case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(shown_text(c.given), c.shown);
    EXPECT_EQ(in_quotes(c.given), "\"" + c.shown + "\"");
  }
}

}  // namespace
}  // namespace teamgen
