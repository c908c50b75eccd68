// The golden run: one whole session of the program, seeded, whose console
// output and team file are kept in tests/golden/ and compared byte for byte.
// Its answers meet every one of the dialogue's prompts, refusals and
// messages, so those files hold the program's own words, each written out
// once; every other test takes them from the library. A change of a word,
// a line end or a draw fails here: a deliberate one is made by running the
// session again (tools/update-golden) and reviewing the new files.
//
//   tests/golden/names.txt            the names file
//   tests/golden/unicode.txt          a names file saved as UTF-16, refused
//   tests/golden/split.txt, control.txt, old-mac.txt
//                                     names files refused for a name with ";",
//                                     one with a control character, CR-alone lines
//   tests/golden/old-teams_GER.csv    an old team file, refused as the names file
//   tests/golden/session-input.txt    what is typed
//   tests/golden/session-output.txt   the console, as written to standard output
//   tests/golden/teams_GER.csv        the team file
#include <gtest/gtest.h>

#include <string>

#include "launch_teamgen.h"
#include "testing/text.h"

#ifndef TEAMGEN_DISCUSSION_URL
#define TEAMGEN_DISCUSSION_URL "https://forum.example.org/teamgen"
#endif

namespace teamgen_e2e {
namespace {

using teamgen::golden_file;

// The session's console with the banner's address as this build sets it
// (the files hold the address the project ships with).
std::string golden_console() {
  std::string text = golden_file("session-output.txt");
  const std::string shipped = "\nhttps://forum.example.org/teamgen\n";
  const std::size_t at = text.find(shipped);
  if (at != std::string::npos) {
    text.replace(at, shipped.size(), "\n" TEAMGEN_DISCUSSION_URL "\n");
  }
  return text;
}

TEST(Golden, ASeededSessionWritesTheConsoleAndTheTeamFileByteForByte) {
  const std::string input = golden_file("session-input.txt");
  const std::string team_file = golden_file("teams_GER.csv");
  ASSERT_FALSE(input.empty());
  ASSERT_FALSE(team_file.empty());
  scratch_folder folder;
  for (const char* name : {"names.txt", "unicode.txt", "split.txt", "control.txt", "old-mac.txt"}) {
    folder.write(name, golden_file(name));
  }
  // An old team file, which the session first names as its names file.
  folder.write("teams_GER.csv", golden_file("old-teams_GER.csv"));
  const run_result r = run_teamgen(folder, {.input = input, .arguments = {"--seed", "42"}});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, console_text(golden_console()));
  EXPECT_EQ(folder.read("teams_GER.csv"), team_file);
}

}  // namespace
}  // namespace teamgen_e2e
