#include "dialogue/hold_window.h"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>

namespace teamgen {
namespace {

std::string rest_of(std::istream& in) {
  in.clear();
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(HoldWindow, WaitsForOneLineOnlyWhenTheWindowIsTheProgramsAlone) {
  struct holding_case {
    const char* name;
    bool alone;
    std::string input;
    bool input_ended_before;  // the run stopped because its input ended
    std::string written;
    std::string left_unread;
  };
  const std::string prompt = "\nPress Enter to close this window.";
  const holding_case cases[] = {
      {"a console shared with its starter", false, "more\nlines\n", false, "", "more\nlines\n"},
      {"a shared console after the input ended", false, "", true, "", ""},
      {"alone: one line read", true, "\nnext\n", false, prompt, "next\n"},
      {"alone: a line with text is read whole", true, "close it\r\nnext\n", false, prompt,
       "next\n"},
      {"alone: the input ends", true, "", false, prompt, ""},
      {"alone: a last line without a line end", true, "last", false, prompt, ""},
      {"alone: the run stopped at the end of the input", true, "", true, prompt, ""},
  };
  for (const holding_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.input);
    if (c.input_ended_before) in.setstate(std::ios::eofbit | std::ios::failbit);
    std::ostringstream out;
    hold_window(c.alone, in, out);
    EXPECT_EQ(out.str(), c.written);
    EXPECT_EQ(rest_of(in), c.left_unread);
  }
}

}  // namespace
}  // namespace teamgen
