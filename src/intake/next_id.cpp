/*
 * Works out the first ID for a run whose --first-id is "next": one above the highest ID in the
 * folder's other team files. A listing such as folder_team_files() gives goes to
 * accept_next_first_id(), which drops the files of the run's own tags and searches the rest. An ID
 * that cannot be known throws `failure`; a highest ID with no room above it comes back as a
 * refusal.
 */
#include "intake/next_id.h"

#include <limits>

#include "check/highest_id.h"
#include "platform/failure.h"
#include "platform/wildcards.h"

namespace teamgen {

namespace {

constexpr std::string_view note_start = "teamgen: note: ";

}  // namespace

// Folds ASCII letters alone, so "NEXT" and "Next" match but "next " does not; the equal sizes keep
// value[i] in range.
bool is_next_first_id(std::string_view value) {
  constexpr std::string_view next = "next";
  if (value.size() != next.size()) return false;
  for (std::size_t i = 0; i < next.size(); ++i) {
    const char c = value[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != next[i]) return false;
  }
  return true;
}

verdict<next_first_id> accept_next_first_id(std::span<const std::array<char, 3>> tags,
                                            const std::vector<std::string>& folder_files,
                                            const named_team_file_opener& open) {
  // The run's own files, by the name it writes them under, which the
  // folder may match in either case (Windows).
  std::vector<std::string> others;
  for (const std::string& name : folder_files) {
    bool replaced = false;
    for (const std::array<char, 3>& tag : tags) {
      const std::string own = "teams_" + std::string(tag.data(), tag.size()) + ".csv";
      replaced = replaced || platform::matches_wildcards(own, name);
    }
    // IDs in a file the run replaces don't count: for GER, with teams_GER.csv up to 50 and
    // teams_ENG.csv up to 20, the next ID is 21.
    if (!replaced) others.push_back(name);
  }
  const highest_id_found found =
      highest_id_of(others, [&](std::size_t k) { return open(others[k]); });
  // Tested before `id`, since what could not be read may hold a higher ID.
  if (found.stop) {
    const unknown_ids& stop = *found.stop;
    if (stop.line == 0) throw failure("--first-id next: " + stop.what);
    throw failure("--first-id next: " + stop.file + ":" + std::to_string(stop.line) + ": " +
                  stop.what + ", so the highest ID cannot be known (teamgen --check " + stop.file +
                  " shows every fault)");
  }
  next_first_id next;
  if (!found.id) {
    next.note = std::string(note_start) +
                (others.empty() ? "first ID 1, as no other team file is in this folder"
                                : "first ID 1, as no other team file in this folder has a team");
    return {.value = next, .why = {}};
  }
  // Must precede the addition, which would overflow: 2147483646 still gives 2147483647. Whether
  // the run's later IDs fit is not checked here.
  if (*found.id == std::numeric_limits<std::int32_t>::max()) {
    return {.value = std::nullopt, .why = {.kind = refusal_kind::last_id_too_high}};
  }
  next.first_id = *found.id + 1;
  next.note = std::string(note_start) + "first ID " + std::to_string(next.first_id) +
              ", after the highest ID " + std::to_string(*found.id) + " in " + found.file;
  return {.value = next, .why = {}};
}

std::vector<std::string> folder_team_files(std::string_view folder) {
  std::optional<platform::unlisted_folder> unlisted;
  // `folder` is joined as it stands, so it must be empty or end in a separator.
  std::vector<std::string> files =
      platform::files_matching(std::string(folder) + "teams_*.csv", unlisted);
  // A partial list could miss the highest ID, so it is never returned.
  if (unlisted) {
    throw failure("--first-id next: cannot list the files of the folder " +
                  in_quotes(unlisted->folder) + ": " + unlisted->reason +
                  ", so the highest ID cannot be known (give --first-id a number instead)");
  }
  return files;
}

std::string unlocked_folder_stop(std::string_view why) {
  return "--first-id next: " + std::string(why) + " (give --first-id a number instead)";
}

std::string waiting_for_ids_note() {
  return std::string(note_start) +
         "another run of teamgen is taking IDs in this folder: waiting for it to finish";
}

}  // namespace teamgen
