#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "dialogue/command_line.h"
#include "model/draw_source.h"
#include "model/records.h"
#include "output/held_team_file.h"
#include "output/run_summary.h"
#include "output/team_file_system.h"
#include "platform/names_folder.h"

// The answers given as options (--tag, --names, --teams, --first-id): every
// value checked by the front door as the command line's, where a value must
// be exactly one answer, and then one team file for each tag.
namespace teamgen {

// One tag's answers, checked, and its names file counted.
struct tag_answers {
  request req;
  names_source source;
  run_summary made;  // what the run made, with `summarize`
};

struct option_answers {
  std::vector<tag_answers> tags;  // in the order given; IDs run on from one to the next
  // When a value is refused, and then `tags` is empty: "teamgen: --OPTION:
  // "VALUE": REASON", or for a count "teamgen: --teams: "ITEM" with "FILE":
  // REASON".
  std::string error;
  // The notes on the names files' odd lines, "teamgen: note: FILE:N: ...",
  // each file's once, and with --first-id next the first ID's, for standard
  // error.
  std::vector<std::string> notes;
};

// Checks every value of `command` (a run_answers command line) for every tag
// before anything is written: the tags (each valid, none twice), the counts
// (CODE=N, each code once, N wholly one number), the first ID (wholly one
// number, or "next": one above the highest ID of the current folder's other
// team files, accept_next_first_id(), whose note is the last of `notes`,
// also when the last ID is refused), each tag's names file ({TAG} replaced
// by the tag; it must exist, not be UTF-16 text, not be any tag's team file,
// and serve every count), and the last ID of the last tag. Names are opened
// through `names`. Throws `failure` only where the dialogue would stop (a
// names file that exists but cannot be opened or read), and with "next" at
// a team file of the folder whose IDs cannot be known.
option_answers check_option_answers(const command_line& command, names_folder& names,
                                    team_file_system& team_files = disk_team_files());

// Makes the team file of every tag in turn, with the same draws throughout,
// each as the dialogue's run does, with its line end, dots and closing message
// on `out`, and the notes on the team files to `notes`; with `summarize` it
// counts each tag's rows in its `made`. Throws `failure` when a run stops;
// with several tags its diagnostic then says which tags' files are done (in
// their place, also one whose closing message failed).
void run_option_answers(std::vector<tag_answers>& tags, std::ostream& out, draw_source& draws,
                        names_folder& names, team_file_system& files = disk_team_files(),
                        const team_file_notes& notes = {}, bool summarize = false);

// The closing message of the run of `tag`, whose team file is in place:
// a failed write of it throws failure_in_place, whose diagnostic ends
// "; teams_XXX.csv holds the new teams".
void write_closing_message_in_place(std::ostream& out, const std::array<char, 3>& tag,
                                    std::string_view note = {});

// Every tag's summary_table(), in the order of the run, on `out` (--summary
// after a finished run): a blank line before each, but before the first
// only `after_progress` (the closing message above it). A failed write
// throws failure_in_place, saying that the team files hold the new teams.
void write_summaries(const std::vector<tag_answers>& tags, std::ostream& out, bool after_progress);

// A stream that drops what is written to it (standard output with --quiet).
std::ostream& discarding_stream();

}  // namespace teamgen
