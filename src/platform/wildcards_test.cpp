#include "platform/wildcards.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "testing/scratch_folder.h"

namespace teamgen::platform {
namespace {

TEST(MatchesWildcards, StarAndQuestionMarkAsWindowsTakesThem) {
  struct match_case {
    std::string pattern;
    std::string name;
    bool matches;
    bool in_either_case = false;  // matches only where letters match in either case
  };
  const match_case cases[] = {
      {"teams_*.csv", "teams_GER.csv", true},
      {"teams_*.csv", "teams_.csv", true},
      {"teams_*.csv", "teams_GER.csv.bak", false},
      {"teams_*.csv", "old_teams_GER.csv", false},
      {"teams_???.csv", "teams_GER.csv", true},
      {"teams_???.csv", "teams_GE.csv", false},
      {"teams_G?R.csv", "teams_GER.csv", true},
      // ? is one character, however many bytes it has in UTF-8.
      {"teams_?.csv", "teams_\xC3\x84.csv", true},
      {"*", "anything", true},
      {"*a*b*", "xxaxxbxx", true},
      {"*a*b", "xxaxxbxxc", false},
      {"**.csv", "x.csv", true},
      {"TEAMS_*.CSV", "teams_GER.csv", false, true},
      {"teams.csv", "teams.csv", true},
  };
  for (const match_case& c : cases) {
    // All cases share one EXPECT line, so the trace is what names the failing pair.
    SCOPED_TRACE(c.pattern + " " + c.name);
    // TEAMS_*.CSV against teams_GER.csv is thus expected to match on Windows and to fail
    // elsewhere.
    const bool expected = c.matches || (c.in_either_case && program_expands_wildcards);
    EXPECT_EQ(matches_wildcards(c.pattern, c.name), expected);
  }
  EXPECT_TRUE(has_wildcards("teams_*.csv"));
  EXPECT_TRUE(has_wildcards("teams_G?R.csv"));
  EXPECT_FALSE(has_wildcards("teams_GER.csv"));
}

TEST(FilesMatching, FilesOfTheFolderSortedAndNamedAsTheFolderWasWritten) {
  scratch_folder folder;
  std::filesystem::create_directory(folder.path() / "sub");
  for (const char* name : {"teams_GER.csv", "teams_ENG.csv", "names.txt", "sub/teams_ITA.csv"}) {
    folder.write(name, "x");
  }
  std::filesystem::create_directory(folder.path() / "teams_dir.csv");
  const std::string at = folder.path().string() + "/";
  EXPECT_EQ(files_matching(at + "teams_*.csv"),
            (std::vector<std::string>{at + "teams_ENG.csv", at + "teams_GER.csv"}));
  EXPECT_EQ(files_matching(at + "sub/*"), std::vector<std::string>{at + "sub/teams_ITA.csv"});
  EXPECT_EQ(files_matching(at + "*.none"), std::vector<std::string>{});
  EXPECT_EQ(files_matching(at + "nowhere/*"), std::vector<std::string>{});
  // Wildcards in the folders' parts match folders.
  std::filesystem::create_directories(folder.path() / "mods" / "east");
  std::filesystem::create_directories(folder.path() / "mods" / "west");
  folder.write("mods/east/teams_RUS.csv", "x");
  folder.write("mods/west/teams_FRA.csv", "x");
  folder.write("mods/west/teams_ITA.csv", "x");
  folder.write("mods/teams_X.csv", "x");
  EXPECT_EQ(
      files_matching(at + "mods/*/teams_*.csv"),
      (std::vector<std::string>{at + "mods/east/teams_RUS.csv", at + "mods/west/teams_FRA.csv",
                                at + "mods/west/teams_ITA.csv"}));
  EXPECT_EQ(files_matching(at + "m?ds/w*/*_ITA.csv"),
            std::vector<std::string>{at + "mods/west/teams_ITA.csv"});
  EXPECT_EQ(files_matching(at + "*/teams_ITA.csv"),
            std::vector<std::string>{at + "sub/teams_ITA.csv"});
  EXPECT_EQ(files_matching(at + "x*/teams_*.csv"), std::vector<std::string>{});
}

// Asked to tell, a folder that cannot be listed is told apart from one that
// holds no match (empty, or none of its files matching), and gives no file.
TEST(FilesMatching, AFolderThatCannotBeListedIsToldApartFromOneWithoutMatches) {
  scratch_folder folder;
  std::filesystem::create_directory(folder.path() / "empty");
  folder.write("names.txt", "x");
  folder.write("teams_GER.csv", "x");
  const std::string at = folder.path().string() + "/";
  std::optional<unlisted_folder> unlisted;
  EXPECT_EQ(files_matching(at + "teams_*.csv", unlisted),
            std::vector<std::string>{at + "teams_GER.csv"});
  EXPECT_FALSE(unlisted);
  // No folder there holds no match either, as before.
  for (const std::string& pattern : {at + "empty/teams_*.csv", at + "*.none", at + "e*/*",
                                     at + "nowhere/teams_*.csv", at + "names.txt/teams_*.csv"}) {
    SCOPED_TRACE(pattern);
    EXPECT_EQ(files_matching(pattern, unlisted), std::vector<std::string>{});
    EXPECT_FALSE(unlisted) << unlisted->reason;
  }
  // A link that leads round in a loop is there but cannot be listed (as
  // a folder the user may not read, which the end-to-end tests show). The
  // Windows build makes no link (under Wine); the end-to-end tests give
  // teamgen.exe one.
#ifndef _WIN32
  std::filesystem::create_directory_symlink("loop", folder.path() / "loop");
  const std::string in_loop = at + "loop/teams_*.csv";
  EXPECT_EQ(files_matching(in_loop, unlisted), std::vector<std::string>{});
  ASSERT_TRUE(unlisted);
  EXPECT_EQ(unlisted->folder, at + "loop/");
  EXPECT_NE(unlisted->reason, "");
  // Without being asked, as --check takes its arguments' wildcards: no match.
  EXPECT_EQ(files_matching(in_loop), std::vector<std::string>{});
#endif
  // The current folder is named by its full path.
  EXPECT_NE(current_folder_name(), ".");
  EXPECT_TRUE(std::filesystem::path(current_folder_name()).is_absolute());
}

}  // namespace
}  // namespace teamgen::platform
