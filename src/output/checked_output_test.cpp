#include "output/checked_output.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>

#include "platform/failure.h"
#include "testing/consoles.h"

namespace teamgen {
namespace {

TEST(CheckedOutput, PutsOutWhatIsWritten) {
  holding_buffer buffer;
  std::ostream out(&buffer);
  checked_output checked(out, "to standard output");
  checked.write("one ");
  checked.put_out("two\n");
  EXPECT_EQ(buffer.shown(), "one two\n");
  EXPECT_EQ(buffer.held(), 0u);
}

TEST(CheckedOutput, AFailureStopsWithTheReasonOfTheStepThatFailed) {
  struct refusal_case {
    const char* what;
    std::size_t room;
    bool buffered;
  };
  // Unbuffered, the second write fails; buffered, every write is taken and
  // the flush fails. Either way the reason reaches the flush that reports it.
  const refusal_case cases[] = {
      {"refused in the write", 4, false},
      {"refused in the flush", 4, true},
  };
  for (const refusal_case& c : cases) {
    SCOPED_TRACE(c.what);
    refusing_console device(c.room, ENOSPC, c.buffered);
    std::ostream out(&device);
    checked_output checked(out, "team file \"teams_GER.csv\"");
    checked.write("1234");
    checked.write("5678");
    errno = 0;  // as another call between the write and the flush may leave it
    try {
      checked.flush();
      ADD_FAILURE() << "no stop";
    } catch (const failure& stop) {
      EXPECT_EQ(std::string(stop.what()),
                std::string("cannot write team file \"teams_GER.csv\": ") + std::strerror(ENOSPC));
    }
  }
}

}  // namespace
}  // namespace teamgen
