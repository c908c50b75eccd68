#include "dialogue/program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/command_line.h"
#include "dialogue/words.h"
#include "intake/rules.h"
#include "output/team_file.h"
#include "platform/failure.h"
#include "testing/dialogue_texts.h"
#include "testing/memory_names_folder.h"
#include "testing/scratch_folder.h"
#include "testing/team_file_expect.h"
#include "testing/text.h"

namespace teamgen {
namespace {

const std::string closing = dialogue_texts::closing("GER");
const std::string id_prompt(first_id_prompt);

// A names folder whose files are gone after `opens` openings, as when the
// user moves the names file while the teams are made.
class vanishing_folder final : public names_folder {
 public:
  vanishing_folder(names_folder& inner, int opens) : inner_(inner), opens_left_(opens) {}
  std::unique_ptr<byte_source> open(const std::string& name) override {
    if (opens_left_ == 0) return nullptr;
    --opens_left_;
    return inner_.open(name);
  }

 private:
  names_folder& inner_;
  int opens_left_;
};

// The program run in a scratch folder as its current folder, where the team
// file is made.
class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    before_ = std::filesystem::current_path();
    std::filesystem::current_path(scratch_.path());
    names_.files["names.txt"] = "N_T First Yard\nN_T Second Yard\nA_T Air Works\n";
  }
  void TearDown() override { std::filesystem::current_path(before_); }

  int run(std::vector<std::string_view> arguments, const std::string& input, names_folder& names) {
    std::istringstream in(input);
    return run_from_command_line(arguments, in, out_, err_, names);
  }

