#include "output/held_team_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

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

// What the run does beside its rows is said in notes: a `.part` left by an
// earlier run replaced, an owner the new file could not keep.
TEST(HeldTeamFile, SaysInNotesWhatItReplacedAndWhatItCouldNotKeep) {
  memory_names_folder names;
  names.files["names.txt"] = "N_T Yard\n";
  scripted_team_files files;
  files.files["teams_GER.csv"] = "old rows\r\n";
  files.part_left = true;
  files.owner_change = platform::owner_change{"bob", "alice"};
  std::vector<std::string> notes;
  {
    held_team_file file({'G', 'E', 'R'}, "names.txt", names, files,
                        [&](const std::string& note) { notes.push_back(note); });
    file.replace();
  }
  EXPECT_EQ(notes,
            (std::vector<std::string>{"teams_GER.csv.part, left by an earlier run, is replaced",
                                      "teams_GER.csv now belongs to bob; it belonged to alice"}));
}

// The refusals of the `.part`, each naming it (or the folder) and what to do.
TEST(HeldTeamFile, ARefusedPartIsNamedWithWhatToDo) {
  struct refusal_case {
    platform::hold_refusal refusal;
    std::string diagnostic;
  };
  const refusal_case cases[] = {
      {platform::hold_refusal::another_run,
       "cannot create team file \"teams_GER.csv\": another run of teamgen is writing it"},
      {platform::hold_refusal::folder,
       "cannot write beside teams_GER.csv: teams_GER.csv.part is a folder; rename or remove it, "
       "and run again"},
      {platform::hold_refusal::other_users,
       "cannot write beside teams_GER.csv: teams_GER.csv.part belongs to another user; have it "
       "removed, and run again"},
      {platform::hold_refusal::in_use,
       "cannot write beside teams_GER.csv: teams_GER.csv.part is open in another program; close "
       "it there, and run again"},
      {platform::hold_refusal::folder_not_writable,
       "cannot write beside teams_GER.csv: this folder is not writable"},
  };
  for (const refusal_case& c : cases) {
    SCOPED_TRACE(c.diagnostic);
    memory_names_folder names;
    names.files["names.txt"] = "N_T Yard\n";
    scripted_team_files files;
    files.failing = "create";
    files.create_refusal = c.refusal;
    try {
      held_team_file file({'G', 'E', 'R'}, "names.txt", names, files);
      ADD_FAILURE() << "the refusal was not seen";
    } catch (const failure& refused) {
      EXPECT_EQ(std::string(refused.what()), c.diagnostic);
    }
    EXPECT_FALSE(logged(files, "hold "));
  }
}

#ifndef _WIN32
// A stop is looked for once the rows are synced, just before the
// replacement: one that comes while the last row is written, or during the
// sync (which may take a while), keeps the new file from its place.
TEST(HeldTeamFile, AStopDuringTheLastRowOrTheSyncLeavesTheOldFile) {
  struct stop_case {
    const char* when;
    bool during_sync;
  };
  for (const stop_case& c :
       {stop_case{"during the last row", false}, stop_case{"during the sync", true}}) {
    SCOPED_TRACE(c.when);
    memory_names_folder names;
    names.files["names.txt"] = "N_T Yard\n";
    scripted_team_files files;
    files.files["teams_GER.csv"] = "old rows\r\n";
    if (c.during_sync) files.during_sync = [] { ::raise(SIGINT); };
    const platform::stop_watch watch;
    try {
      held_team_file file({'G', 'E', 'R'}, "names.txt", names, files);
      file.stream() << "row\r\n";
      if (!c.during_sync) ::raise(SIGINT);
      file.replace();
      ADD_FAILURE() << "the stop was not seen";
    } catch (const failure& stopped) {
      EXPECT_STREQ(stopped.what(), "stopped by SIGINT; teams_GER.csv was left as it was");
    }
    EXPECT_TRUE(logged(files, "sync "));
    EXPECT_FALSE(logged(files, "replace "));
    EXPECT_EQ(files.files["teams_GER.csv"], "old rows\r\n");
  }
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
