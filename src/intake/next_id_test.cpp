/*
 * Checks which first ID a run gets when it continues after the team files already in its folder,
 * and the wording that goes with it. Team files are built as bytes in memory; a helper passes
 * their names and an opener to accept_next_first_id and records what was opened, so a test can
 * also tell which files were left alone. Listing a folder is checked apart from this, on a scratch
 * folder on disk.
 */
#include "intake/next_id.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/memory_file.h"
#include "output/team_file.h"
#include "platform/failure.h"
#include "testing/check_rows.h"
#include "testing/scratch_folder.h"

namespace teamgen {
namespace {

using tag = std::array<char, 3>;

std::string team_file(const tag& t, std::vector<std::int32_t> ids) {
  std::string bytes = header_line(t);
  for (const std::int32_t id : ids) bytes += joined(navy_row_fields(id));
  return bytes;
}

// A folder's team files in memory, and which of them were opened.
struct folder {
  // Sorted by name, so names() gives teams_ENG.csv before teams_old.csv whatever the order of
  // insertion; the check of `opened` relies on it.
  std::map<std::string, std::string> files;
  std::vector<std::string> opened;

  std::vector<std::string> names() const {
    std::vector<std::string> all;
    for (const auto& [name, bytes] : files) all.push_back(name);
    return all;
  }
  verdict<next_first_id> next(std::vector<tag> tags) {
    opened.clear();
    return accept_next_first_id(tags, names(), [&](const std::string& name) {
      opened.push_back(name);
      const std::string& bytes = files.at(name);
      if (bytes == "unreadable") throw failure("cannot open team file \"" + name + "\"");
      return opened_team_file{std::make_unique<memory_file>(bytes, file_identity{}), false};
    });
  }
};

TEST(NextFirstId, FollowsTheHighestIdOfTheFilesTheRunDoesNotReplace) {
  const tag ger{'G', 'E', 'R'}, eng{'E', 'N', 'G'}, fra{'F', 'R', 'A'};
  folder here;
  verdict<next_first_id> next = here.next({ger});
  ASSERT_TRUE(next.good());
  EXPECT_EQ(next.value->first_id, 1);
  EXPECT_EQ(next.value->note, "teamgen: note: first ID 1, as no other team file is in this folder");

  // The highest ID is not the last: going by the last row would give 103, not 105.
  here.files["teams_GER.csv"] = team_file(ger, {100, 101, 104, 102});
  next = here.next({eng});
  ASSERT_TRUE(next.good());
  EXPECT_EQ(next.value->first_id, 105);
  EXPECT_EQ(next.value->note,
            "teamgen: note: first ID 105, after the highest ID 104 in teams_GER.csv");

  // Its own file's IDs are freed by the run that replaces it.
  next = here.next({ger});
  ASSERT_TRUE(next.good());
  EXPECT_EQ(next.value->first_id, 1);
  // The file to be replaced is left out without being opened, so nothing in it can stop the run.
  EXPECT_TRUE(here.opened.empty());

  here.files["teams_ENG.csv"] = team_file(eng, {105, 106, 107});
  // Its header has the tag GER but its name does not, so a run for GER still opens it: the name
  // decides. FRA has no file here, which changes nothing.
  here.files["teams_old.csv"] = team_file(ger, {});
  next = here.next({ger, fra});
  ASSERT_TRUE(next.good());
  EXPECT_EQ(next.value->first_id, 108);
  EXPECT_EQ(next.value->note,
            "teamgen: note: first ID 108, after the highest ID 107 in teams_ENG.csv");
  EXPECT_EQ(here.opened, (std::vector<std::string>{"teams_ENG.csv", "teams_old.csv"}));

  // teams_old.csv is still there but has no team, so the note differs from the one for a folder
  // without other team files.
  next = here.next({ger, eng});
  ASSERT_TRUE(next.good());
  EXPECT_EQ(next.value->first_id, 1);
  EXPECT_EQ(next.value->note,
            "teamgen: note: first ID 1, as no other team file in this folder has a team");

  // The largest signed 32-bit value: one above it does not fit, so the answer is a refusal, not an
  // exception.
  here.files["teams_ITA.csv"] = team_file(ger, {2147483647});
  next = here.next({ger});
  ASSERT_FALSE(next.good());
  EXPECT_EQ(next.why.kind, refusal_kind::last_id_too_high);
}

TEST(NextFirstId, StopsAtAFileWhoseIdsCannotBeKnownNamingItsLine) {
  struct stop_case {
    std::string bytes;
    std::string diagnostic;
  };
  const std::vector<stop_case> cases = {
      {"unreadable", "--first-id next: cannot open team file \"teams_ENG.csv\""},
      {"N_T;Navy\r\n",
       "--first-id next: teams_ENG.csv:1: the first line is not a team file's header, so the "
       "highest ID cannot be known (teamgen --check teams_ENG.csv shows every fault)"},
      {team_file({'E', 'N', 'G'}, {3}) + "three;x\r\n",
       "--first-id next: teams_ENG.csv:3: ID \"three\" is not a number, so the highest ID cannot "
       "be known (teamgen --check teams_ENG.csv shows every fault)"},
  };
  for (const stop_case& c : cases) {
    SCOPED_TRACE(c.bytes);
    folder here;
    here.files["teams_ENG.csv"] = c.bytes;
    try {
      here.next({{'G', 'E', 'R'}});
      ADD_FAILURE() << "not stopped";
    } catch (const failure& stop) {
      EXPECT_EQ(stop.what(), c.diagnostic);
    }
  }
}

TEST(NextFirstId, IsAskedByNextInAnyCaseAlone) {
  for (const char* value : {"next", "NEXT", "Next"}) EXPECT_TRUE(is_next_first_id(value)) << value;
  for (const char* value : {"", "nex", "next ", " next", "nexts", "1", "nëxt"}) {
    EXPECT_FALSE(is_next_first_id(value)) << value;
  }
}

// A folder that cannot be listed stops the search, naming it, rather than
// looking like one without team files (whose first ID would be 1).
TEST(NextFirstId, StopsAtAFolderThatCannotBeListed) {
#ifdef _WIN32
  GTEST_SKIP() << "the Windows build makes no link under Wine";
#endif
  const scratch_folder folder;
  folder.write("teams_GER.csv", "x");
  folder.write("names.txt", "x");
  const std::string at = folder.path().string() + "/";
  EXPECT_EQ(folder_team_files(at), std::vector<std::string>{at + "teams_GER.csv"});
  // A link that leads round in a loop: a folder there that cannot be listed.
  std::filesystem::create_directory_symlink("loop", folder.path() / "loop");
  try {
    folder_team_files(at + "loop/");
    ADD_FAILURE() << "listed a folder that cannot be listed";
  } catch (const failure& stop) {
    const std::string said = stop.what();
    // The system's own reason stands between the checked start and end; it is left open, as its
    // wording differs between systems.
    EXPECT_TRUE(said.starts_with("--first-id next: cannot list the files of the folder \"" + at +
                                 "loop/\": "))
        << said;
    EXPECT_TRUE(
        said.ends_with(", so the highest ID cannot be known (give --first-id a number instead)"))
        << said;
  }
}

}  // namespace
}  // namespace teamgen