  scratch_folder scratch_;
  std::filesystem::path before_;
  memory_names_folder names_;
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(Program, RunsTheDialogueThenTheDriverThenTheClosingMessage) {
  EXPECT_EQ(run({"--seed", "7"}, "GER\nnames.txt\n2 1 0 0 0 0 0 0 0 0\n10\n", names_), 0);
  const std::string out = out_.str();
  EXPECT_TRUE(out.ends_with(id_prompt + "\n..." + closing)) << out;
  EXPECT_EQ(err_.str(), "");
  const team_file_check file = expect_team_file(scratch_.read("teams_GER.csv"), 10);
  ASSERT_EQ(file.rows.size(), 3u);
  EXPECT_EQ(file.names(), (std::vector<std::string>{"First Yard", "Second Yard", "Air Works"}));
}

TEST_F(Program, AFailureOfGenerationIsSaidOnStandardErrorAndNotFollowedByDone) {
  // Opened once to be counted, then gone when the first row wants its name.
  vanishing_folder names(names_, 1);
  const std::string old_file = header_line({'G', 'E', 'R'}) + "1;Old Yard;;5;1936;1970;x\r\n";
  scratch_.write("teams_GER.csv", old_file);
  EXPECT_EQ(run({"--seed", "7"}, "GER\nnames.txt\n1 0 0 0 0 0 0 0 0 0\n1\n", names), 1);
  // A seeded run shows a team's dot once its row is written, so none here.
  EXPECT_TRUE(out_.str().ends_with(id_prompt + "\n")) << out_.str();
  EXPECT_EQ(err_.str(),
            "\nteamgen: names file \"names.txt\" is gone (it was removed or moved); teams_GER.csv "
            "was left as it was\n");
  // The old file stays as it was, and nothing is left beside it.
  EXPECT_EQ(scratch_.read("teams_GER.csv"), old_file);
  EXPECT_FALSE(std::filesystem::exists(scratch_.path() / "teams_GER.csv.part"));
}

TEST_F(Program, AFailureOfTheDialogueEndsTheRunBeforeAnyTeamFile) {
  EXPECT_EQ(run({}, "GER\n", names_), 1);
  EXPECT_EQ(err_.str(),
            "\nteamgen: standard input ended while waiting for the names file's name\n");
  EXPECT_FALSE(std::filesystem::exists(scratch_.path() / "teams_GER.csv"));
}

TEST_F(Program, ADroppedNamesFileIsAnsweredAndTheTeamFileWrittenInItsFolder) {
  const std::filesystem::path mods = scratch_.path() / "my mods";
  std::filesystem::create_directories(mods);
  std::ofstream(mods / "names.txt", std::ios::binary) << "N_T First Yard\nN_T Second Yard\n";
  const std::string dropped = (mods / "names.txt").string();
  disk_names_folder disk;
  // Only the tag, the counts and the first ID are typed.
  EXPECT_EQ(run({dropped}, "GER\n2 0 0 0 0 0 0 0 0 0\n10\n", disk), 0);
  const std::string out = out_.str();
  EXPECT_NE(out.find(std::string(names_file_prompt) + dropped + "\n\n\n"), std::string::npos)
      << out;
  EXPECT_TRUE(out.ends_with("\n" + team_folder_note(mods.string()) + closing)) << out;
  EXPECT_EQ(err_.str(), "");
  EXPECT_EQ(expect_team_file(scratch_.read("my mods/teams_GER.csv"), 10).names(),
            (std::vector<std::string>{"First Yard", "Second Yard"}));
  EXPECT_FALSE(std::filesystem::exists(scratch_.path() / "teams_GER.csv"));
}

// The dropped path is shown as every quoted name is: a right-to-left
// override would turn the line around, an escape would drive the terminal,
// and a byte that is no UTF-8 (a name made on a system of another encoding)
// would show as a replacement mark. Each is escaped, the rest as given.
TEST_F(Program, ADroppedFilesPathIsEchoedAndNotedWithItsUnsafeBytesEscaped) {
  struct folder_case {
    std::string name;   // the folder's name, as bytes (UTF-8 where it is text)
    std::string shown;  // as the echo and the note show it
  };
  std::vector<folder_case> cases = {
      {"mods \xE2\x80\xAEvon", "mods \\xE2\\x80\\xAEvon"},
  };
#ifndef _WIN32
  // Names that Windows cannot give a folder.
  cases.push_back({"mods \x1B[7mrev", "mods \\x1B[7mrev"});
  cases.push_back({"Soci\xE9t\xE9", "Soci\\xE9t\\xE9"});
#endif
  for (const folder_case& c : cases) {
    SCOPED_TRACE(c.shown);
    out_.str("");
    const std::filesystem::path mods =
        scratch_.path() / std::filesystem::path(std::u8string(c.name.begin(), c.name.end()));
    std::filesystem::create_directories(mods);
    std::ofstream(mods / "names.txt", std::ios::binary) << "N_T First Yard\n";
    const std::u8string whole = (mods / "names.txt").u8string();
    const std::string dropped(whole.begin(), whole.end());
    disk_names_folder disk;
    ASSERT_EQ(run({dropped}, "GER\n1 0 0 0 0 0 0 0 0 0\n10\n", disk), 0) << err_.str();
    // The path as given, with the folder's name as it is shown.
    std::string shown = dropped;
    shown.replace(shown.find(c.name), c.name.size(), c.shown);
    const std::string shown_folder = shown.substr(0, shown.rfind(c.shown) + c.shown.size());
    const std::string out = out_.str();
    EXPECT_NE(out.find(std::string(names_file_prompt) + shown + "\n"), std::string::npos) << out;
    EXPECT_TRUE(out.ends_with(
        "\nThe team file is in the folder of the file given to teamgen: " + shown_folder + closing))
        << out;
    EXPECT_EQ(out.find(c.name), std::string::npos) << out;
    EXPECT_EQ(expect_team_file(file_bytes(mods / "teams_GER.csv"), 10).names(),
              std::vector<std::string>{"First Yard"});
  }
}

TEST_F(Program, HelpVersionAndUsageErrorsRunNoDialogue) {
  struct command_case {
    std::vector<std::string_view> arguments;
    int status;
    std::string out;
    std::string err;
  };
  const command_case cases[] = {
      {{"--help"}, 0, usage_text(), ""},
      {{"--version"}, 0, version_line(), ""},
      // A lone argument that is no file is not taken for a dropped one.
      {{"missing.txt"},
       usage_error_status,
       "",
       "teamgen: unexpected argument 'missing.txt'\n" + std::string(try_help_line) + "\n"},
      {{"--seed"},
       usage_error_status,
       "",
       console_message({.kind = refusal_kind::unusable_seed}) + "\n" + std::string(try_help_line) +
           "\n"},
  };
  for (const command_case& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    out_.str("");
    err_.str("");
    EXPECT_EQ(run(c.arguments, "GER\nnames.txt\n0 0 0 0 0 0 0 0 0 0\n1\n", names_), c.status);
    EXPECT_EQ(out_.str(), c.out);
    EXPECT_EQ(err_.str(), c.err);
  }
  EXPECT_EQ(names_.opened, 0);
}

// Every value or argument that a usage error echoes is shown as in_quotes
// shows it, so that no byte of it reaches the terminal raw.
TEST_F(Program, EveryEchoOfAnArgumentIsQuotedAsEveryValueIs) {
  const std::string escape = "\x1b[7mREV";
  const std::string title = "\x1b]0;title\a";
  const auto shown = [](const std::string& value) {
    const std::string quoted = in_quotes(value);
    return quoted.substr(1, quoted.size() - 2);
  };
  struct echo_case {
    std::vector<std::string> arguments;
    std::string value;  // the bytes echoed
  };
  const echo_case cases[] = {
      {{"--tag", escape, "--names", "names.txt", "--teams", "N_T=1", "--first-id", "1"}, escape},
      {{"--tag", "GER", "--names", title, "--teams", "N_T=1", "--first-id", "1"}, title},
      {{"--tag", "GER", "--names", "names.txt", "--teams", escape + "=1", "--first-id", "1"},
       escape + "=1"},
      {{"--tag", "GER", "--names", "names.txt", "--teams", "N_T=1", "--first-id", escape}, escape},
      {{"-" + escape}, "-" + escape},
      {{escape}, escape},
  };
  for (const echo_case& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    out_.str("");
    err_.str("");
    const std::vector<std::string_view> arguments(c.arguments.begin(), c.arguments.end());
    EXPECT_EQ(run(arguments, "", names_), usage_error_status);
    const std::string err = err_.str();
    EXPECT_NE(err.find(shown(c.value)), std::string::npos) << err;
    if (shown(c.value) != c.value) {
      EXPECT_EQ(err.find(c.value), std::string::npos) << err;
    }
  }
}

}  // namespace
}  // namespace teamgen
