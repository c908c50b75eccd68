#include "dialogue/hold_window.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/dialogue_texts.h"

namespace teamgen {
namespace {

// A console's output: what is written reaches the screen when it is flushed.
class screen_buffer : public std::stringbuf {
 public:
  std::string on_screen;

 protected:
  // std::flush arrives here; 0 reports success, while -1 would set badbit on the stream.
  int sync() override {
    on_screen = str();
    return 0;
  }
};

// Points at the running case's local buffer, so it must be set again before each hold.
screen_buffer* screen = nullptr;
std::vector<std::string> screens_at_waits;  // what the screen showed at each wait

void record_wait() { screens_at_waits.push_back(screen->on_screen); }

TEST(HoldWindow, HoldsOnlyAConsoleOfItsOwnThatIsBothInputAndOutput) {
  struct console_case {
    const char* name;
    platform::console_attachment console;
    bool closes_with_program;
  };
  const console_case cases[] = {
      {"started from Explorer", {true, true, 1}, true},
      {"typed into a console's shell", {true, true, 2}, false},
      {"a console shared by a batch file and the shell", {true, true, 3}, false},
      {"input piped in, on a console of its own", {false, true, 1}, false},
      {"output sent to a file, on a console of its own", {true, false, 1}, false},
      {"both redirected", {false, false, 1}, false},
      {"no count of the console's processes (a terminal, or a failed count)",
       {true, true, 0},
       false},
  };
  for (const console_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(window_closes_with_program(c.console), c.closes_with_program);
  }
}

TEST(HoldWindow, WaitsAfterThePromptIsOnTheScreenOnlyWhenTheWindowIsTheProgramsAlone) {
  // The console as the closing message leaves it.
  const std::string last_line = dialogue_texts::closing("GER");
  const std::string held = last_line + "\nPress Enter to close this window.";
  struct holding_case {
    const char* name;
    bool alone;
    std::string written;
    std::vector<std::string> screens_at_waits;
  };
  const holding_case cases[] = {
      {"a console shared with its starter, or none", false, last_line, {}},
      {"a console of its own", true, held, {held}},
  };
  for (const holding_case& c : cases) {
    SCOPED_TRACE(c.name);
    screen_buffer buffer;
    screen = &buffer;
    screens_at_waits.clear();
    std::ostream out(&buffer);
    // Nothing is flushed here, so text on the screen can only come from the flush in hold_window.
    out << last_line;
    hold_window(c.alone, out, record_wait);
    EXPECT_EQ(buffer.str(), c.written);
    EXPECT_EQ(screens_at_waits, c.screens_at_waits);
  }
}

}  // namespace
}  // namespace teamgen
