#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "intake/rules.h"
#include "model/category.h"
#include "model/names_counter.h"
#include "model/records.h"
#include "output/team_file_system.h"
#include "platform/names_folder.h"

// The front door: every whole step of taking a run's answers, for each front
// end (the console dialogue, the answers given as options, the web page).
// A front end reads an answer its own way, hands it to a step here and shows
// what comes back: the accepted value, or the refusal, in its own words
// (refusal_words()). No front end strings the rule book's checks together
// itself, so the three take the same answers and refuse the same ones.
namespace teamgen {

// Who asks: each names a refusal in its own form.
enum class front_end {
  console,       // a message and a new prompt
  command_line,  // "teamgen: --OPTION: "VALUE": Reason", and status 2
  page,          // a message beside the field, to be mended in place
};

// The words of refusal `r` for `who`: the console's message, the command
// line's reason (which follows "teamgen: --OPTION: "VALUE": "), or the page's
// message.
std::string refusal_words(const refusal& r, front_end who);

// The command line's whole refusal of an option's value:
// teamgen: --OPTION: "VALUE": REASON
std::string option_refusal(std::string_view option, std::string_view value,
                           std::string_view reason);

// The command line's refusal of a count that a tag's names file cannot
// serve: teamgen: --teams: "ITEM" with "FILE": REASON
std::string option_count_refusal(std::string_view item, std::string_view file,
                                 std::string_view reason);

// ---- The tag ----

// The tag an answer gives. The console takes the first three characters
// typed (check_tag); the page its field whole, refused for a blank or an
// invisible character anywhere, then its first three (check_tag_field); the
// command line and the page's link a value of exactly three
// (check_tag_value).
verdict<std::array<char, 3>> accept_tag(std::string_view answer, front_end who);

// A list of tags given on the command line, T1,T2,...: each a tag, none twice.
struct tags_intake {
  std::vector<std::array<char, 3>> tags;  // in the order given
  std::optional<refusal> why;             // when a tag is refused, the rule it breaks
  std::string refused_tag;                // and that tag as given
};
tags_intake accept_tags_list(std::string_view list);

// The tags' team files in this folder: refused (same_team_file, `tag` the
// earlier one) at the first tag whose file is an earlier tag's (Windows folds
// the case of letters beyond ASCII). Told before any row is written, by a
// file of each tag's own, created where there is none and removed again.
tags_intake accept_team_files(const std::vector<std::array<char, 3>>& tags,
                              team_file_system& files = disk_team_files());

// ---- The names file ----

// A names file accepted for a run: open, not UTF-16, not a team file the run
// writes, its names whole, and counted.
struct accepted_names_file {
  std::string name;  // the name it opened under (see names_to_try)
  // Its name for the rows, and where the counting found each category's
  // first line; a run starts from a copy.
  names_source source;
  available_names available{};
  std::optional<file_identity> identity;  // whole, as it was opened
  // Its lines that read as a heading or give no name, which the user is told
  // of: the first kept_notes, and how many more.
  std::vector<names_file_note> notes;
  std::uint64_t more_notes = 0;
};

// The notes on an accepted names file, a line each, in `who`'s words: the
// console's and the page's "Note: ...", the command line's "teamgen: note:
// FILE:N: ..." (FILE the name it opened under). None for a file without such
// lines.
std::vector<std::string> note_lines(const accepted_names_file& file, front_end who);

// Accepts the names file that `answer` names in `names` (as typed, or
// without what a console or terminal adds to a dragged path). Refused when
// no file opens under any of those names, when it begins as UTF-16 text,
// when it is the team file of one of `team_file_tags` (looked up in
// `names`: the run replaces it with the teams made from it), when a name would
// break its row or the lines end in a carriage return alone, and, on the
// page alone, when no line carries a category's code (the console and the
// command line take such a file, whose every count must then be 0). Throws
// `failure` where something exists under the name that cannot be opened or
// read.
verdict<accepted_names_file> accept_names_file(names_folder& names, std::string_view answer,
                                               std::span<const std::array<char, 3>> team_file_tags,
                                               front_end who);

// ---- The counts ----

using team_counts = std::array<std::int32_t, category_total>;

// A count the console has read is checked by the rule alone (check_count()),
// as are the page's counts that ask for nothing (check_teams_asked()): the
// front ends call those rules through this header.

// A count typed into the page's field: wholly one number, and not above the
// `available` names.
verdict<std::int32_t> accept_count_field(std::string_view field, std::int64_t available);

// The page's ten count fields as counts: nullopt when one is not wholly a
// number (its field says why).
std::optional<team_counts> counts_of_fields(std::span<const std::string> fields);

// The command line's list of counts, CODE=N,...: codes in any case, each at
// most once, N wholly one number; a category not named counts 0. An empty
// list, which names no category, is refused (N_T=0 asks for none).
struct counts_intake {
  team_counts counts{};
  std::array<std::string, category_total> items;  // the item that gave each count
  std::optional<refusal> why;                     // when an item is refused, the rule it breaks
  std::string refused_item;                       // and that item as given
};
counts_intake accept_counts_list(std::string_view list);

// The first count of `counts` above the names `available` for its category.
struct count_refusal {
  std::size_t category = 0;  // in category order
  refusal why;
};
std::optional<count_refusal> accept_counts(const team_counts& counts,
                                           const available_names& available);

// The counts as the command line's list, CODE=N for each count above 0 in
// category order ("N_T=5,L_T=3"), or N_T=0 when none is, so that
// accept_counts_list() reads them back.
std::string counts_list_text(const team_counts& counts);

// A value of the page's address refused, as a sentence: In the link, NAME
// "VALUE": REASON., the command line's reason for `why` (an item that is no
// CODE=N said in words) ending in a full stop.
std::string link_refusal(std::string_view name, std::string_view value, const refusal& why);

// A parameter of the page's address given more than once, which the page
// takes from none of its values: In the link, NAME is given more than once.
std::string link_given_twice(std::string_view name);

// The page's words for the names file `name` that it picked and can no
// longer use, refused beside the file field: the bytes read differ from
// those counted at the pick (`browser_error` empty), or the browser refuses
// the file as changed since ("NotReadableError"): NAME changed after it was
// picked: pick it again; the file is gone ("NotFoundError"); or another read
// error of the browser's.
std::string picked_file_refusal(std::string_view name, std::string_view browser_error);

// The page's words for a names file of no bytes.
std::string empty_names_file_message();

// ---- The first ID and the run's plan ----

// The first ID: one step for every way in (the console's answer, --first-id,
// the page's field and the page's link). Read as one number in the form of
// its way in, then checked against the run: the last ID of the last of
// `tags` runs of `counts`, one after another, must fit the signed 32-bit
// range (check_first_id()). A rule of the first ID added there reaches every
// way in.
enum class number_form {
  value,  // an option's value, and a value of the page's link: the number alone
  field,  // the page's field: the number, blanks and tabs around it allowed
};

// The first ID as text. `counts` null when the run's counts are not known yet
// (a count field that is no number, which its own check refuses): the number
// alone is checked then.
verdict<std::int32_t> accept_first_id(std::string_view text, number_form form,
                                      const team_counts* counts, std::size_t tags = 1);

// The first ID the console's number reader has read (it reads a number from
// the typed line itself, and leaves what follows for the next question).
verdict<std::int32_t> accept_first_id(std::int32_t first_id, const team_counts& counts,
                                      std::size_t tags = 1);

// The runs of one or more tags, one after another with the same counts,
// their IDs running on from the first ID through every tag's teams.
struct run_plan {
  std::vector<request> runs;       // one a tag, in the order given
  std::int64_t teams_per_tag = 0;  // teams_asked() of the counts
  std::int64_t teams = 0;          // in all
};

// Plans the runs of `tags`: refused as accept_first_id() refuses
// `first_id` for them.
verdict<run_plan> plan_run(std::span<const std::array<char, 3>> tags, const team_counts& counts,
                           std::int32_t first_id);

// The page's run of one tag from its fields as typed: the tag, the first ID
// and the ten counts each good (the first refused, in that order, says why),
// and the run planned.
verdict<run_plan> plan_page_run(std::string_view tag_field,
                                std::span<const std::string> count_fields,
                                std::string_view first_id_field);

// The run the page's worker makes: plan_page_run()'s checks, then a names
// file picked (`available` null when none is: no_names_file), the seed field
// (check_seed()) and every count against the file's names, the first refused
// saying why.
struct page_run {
  run_plan plan;
  std::uint64_t seed = 0;
};
verdict<page_run> accept_page_run(std::string_view tag_field,
                                  std::span<const std::string> count_fields,
                                  std::string_view first_id_field, std::string_view seed_field,
                                  const available_names* available);

}  // namespace teamgen
