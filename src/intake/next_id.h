#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check/files_check.h"
#include "intake/rules.h"

// The front door's step for a first ID that continues after the team files
// of the folder where the run writes (--first-id next), and its words.
namespace teamgen {

// True for the first ID's value that asks for it: "next", in any case.
bool is_next_first_id(std::string_view value);

struct next_first_id {
  std::int32_t first_id = 1;
  // Which ID was taken and why, a line for standard error: "teamgen: note:
  // first ID 105, after the highest ID 104 in teams_GER.csv".
  std::string note;
};

// Opens a team file of the folder by its name; throws `failure` (its
// diagnostic) when it cannot be opened.
using named_team_file_opener = std::function<opened_team_file(const std::string& name)>;

// The first ID one above the highest ID of the folder's team files
// `folder_files` (its teams_*.csv, by name), each read as --check reads it
// (highest_id_of), leaving out those of `tags`, which the run replaces and
// whose IDs it so frees; 1 when no other file has a team. Refused
// (last_id_too_high) when the highest ID is the highest there is. Throws
// `failure` before anything is written when a file cannot be read, is not a
// team file or holds an ID that is not a number, naming the file and the
// line and pointing to --check.
verdict<next_first_id> accept_next_first_id(std::span<const std::array<char, 3>> tags,
                                            const std::vector<std::string>& folder_files,
                                            const named_team_file_opener& open);

// The team files (teams_*.csv, by name) of `folder` (written with its
// separator at the end; by default the current folder, where the run
// writes), for accept_next_first_id. Throws `failure` when the folder's
// files cannot be listed, naming the folder and the system's reason: a
// folder that cannot be listed is never taken for one without team files,
// whose first ID would be 1.
std::vector<std::string> folder_team_files(std::string_view folder = {});

// The stop of a run whose folder cannot be locked against another run
// taking its IDs (`why`, the lock's failure, names the folder), with what to
// do.
std::string unlocked_folder_stop(std::string_view why);

// The note, a line for standard error, while another run holds the
// folder's IDs and this one waits.
std::string waiting_for_ids_note();

}  // namespace teamgen
