#pragma once

#include <ostream>

#include "dialogue/names_file.h"
#include "dialogue/records.h"
#include "model/draw_source.h"

namespace teamgen {

// Writes the header and every requested team to `team_file`, category by
// category: one "." on `console` per team, IDs from first_id upward, names in
// names-file order. Counts down every positive count in `req` and sets
// current_code and used in `source`. The team file is flushed after every
// line, and `whole_lines` is then set to its length; a failed write throws
// `failure`, leaving `whole_lines` at the length of the lines before it.
void make_teams(request& req, names_source& source, std::ostream& console,
                std::ostream& team_file, draw_source& draws, names_folder& names,
                std::streamoff& whole_lines);

// The generation driver: creates teams_XXX.csv in the current folder (an old
// one is replaced), holds it for this run alone, makes the teams into it, and
// closes it. Throws `failure` when the file cannot be created (another run or
// program holding it among the reasons, which leaves it unchanged) or
// written, or a name cannot be fetched; the rows written before a failure
// stay in the file, whole.
void main(request& req, names_source& source, std::ostream& console, draw_source& draws,
          names_folder& names);

}  // namespace teamgen
