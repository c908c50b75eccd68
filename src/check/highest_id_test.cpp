#include "check/highest_id.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "output/team_file.h"
#include "platform/failure.h"
#include "testing/check_rows.h"
#include "testing/scratch_folder.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace teamgen {
namespace {

// A team file of tag `tag` whose rows have the IDs `ids`.
std::string team_file(const std::array<char, 3>& tag, const std::vector<std::int32_t>& ids) {
  std::string file = header_line(tag);
  for (std::int32_t id : ids) file += joined(navy_row_fields(id));
  return file;
}

// The failure's words with the folder left out, or "" when there is none.
std::string stop_of(const scratch_folder& folder, const std::vector<std::string>& left_out = {}) {
  const std::string at = folder.path().string() + "/";
  try {
    highest_team_id(at, left_out);
  } catch (const failure& stop) {
    std::string what = stop.what();
    for (std::size_t found; (found = what.find(at)) != std::string::npos;)
      what.erase(found, at.size());
    return what;
  }
  return "";
}

TEST(HighestTeamId, IsTheHighestOfEveryTeamFileButThoseLeftOut) {
  scratch_folder folder;
  const std::string at = folder.path().string() + "/";
  EXPECT_EQ(highest_team_id(at, {}), std::nullopt);
  folder.write("teams_GER.csv", team_file({'G', 'E', 'R'}, {100, 104, 101}));
  folder.write("teams_ENG.csv", team_file({'E', 'N', 'G'}, {-7, 3, 2}));
  // A byte-order mark and LF line ends are read past, as --check reads them;
  // an empty line holds no ID.
  std::string lf = "\xEF\xBB\xBF" + team_file({'F', 'R', 'A'}, {104, 50}) + "\r\n";
  for (std::size_t crlf; (crlf = lf.find("\r\n")) != std::string::npos;) lf.erase(crlf, 1);
  folder.write("teams_FRA.csv", lf);
  folder.write("teams_ITA.csv", team_file({'I', 'T', 'A'}, {}));
  // Not team files of the folder: other names, a .part, a folder.
  folder.write("names.txt", "N_T Harwick Yard\r\n");
  folder.write("teams_GER.csv.part", team_file({'G', 'E', 'R'}, {9000}));
  folder.write("old_teams.csv", team_file({'G', 'E', 'R'}, {9000}));
  std::filesystem::create_directory(folder.path() / "teams_dir.csv");

  // The first file in name order that holds it.
  std::optional<highest_id> found = highest_team_id(at, {});
  ASSERT_TRUE(found);
  EXPECT_EQ(found->id, 104);
  EXPECT_EQ(found->file, at + "teams_FRA.csv");
  found = highest_team_id(at, {"teams_FRA.csv"});
  ASSERT_TRUE(found);
  EXPECT_EQ(found->file, at + "teams_GER.csv");
  found = highest_team_id(at, {"teams_GER.csv", "teams_FRA.csv"});
  ASSERT_TRUE(found);
  EXPECT_EQ(found->id, 3);
  EXPECT_EQ(found->file, at + "teams_ENG.csv");
  EXPECT_EQ(highest_team_id(at, {"teams_GER.csv", "teams_FRA.csv", "teams_ENG.csv"}), std::nullopt);
}

TEST(HighestTeamId, StopsAtAFileItCannotTakeItsIdsFrom) {
  const std::string rows = team_file({'G', 'E', 'R'}, {1, 2});
  struct stop_case {
    std::string what;
    std::string bytes;
    std::string stop;
  };
  const stop_case cases[] = {
      {"not a team file", "GER,Name\r\n1,Works\r\n",
       "teams_GER.csv is not a team file: its first line is no team file's header: run teamgen "
       "--check teams_GER.csv to see why"},
      {"empty", "",
       "teams_GER.csv is not a team file: it is empty: run teamgen --check teams_GER.csv to see "
       "why"},
      {"an ID that is no number", rows + "x5;Works\r\n",
       "teams_GER.csv:4: the ID \"x5\" cannot be read: run teamgen --check teams_GER.csv to see "
       "why"},
      {"an ID with a leading zero", rows + "007;Works\r\n",
       "teams_GER.csv:4: the ID \"007\" cannot be read: run teamgen --check teams_GER.csv to see "
       "why"},
      {"a second header", rows + rows,
       "teams_GER.csv:4: the ID \"GER\" cannot be read: run teamgen --check teams_GER.csv to see "
       "why"},
  };
  for (const stop_case& c : cases) {
    SCOPED_TRACE(c.what);
    scratch_folder folder;
    folder.write("teams_ENG.csv", team_file({'E', 'N', 'G'}, {5}));
    folder.write("teams_GER.csv", c.bytes);
    EXPECT_EQ(stop_of(folder), c.stop);
    // Left out, it is not read.
    EXPECT_EQ(stop_of(folder, {"teams_GER.csv"}), "");
  }
#ifndef _WIN32
  scratch_folder folder;
  ASSERT_EQ(::mkfifo((folder.path() / "teams_GER.csv").c_str(), 0600), 0);
  EXPECT_EQ(stop_of(folder), "cannot read team file \"teams_GER.csv\": not a regular file");
#endif
}

}  // namespace
}  // namespace teamgen
