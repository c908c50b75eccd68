#pragma once

#include <ostream>

#include "model/draw_source.h"
#include "model/records.h"
#include "output/held_team_file.h"
#include "output/run_summary.h"
#include "output/team_file.h"
#include "output/team_file_system.h"
#include "platform/names_folder.h"

namespace teamgen {

// Writes the header and every requested team to `team_file`, category by
// category: one "." on `console` per team, IDs from first_id upward, names in
// names-file order. Counts down every positive count in `req` and sets
// current_code and used in `source`. With draws that take time every dot and
// every line is put out as it is written; with draws that come at once the
// rows go out in blocks, each block's dots after it. A failed write throws
// `failure`, and team_file.whole_lines() then tells how much of the file is
// whole lines; on any other stop the rows made before it are put out first.
void make_teams(request& req, names_source& source, std::ostream& console,
                team_file_writer& team_file, draw_source& draws, names_folder& names);

// The generation driver: makes the teams into a file of their own beside
// teams_XXX.csv in the current folder, held for this run alone, and once
// every row is written and on the disk puts it in the place of an old
// teams_XXX.csv in one step (held_team_file.h). Throws `failure` when the
// file cannot be created (another run or program holding it among the
// reasons, or the names file being that same file, which leave both
// unchanged), when a write fails, a name cannot be fetched or a stop is asked
// for (platform::stop_requested(): the diagnostic is "stopped by SIGINT" and
// the like), each with the ending "; teams_XXX.csv was left as it was" (or
// "; no teams_XXX.csv was written"), the old file then as it was; or when the
// replacement fails, the new file kept and named; failure_in_place when a
// step after the replacement fails. The notes on the team file (a `.part`
// replaced, an owner not kept) go to `notes`. With `summary`, every row
// written is also counted there.
void main(request& req, names_source& source, std::ostream& console, draw_source& draws,
          names_folder& names, team_file_system& files = disk_team_files(),
          const team_file_notes& notes = {}, run_summary* summary = nullptr);

}  // namespace teamgen
