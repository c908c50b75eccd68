// End-to-end tests of the command line: --help, --version, --seed N and the
// usage errors, run as the built program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue/words.h"
#include "intake/rules.h"
#include "launch_teamgen.h"
#include "testing/text.h"

namespace teamgen_e2e {
namespace {

using teamgen::source_file;

// The version CMakeLists.txt gives the project.
std::string project_version() {
  // Takes the text between the marker and the next blank or closing bracket: "project(teamgen
  // VERSION 1.2.0 LANGUAGES CXX)" would give "1.2.0". If the marker is not found, the bracketed
  // text returned instead makes the --version case fail with a readable reason.
  const std::string cmake = source_file("CMakeLists.txt");
  const std::string before = "project(teamgen VERSION ";
  const std::size_t start = cmake.find(before);
  if (start == std::string::npos) return "(no project version in CMakeLists.txt)";
  const std::size_t from = start + before.size();
  return cmake.substr(from, cmake.find_first_of(" )", from) - from);
}

// Answers for 50 teams, five of every category.
const std::string fifty_teams = "ger\nnames.txt\n5 5 5 5 5 5 5 5 5 5\n100\n";

TEST(Options, HelpAndVersionAnswerAtOnceWithoutTheDialogue) {
  struct option_case {
    // The option that is to be answered stands last: the loop uses the last argument as its trace
    // label and to tell --version from the help cases.
    std::vector<std::string> arguments;
    std::string starts;
  };
  std::vector<option_case> cases = {
      {{"--help"}, "Usage: teamgen [--seed N]\n       teamgen --tag T[,T...]"},
      {{"-h"}, "Usage: teamgen [--seed N]\n       teamgen --tag T[,T...]"},
      {{"--seed", "5", "--help"}, "Usage: teamgen [--seed N]\n"},
      {{"--version"}, "teamgen " + project_version() + "\n"},
  };
  // "/?" asks for help only in the Windows program; elsewhere the same argument is expected to be
  // refused, as the error cases of the wrong command lines check.
  if (testing_windows_program()) cases.push_back({{"/?"}, "Usage: teamgen [--seed N]\n"});
  for (const option_case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    scratch_folder folder;
    folder.write("names.txt", source_file("examples/names.txt"));
    // With answers waiting: none of them is read.
    const run_result r = run_teamgen(folder, {.input = fifty_teams, .arguments = c.arguments});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out.starts_with(console_text(c.starts))) << r.out;
    EXPECT_EQ(r.out.find(console_text(teamgen::banner_text())), std::string::npos);
    // The one entry is names.txt, so no team file was made.
    EXPECT_EQ(folder.entries(), 1u);
    if (c.arguments.back() == "--version") {
      // Version output must match in full, since the prefix check above would let extra text after
      // the number pass.
      EXPECT_EQ(r.out, console_text(c.starts));
    } else {
      EXPECT_NE(r.out.find(console_text("Exit status: 0 when the team file is written, 1 when")),
                std::string::npos);
    }
  }
}

TEST(Options, HelpThatCannotBeWrittenIsAFailure) {
  scratch_folder folder;
  // Every write to the Linux device /dev/full fails with "no space left", so the help text is lost
  // and status 0 would be a false success.
  const run_result r = run_teamgen(folder, {.arguments = {"--help"}, .stdout_path = "/dev/full"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.err,
            console_text("teamgen: cannot write to standard output: No space left on device\n"));
}

TEST(Options, AWrongCommandLineSaysWhatAndExitsWithStatusTwo) {
  struct error_case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // The rule book's words, without the program's name before them.
  const std::string seed_refusal =
      teamgen::console_message({.kind = teamgen::refusal_kind::unusable_seed});
  const std::string bad_seed = seed_refusal.substr(seed_refusal.find(": ") + 2);
  std::vector<error_case> cases = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--help", "-x"}, "unknown option '-x'"},
      // A lone file that exists is a names file dropped on the program.
      {{"missing.txt"}, "unexpected argument 'missing.txt'"},
      {{"names.txt", "names.txt"}, "unexpected argument 'names.txt'"},
      {{""}, "unexpected argument ''"},
      {{"--seed"}, bad_seed},
      {{"--seed", "-1"}, bad_seed},
      {{"--seed", "18446744073709551616"}, bad_seed},
      {{"--seed=12x"}, bad_seed},
      {{"--seed", "1", "--seed=1"}, "--seed given more than once"},
  };
  if (!testing_windows_program()) cases.push_back({{"/?"}, "unexpected argument '/?'"});
  for (const error_case& c : cases) {
    SCOPED_TRACE(c.message);
    scratch_folder folder;
    folder.write("names.txt", source_file("examples/names.txt"));
    const run_result r = run_teamgen(folder, {.input = fifty_teams, .arguments = c.arguments});
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, console_text("teamgen: " + c.message +
                                  "\nTry 'teamgen --help' for more information.\n"));
    EXPECT_EQ(folder.entries(), 1u) << "no team file";
  }
}

