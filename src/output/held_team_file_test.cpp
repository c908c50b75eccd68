#include "output/held_team_file.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "testing/memory_names_folder.h"
#include "testing/scripted_team_files.h"

namespace teamgen {
namespace {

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

}  // namespace
}  // namespace teamgen
