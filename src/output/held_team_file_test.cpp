#include "output/held_team_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

#ifndef _WIN32
#include <signal.h>
#endif

#include "platform/failure.h"
#include "testing/memory_names_folder.h"
#include "testing/scratch_folder.h"
#include "testing/scripted_team_files.h"

namespace teamgen {
namespace {

bool logged(const scripted_team_files& files, const std::string& prefix) {
  return std::any_of(files.log.begin(), files.log.end(),
                     [&](const std::string& step) { return step.starts_with(prefix); });
}

// Rows still in the block when the file is put in place are written out
// first; the sync comes after them, and the replacement after the sync.
TEST(HeldTeamFile, RowsStillInTheBlockAreWrittenBeforeTheSync) {
  memory_names_folder names;
  names.files["names.txt"] = "N_T Yard\n";
  scripted_team_files files;
  {
    held_team_file file({'G', 'E', 'R'}, "names.txt", names, files);
    file.stream() << "row\r\n";
    file.replace();
  }
  std::size_t last_write = 0;
  std::size_t sync = 0;
  std::size_t replace = 0;
  for (std::size_t i = 0; i < files.log.size(); ++i) {
    if (files.log[i].starts_with("write ")) last_write = i;
    if (files.log[i] == "sync teams_GER.csv.part") sync = i;
    if (files.log[i].starts_with("replace ")) replace = i;
  }
  EXPECT_LT(last_write, sync);
  EXPECT_LT(sync, replace);
  EXPECT_EQ(files.files["teams_GER.csv"], "row\r\n");
}

// A new file that cannot be put on the disk is never put in place: the run
// stops with the system's reason, and the old file stays as it was.
TEST(HeldTeamFile, AFailedSyncStopsBeforeTheReplacement) {
  memory_names_folder names;
  names.files["names.txt"] = "N_T Yard\n";
  scripted_team_files files;
  files.files["teams_GER.csv"] = "old rows\r\n";
  files.failing = "sync";
  try {
    held_team_file file({'G', 'E', 'R'}, "names.txt", names, files);
    file.stream() << "row\r\n";
    file.replace();
    ADD_FAILURE() << "the failed sync was not seen";
  } catch (const failure& stopped) {
    EXPECT_STREQ(stopped.what(),
                 "cannot write team file \"teams_GER.csv\": Input/output error; teams_GER.csv "
                 "was left as it was");
  }
  EXPECT_FALSE(logged(files, "replace "));
  EXPECT_EQ(files.files["teams_GER.csv"], "old rows\r\n");
  EXPECT_EQ(files.files.count("teams_GER.csv.part"), 0u);
}

#ifndef _WIN32
// A stop that comes while the last row is written is seen just before the
// replacement: the new file is not put in place.
TEST(HeldTeamFile, AStopDuringTheLastRowLeavesTheOldFile) {
  memory_names_folder names;
  names.files["names.txt"] = "N_T Yard\n";
  scripted_team_files files;
  files.files["teams_GER.csv"] = "old rows\r\n";
  const platform::stop_watch watch;
  try {
    held_team_file file({'G', 'E', 'R'}, "names.txt", names, files);
    file.stream() << "row\r\n";
    ::raise(SIGINT);
    file.replace();
    ADD_FAILURE() << "the stop was not seen";
  } catch (const failure& stopped) {
    EXPECT_STREQ(stopped.what(), "stopped by SIGINT; teams_GER.csv was left as it was");
  }
  EXPECT_FALSE(logged(files, "replace "));
  EXPECT_EQ(files.files["teams_GER.csv"], "old rows\r\n");
}
#endif

// The tags' own files made only to compare the tags are removed again, and a
// `.part` that was there before (kept rows) is left as it was.
TEST(TagsOfOneTeamFile, RemovesOnlyTheFilesItCreated) {
  const scratch_folder folder;
  const in_folder current(folder.path());
  folder.write("teams_ENG.csv.part", "kept rows\r\n");
  EXPECT_FALSE(tags_of_one_team_file({{'G', 'E', 'R'}, {'E', 'N', 'G'}}));
  EXPECT_EQ(folder.contents(),
            (std::map<std::string, std::string>{{"teams_ENG.csv.part", "kept rows\r\n"}}));
}

}  // namespace
}  // namespace teamgen