struct seeded_run {
  run_result result;
  std::string team_file;
};

// With this_build set, the run uses this build's own program even when the Windows program is
// under test, which lets one test compare the two.
seeded_run run_with(const std::vector<std::string>& arguments, bool this_build = false) {
  scratch_folder folder;
  folder.write("names.txt", source_file("examples/names.txt"));
  // Members in a braced initializer are evaluated from left to right, so the program has finished
  // before its team file is read. The tag is typed as "ger", but the file name carries it in
  // capitals.
  seeded_run run{
      run_teamgen(folder, {.input = fifty_teams, .arguments = arguments, .this_build = this_build}),
      folder.read("teams_GER.csv")};
  EXPECT_EQ(run.result.exit_status, 0);
  EXPECT_EQ(run.result.err, "");
  return run;
}

TEST(Options, OneSeedGivesTheSameTeamFileByteForByte) {
  // Both spellings of the option, with a blank and with "=", must give the same seed.
  const seeded_run first = run_with({"--seed", "42"});
  const seeded_run again = run_with({"--seed=42"});
  const seeded_run other = run_with({"--seed", "43"});
  const seeded_run clock = run_with({});
  // A header and 50 rows, each ended by CR LF.
  EXPECT_EQ(teamgen::occurrences(first.team_file, "\r\n"), 51u);
  // The first ID is 100 and there are 10 times 5 teams, so the last row has ID 100 + 49 = 149. The
  // leading line end ties the match to the start of a row.
  EXPECT_NE(first.team_file.find("\r\n149;Admiral Okonkwo;;"), std::string::npos);

  EXPECT_EQ(again.team_file, first.team_file);
  EXPECT_NE(other.team_file, first.team_file);
  EXPECT_NE(clock.team_file, first.team_file);
  // The same dialogue as a run that draws from the clock.
  EXPECT_EQ(first.result.out, clock.result.out);
  EXPECT_EQ(again.result.out, clock.result.out);
}

// The Windows program and the Linux one make the same draws from one seed:
// the same team file, byte for byte, and the same console text but for the
// Windows line ends.
TEST(Options, OneSeedGivesTheSameTeamFileOnWindowsAndLinux) {
  // Without the Windows program both runs would use the same build and the comparison would prove
  // nothing.
  if (!testing_windows_program()) GTEST_SKIP() << "compares the Windows program with this build's";
  // The outer seeds are the least and the greatest unsigned 64-bit values, where a difference in
  // number handling would show.
  for (const char* seed : {"0", "42", "18446744073709551615"}) {
    SCOPED_TRACE(seed);
    const seeded_run windows = run_with({"--seed", seed});
    const seeded_run linux_run = run_with({"--seed", seed}, true);
    // Team files are compared raw, as their rows end in CR LF on both systems; only the console
    // text needs its line ends converted.
    EXPECT_EQ(windows.team_file, linux_run.team_file);
    EXPECT_EQ(windows.result.out, console_text(linux_run.result.out));
  }
}

}  // namespace
}  // namespace teamgen_e2e
