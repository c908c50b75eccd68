#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/category.h"
#include "model/names_counter.h"
#include "model/records.h"
#include "platform/names_folder.h"

// The rule book of the run's answers: every check of an answer and every
// message that refuses one, for each front end (the console dialogue, the
// command line, the web page). The front door (intake/intake.h) puts these
// checks and words together into whole steps, and the front ends call that;
// none keeps a check, limit or wording of its own.
namespace teamgen {

// Which rule an answer breaks.
enum class refusal_kind {
  unusable_tag,                  // not three characters that can stand in a file name
  tag_with_blank,                // a tag that holds a blank (see holds_blank)
  tag_with_invisible_character,  // a tag that holds a character drawn as nothing (see
                                 // is_invisible_character)
  no_names_file,                 // no file under the name typed (or, on the page, none picked)
  utf16_names_file,              // the names file is UTF-16 text
  names_file_is_team_file,       // the names file is the team file the run writes (`tag`'s)
  name_with_semicolon,           // a name on each of `lines` of the names file holds ";"
  name_with_control_character,   // a name on each of `lines` holds the control character `control`
  cr_line_ends,                  // the names file's lines end in a carriage return alone
  cr_cr_lf_line_ends,            // the names file's lines end in CR CR LF
  not_a_number,                  // a count or first ID that the number reader refuses
  number_too_large,              // a number given whole, above the signed 32-bit range
  number_too_small,              // a number given whole, below it
  not_one_number,                // a form field that holds a number and more after it
  too_few_names,                 // a count above the names its category has in the file
  last_id_too_high,              // the last team's ID would be above the 32-bit range
  unusable_seed,                 // a seed that is not a whole number from 0 to 2^64-1
  no_coded_lines,                // a names file of which no line carries one of the ten codes
  no_teams_asked,                // on the page: no count above 0, so the run would make nothing
  // Only a command line can give these: several answers in one value.
  tag_given_twice,       // `tag` stands twice in one list of tags
  not_a_teams_item,      // an item of a list of counts that is not CODE=N
  no_category_named,     // an empty list of counts
  same_team_file,        // a tag whose team file is the one of the earlier `tag` in its
                         // list (a folder that ignores the case of letters)
  category_given_twice,  // `category` is counted twice in one list of counts
};

struct refusal {
  refusal_kind kind;
  std::int64_t missing_names = 0;  // with too_few_names: the count minus the names there are
  // With a name's refusal: the first three lines with that fault, counted
  // from 1, and how many more there are.
  std::vector<std::uint64_t> lines{};
  std::uint64_t more_lines = 0;
  char control = 0;              // with name_with_control_character: which
  std::array<char, 3> tag{};     // with names_file_is_team_file, tag_given_twice: the tag
  std::size_t category = 0;      // with category_given_twice: its place in category order
  std::int32_t number_read = 0;  // with not_one_number: the number the field begins with
  friend bool operator==(const refusal&, const refusal&) = default;
};

// What a check makes of an answer: its value when it is good, else the rule
// it breaks.
template <typename T>
struct verdict {
  std::optional<T> value;
  refusal why{};
  bool good() const { return value.has_value(); }
};

// ---- The checks ----

// The tag that a typed tag answer gives: its first three characters, letters
// a to z raised. Refused when fewer than three were typed or one of them
// cannot stand in the team file's name (see tag_note()): a blank, an
// invisible character, a control character, or one that no file name takes.
verdict<std::array<char, 3>> check_tag(std::string_view typed);

// The page's tag field, given whole: refused when it holds a blank
// (tag_with_blank) or an invisible character (tag_with_invisible_character)
// anywhere, leading and trailing too; else its first three characters, as
// check_tag() takes them.
verdict<std::array<char, 3>> check_tag_field(std::string_view field);

// A tag given whole, as an option's value on the command line and in the
// page's link: checked as check_tag_field() checks it, and exactly three
// characters.
verdict<std::array<char, 3>> check_tag_value(std::string_view value);

// How many of a names file's first bytes check_names_file_start() needs.
inline constexpr std::size_t names_file_start_size = 2;

// Refuses a names file by its first names_file_start_size bytes (fewer when
// the file is shorter): UTF-16 text, whose every line would be read as bytes
// that carry no code.
std::optional<refusal> check_names_file_start(std::string_view start);

// The names that a typed names-file answer may stand for, in the order they
// are tried until a file opens: the answer exactly as typed; the name
// between the double quotes that a Windows console puts around a dragged
// path; and, where a backslash does not separate folders, the answer with
// what a Linux terminal adds to a pasted path undone a step at a time: one
// trailing blank, then one pair of single quotes around it (inside which
// '\'' is a quote), then the escapes "\ ", "\'" and "\\".
std::vector<std::string> names_to_try(std::string_view typed, bool backslash_separates_folders);

// Refuses a tag that stands among the `earlier` tags of the same list.
std::optional<refusal> check_tag_is_new(const std::array<char, 3>& tag,
                                        std::span<const std::array<char, 3>> earlier);

// One item of a list of counts, CODE=N: a category's code in any case and
// its count, wholly one number.
struct teams_item {
  std::size_t category = 0;  // in category order
  std::int32_t count = 0;
};

// Reads one item of a list of counts, refused when it is not CODE=N, when its
// category is `given` already, or when N is not wholly one number.
verdict<teams_item> check_teams_item(std::string_view item,
                                     const std::array<bool, category_total>& given);

// Refuses a names file that is the team file of `tag` (same_file() of their
// whole identities, so however either was named, through links too), which
// the run would replace with the teams made from it. Passes when either
// identity cannot be told, or there is no team file yet.
std::optional<refusal> check_names_file_is_not_team_file(
    const std::optional<file_identity>& names_file, const std::optional<file_identity>& team_file,
    const std::array<char, 3>& tag);

// Refuses a names file whose counting found `fault`: a name that would break
// its row of the team file, or lines that end in a carriage return alone.
std::optional<refusal> check_names_file_names(const names_file_fault& fault);

// Refuses a count of one category that is above the names `available` for it;
// a count of 0 or less always passes.
std::optional<refusal> check_count(std::int32_t count, std::int64_t available);

// Refuses a first ID from which the last team of `tags` runs of `counts`,
// their IDs running on from one run to the next, would get an ID above the
// signed 32-bit range.
std::optional<refusal> check_first_id(std::int32_t first_id,
                                      const std::array<std::int32_t, category_total>& counts,
                                      std::size_t tags = 1);

// A count or first ID typed into a form field: read by the console's number
// reader, and the whole field must be that one number (blanks and tabs
// around it allowed). Where the console would take the number a field begins
// with and leave the rest for its next question ("5 2", "2.1E9"), a field,
// which answers one question, is refused as not_one_number.
verdict<std::int32_t> check_number_field(std::string_view field);

// Refuses a names file in which no line carries a category code (an empty
// file, a picture, text in another encoding): the page says what a line must
// look like. The console takes such a file, whose every count must then be 0.
std::optional<refusal> check_names_found(const std::array<std::int64_t, category_total>& available);

// Refuses counts of which none is above 0: on the page, which would offer a
// team file of its header alone. The console and the command line take them,
// and write that file.
std::optional<refusal> check_teams_asked(const std::array<std::int32_t, category_total>& counts);

// A count or first ID given as an option's value on the command line: read by
// the console's number reader, and the whole value must be that one number,
// with nothing before or after it.
verdict<std::int32_t> check_number_value(std::string_view value);

// The seed of a reproducible run: decimal digits only (no sign or blank),
// at least one, 0 to 2^64-1.
verdict<std::uint64_t> check_seed(std::string_view text);

// ---- The words ----

// The console's message for `r`, without the line ends around it: "Invalid
// tag, try again: ", "You need 3 more names."; for unusable_seed, the command
// line's usage error. not_one_number, no_coded_lines and no_teams_asked are
// rules of the page's form, which the console never meets; their words are
// the page's.
std::string console_message(const refusal& r);

// A console message as the page shows it beside its field, where the answer
// is mended in place rather than typed after the message: the ": " that
// invites the next answer becomes a full stop.
std::string page_form(std::string_view console_text);

// A console message as the command line gives it after the option whose
// value it refuses: without the request to try again ("Invalid tag", "That's
// not a number, is it?", "You need 3 more names.").
std::string command_line_form(std::string_view console_text);

// The command line's reason for `r`: command_line_form() of the console's,
// except "No such file" for a names file not found, and the reason itself
// where the console's one message stands for several (a blank in a tag, a
// number too large or too small).
std::string command_line_reason(const refusal& r);

// The page's message for `r`: page_form() of the console's, except where the
// page meets another situation (a file not picked rather than not found, a
// seed typed into a field rather than given on the command line), and the
// reason itself where the console's one message stands for several.
std::string page_message(const refusal& r);

// The words of a note on a names-file line (see names_file_note): the
// console's and the page's "Note: line N of that file ...", and the command
// line's "FILE:N: ...", which follows "teamgen: note: ".
std::string console_note(const names_file_note& note);
std::string command_line_note(std::string_view file, const names_file_note& note);
// The line after the kept notes when `more` lines are like them.
std::string console_more_notes(std::uint64_t more);
std::string command_line_more_notes(std::string_view file, std::uint64_t more);

// What a names-file line looks like, for the page's help and its refusal of a
// file without names.
std::string names_line_form();

// The tag's rule in words, for the page's note beside the tag field.
std::string tag_note();

}  // namespace teamgen
