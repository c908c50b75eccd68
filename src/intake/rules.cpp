#include "intake/rules.h"

#include <algorithm>
#include <limits>
#include <sstream>

#include "intake/number_reader.h"
#include "model/names_file.h"
#include "model/records.h"
#include "output/team_file.h"
#include "platform/failure.h"
#include "platform/platform.h"
#include "platform/unicode.h"

namespace teamgen {

namespace {

// The printable characters that cannot stand in a tag: those that no file
// name may hold on Windows or Linux, which would move the team file elsewhere
// (a folder, an alternate stream) or make it impossible to create, and ";",
// which would split the header's first field in two. Control characters
// (DEL and those of U+0080 to U+009F too) are refused as well.
constexpr std::string_view unusable_tag_characters = ";<>:\"/\\|?*";

bool unusable_in_tag(char c) { return unusable_tag_characters.find(c) != std::string_view::npos; }

// What the number reader made of a run that was no number in range: a
// number too large or too small, or no number at all.
refusal_kind out_of_range_kind(int beyond) {
  if (beyond > 0) return refusal_kind::number_too_large;
  if (beyond < 0) return refusal_kind::number_too_small;
  return refusal_kind::not_a_number;
}

// Shared by the command line's and the page's messages, so both quote the limit that check_seed()
// applies.
std::string largest_seed() { return std::to_string(std::numeric_limits<std::uint64_t>::max()); }

// Leaves the refusal's other fields at their defaults, so it suits only kinds whose message needs
// no line, tag or category; the others build their refusal in place. T has to be named at the
// call, as no argument reveals it.
template <typename T>
verdict<T> refused(refusal_kind kind) {
  return {.value = std::nullopt, .why = {.kind = kind}};
}

// The empty `why` still has a kind, the first in the enumeration, so it means nothing here: ask
// good() before reading it.
template <typename T>
verdict<T> taken(T value) {
  return {.value = value, .why = {}};
}

// "Line 5 of that file has a name with", or "Lines 2, 3 and 4 of that file
// (and 47 more) have a name with".
std::string lines_with_names(const refusal& r) {
  if (r.lines.size() <= 1 && r.more_lines == 0) {
    return "Line " + std::to_string(r.lines.empty() ? 0 : r.lines.front()) +
           " of that file has a name with";
  }
  std::string words = "Lines ";
  for (std::size_t i = 0; i < r.lines.size(); ++i) {
    if (i > 0) words += i + 1 == r.lines.size() ? " and " : ", ";
    words += std::to_string(r.lines[i]);
  }
  words += " of that file";
  if (r.more_lines > 0) words += " (and " + std::to_string(r.more_lines) + " more)";
  return words + " have a name with";
}

std::string mend_them(const refusal& r) {
  return r.lines.size() <= 1 && r.more_lines == 0 ? "mend it" : "mend them";
}

// A control character by its name, for a user who cannot see it.
std::string control_character_words(char c) {
  switch (c) {
    case '\0':
      return "a NUL byte";
    case '\a':
      return "a bell (BEL)";
    case '\b':
      return "a backspace (BS)";
    case '\v':
      return "a vertical tab (VT)";
    case '\f':
      return "a form feed (FF)";
    case '\r':
      return "a carriage return (CR)";
    case '\x1B':
      return "an escape (ESC)";
    case '\x7F':
      return "a delete (DEL)";
    default:
      return "a control character (" + shown_text(std::string_view(&c, 1)) + ")";
  }
}

}  // namespace

verdict<std::array<char, 3>> check_tag(std::string_view typed) {
  std::array<char, 3> tag{};
  if (typed.size() < tag.size()) return refused<std::array<char, 3>>(refusal_kind::unusable_tag);
  const std::string_view answer = typed.substr(0, tag.size());
  // A tag no country of the game has, and a file name that hides a blank.
  if (platform::holds_blank(answer)) {
    return refused<std::array<char, 3>>(refusal_kind::tag_with_blank);
  }
  // An invisible character would make a team file whose name cannot be seen
  // or reads backwards, and a header that starts with it.
  if (platform::holds_invisible_character(answer)) {
    return refused<std::array<char, 3>>(refusal_kind::tag_with_invisible_character);
  }
  bool usable = true;
  for (char c : answer) usable = usable && !unusable_in_tag(c);
  // The tag becomes part of the team file's name, so it must be whole text
  // there: three bytes can cut a character of several in two.
  usable = usable && platform::is_whole_text(answer) && !platform::holds_control_character(answer);
  if (!usable) return refused<std::array<char, 3>>(refusal_kind::unusable_tag);
  for (std::size_t i = 0; i < tag.size(); ++i) tag[i] = answer[i];
  upper_case(tag.data(), tag.size());
  return taken(tag);
}

verdict<std::array<char, 3>> check_tag_field(std::string_view field) {
  // A blank or an invisible character anywhere in what was given whole is
  // named, wherever it stands.
  if (platform::holds_blank(field)) {
    return refused<std::array<char, 3>>(refusal_kind::tag_with_blank);
  }
  if (platform::holds_invisible_character(field)) {
    return refused<std::array<char, 3>>(refusal_kind::tag_with_invisible_character);
  }
  return check_tag(field);
}

verdict<std::array<char, 3>> check_tag_value(std::string_view value) {
  const verdict<std::array<char, 3>> tag = check_tag_field(value);
  if (tag.good() && value.size() != 3) {
    return refused<std::array<char, 3>>(refusal_kind::unusable_tag);
  }
  return tag;
}

std::optional<refusal> check_names_file_start(std::string_view start) {
  // substr() stops at the end of a shorter text, so an empty or one-byte file needs no test of its
  // own.
  if (is_utf16_text(start.substr(0, names_file_start_size))) {
    return refusal{.kind = refusal_kind::utf16_names_file};
  }
  return std::nullopt;
}

// Each step works on the result of the one before and adds it as a further candidate. On Linux the
// typed answer 'my names.txt' with a blank after it gives three names: as typed, without the
// blank, and my names.txt. The exact answer comes first, so a file whose name really holds quotes
// or backslashes is still found.
std::vector<std::string> names_to_try(std::string_view typed, bool backslash_separates_folders) {
  std::vector<std::string> names{std::string(typed)};
  // Keeps the names distinct and in order; a step that changed nothing adds nothing.
  const auto add = [&names](std::string name) {
    if (std::find(names.begin(), names.end(), name) == names.end())
      names.push_back(std::move(name));
  };
  // A Windows console puts the path of a file dragged into it between double
  // quotes when it holds a blank.
  if (typed.size() >= 3 && typed.front() == '"' && typed.back() == '"') {
    add(std::string(typed.substr(1, typed.size() - 2)));
  }
  // Stops here because undoing escapes would eat backslashes that separate folders.
  if (backslash_separates_folders) return names;
  // A Linux terminal pastes a dragged file's path with a blank after it,
  // quoted ('my names.txt', with '\'' for a quote inside) or with its blanks
  // and quotes escaped (my\ names.txt). Undone a step at a time.
  std::string name(typed);
  // Takes off one blank only; a second one may belong to the name.
  if (name.ends_with(' ')) {
    name.pop_back();
    add(name);
  }
  // The size test keeps a single quote character from counting as both the opening and the closing
  // one.
  if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'') {
    const std::string_view inside = std::string_view(name).substr(1, name.size() - 2);
    std::string unquoted;
    for (std::size_t i = 0; i < inside.size(); ++i) {
      // A quote inside is written as four characters, '\'': close, escaped quote, reopen. Adding 3
      // here and 1 in the loop's own step passes over them, so 'it'\''s.txt' becomes it's.txt.
      if (inside.substr(i).starts_with("'\\''")) {
        unquoted += '\'';
        i += 3;
      } else {
        unquoted += inside[i];
      }
    }
    // Moved in only after the loop, because `inside` is a view into `name` and would be left
    // dangling by an earlier change.
    name = std::move(unquoted);
    add(name);
  }
  std::string unescaped;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // Only a backslash before a blank, a quote or another backslash is an escape. Any other,
    // including one at the very end, stays in the name.
    const bool escape = name[i] == '\\' && i + 1 < name.size() &&
                        (name[i + 1] == ' ' || name[i + 1] == '\'' || name[i + 1] == '\\');
    // For an escape, ++i steps over the backslash and takes the character after it, which is then
    // not looked at again: two backslashes and a blank give one backslash and a blank.
    unescaped += escape ? name[++i] : name[i];
  }
  add(std::move(unescaped));
  return names;
}

// Compares byte for byte, so tags typed in different cases match only once check_tag() has raised
// both.
std::optional<refusal> check_tag_is_new(const std::array<char, 3>& tag,
                                        std::span<const std::array<char, 3>> earlier) {
  for (const std::array<char, 3>& before : earlier) {
    if (before == tag) return refusal{.kind = refusal_kind::tag_given_twice, .tag = tag};
  }
  return std::nullopt;
}

// Splits at the first "=" and raises the code before looking it up, so with a category N_T the
// item "n_t=12" gives its place in the list and 12. `given` is only read here; marking the
// category as counted is up to the caller.
verdict<teams_item> check_teams_item(std::string_view item,
                                     const std::array<bool, category_total>& given) {
  const std::size_t equals = item.find('=');
  std::string code(item.substr(0, equals));
  upper_case(code.data(), code.size());
  std::size_t c = 0;
  while (c < categories.size() && categories[c].code != code) ++c;
  // Must come before both uses below: an unknown code leaves c one past the last category, outside
  // `given`, and without an "=" the sum equals + 1 would wrap to 0 and read the whole item as the
  // count.
  if (equals == std::string_view::npos || c == categories.size()) {
    return {.value = std::nullopt, .why = {.kind = refusal_kind::not_a_teams_item}};
  }
  if (given[c]) {
    return {.value = std::nullopt,
            .why = {.kind = refusal_kind::category_given_twice, .category = c}};
  }
  const verdict<std::int32_t> count = check_number_value(item.substr(equals + 1));
  // Passes the number's own refusal on, so a count that is too large is still told apart from one
  // that is no number.
  if (!count.good()) return {.value = std::nullopt, .why = count.why};
  return {.value = teams_item{c, *count.value}, .why = {}};
}

std::optional<refusal> check_names_file_is_not_team_file(
    const std::optional<file_identity>& names_file, const std::optional<file_identity>& team_file,
    const std::array<char, 3>& tag) {
  if (names_file && team_file && same_file(*names_file, *team_file)) {
    // The tag goes along because the message names the team file that would be overwritten.
    return refusal{.kind = refusal_kind::names_file_is_team_file, .tag = tag};
  }
  return std::nullopt;
}

std::optional<refusal> check_names_file_names(const names_file_fault& fault) {
  switch (fault.what) {
    case names_file_fault::kind::semicolon:
      return refusal{.kind = refusal_kind::name_with_semicolon,
                     .lines = fault.lines,
                     .more_lines = fault.more_lines};
    case names_file_fault::kind::control_character:
      return refusal{.kind = refusal_kind::name_with_control_character,
                     .lines = fault.lines,
                     .more_lines = fault.more_lines,
                     .control = fault.control};
    case names_file_fault::kind::cr_line_ends:
      return refusal{.kind = refusal_kind::cr_line_ends};
    case names_file_fault::kind::cr_cr_lf_line_ends:
      return refusal{.kind = refusal_kind::cr_cr_lf_line_ends};
    case names_file_fault::kind::none:
      break;
  }
  return std::nullopt;
}

// The subtraction runs in 64 bits, as `available` is that wide. A count of 5 with 2 names
// available is refused with 3 missing.
std::optional<refusal> check_count(std::int32_t count, std::int64_t available) {
  if (available >= count) return std::nullopt;
  return refusal{.kind = refusal_kind::too_few_names, .missing_names = count - available};
}

std::optional<refusal> check_first_id(std::int32_t first_id,
                                      const std::array<std::int32_t, category_total>& counts,
                                      std::size_t tags) {
  const std::int64_t per_tag = teams_asked(counts);
  if (per_tag == 0 || tags == 0) return std::nullopt;
  // IDs run from first_id to first_id + per_tag * tags - 1 and must not wrap
  // around: `room` IDs are left from first_id on (1 to 2^32). Divided, not
  // multiplied, so that no count of tags overflows.
  const std::int64_t room = std::int64_t{std::numeric_limits<std::int32_t>::max()} - first_id + 1;
  if (per_tag <= room && tags <= static_cast<std::uint64_t>(room / per_tag)) return std::nullopt;
  return refusal{.kind = refusal_kind::last_id_too_high};
}

// Reads one number and then looks through what follows: " 7 " gives 7, while "5 2" is refused with
// number_read 5, which the message quotes. A line end after the number also counts as more.
verdict<std::int32_t> check_number_field(std::string_view field) {
  std::istringstream in{std::string(field)};
  std::int32_t value = 0;
  int beyond = 0;
  if (read_number(in, value, beyond) != number_status::number) {
    return refused<std::int32_t>(out_of_range_kind(beyond));
  }
  // `c` is an int so that the end of the stream stays distinct from every byte value.
  for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
    if (c != ' ' && c != '\t') {
      return {.value = std::nullopt,
              .why = {.kind = refusal_kind::not_one_number, .number_read = value}};
    }
  }
  return taken(value);
}

std::optional<refusal> check_names_found(
    const std::array<std::int64_t, category_total>& available) {
  // One category with a name is enough; which one does not matter here.
  for (std::int64_t n : available) {
    if (n > 0) return std::nullopt;
  }
  return refusal{.kind = refusal_kind::no_coded_lines};
}

std::optional<refusal> check_teams_asked(const std::array<std::int32_t, category_total>& counts) {
  // A negative count asks for nothing, just like 0, and does not save the list from refusal.
  for (std::int32_t count : counts) {
    if (count > 0) return std::nullopt;
  }
  return refusal{.kind = refusal_kind::no_teams_asked};
}

// Stricter than check_number_field(): blanks are refused on either side, and anything left over
// makes the value no number at all rather than one number too many.
verdict<std::int32_t> check_number_value(std::string_view value) {
  // The number reader passes over blanks and line ends before a number.
  if (value.empty() || std::string_view(" \t\r\n").find(value.front()) != std::string_view::npos) {
    return refused<std::int32_t>(refusal_kind::not_a_number);
  }
  std::istringstream in{std::string(value)};
  std::int32_t number = 0;
  int beyond = 0;
  const number_status status = read_number(in, number, beyond);
  // Tested before the status, so an out-of-range number with text after it is refused as
  // not_a_number, not as too large. The range is blamed only when the whole value was read.
  if (in.peek() != std::char_traits<char>::eof()) {
    return refused<std::int32_t>(refusal_kind::not_a_number);
  }
  if (status != number_status::number) return refused<std::int32_t>(out_of_range_kind(beyond));
  return taken(number);
}

// Accumulates the digits by hand, and leading zeros are accepted.
verdict<std::uint64_t> check_seed(std::string_view text) {
  // Without this an empty text would skip the loop and pass as seed 0.
  if (text.empty()) return refused<std::uint64_t>(refusal_kind::unusable_seed);
  constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return refused<std::uint64_t>(refusal_kind::unusable_seed);
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Asks whether value * 10 + digit would pass the limit without computing it, as the sum itself
    // would wrap. With 1844674407370955161 read so far, a next digit 5 just reaches the limit, but
    // for 6 the bound drops to 1844674407370955160 and the seed is refused.
    if (value > (largest - digit) / 10) return refused<std::uint64_t>(refusal_kind::unusable_seed);
    value = value * 10 + digit;
  }
  return taken(value);
}

std::string console_message(const refusal& r) {
  switch (r.kind) {
    case refusal_kind::unusable_tag:
    case refusal_kind::tag_with_blank:
    case refusal_kind::tag_with_invisible_character:
      return "Invalid tag, try again: ";
    case refusal_kind::no_names_file:
      return "Invalid filename, try again: ";
    case refusal_kind::utf16_names_file:
      return "That file is UTF-16 text: save it as UTF-8 or ANSI, and try again: ";
    case refusal_kind::names_file_is_team_file:
      return "That file is " + team_file_name(r.tag) +
             ", the file this run writes: pick another, and try again: ";
    case refusal_kind::name_with_semicolon:
      return lines_with_names(r) + " \";\", which would split its row: " + mend_them(r) +
             ", and try again: ";
    case refusal_kind::name_with_control_character:
      return lines_with_names(r) + " " + control_character_words(r.control) + ": " + mend_them(r) +
             ", and try again: ";
    case refusal_kind::cr_line_ends:
      return "That file's lines end in CR alone: save it with Windows or Unix line ends, and try "
             "again: ";
    case refusal_kind::cr_cr_lf_line_ends:
      return "That file's lines end in CR CR LF: save it with Windows or Unix line ends, and try "
             "again: ";
    case refusal_kind::not_a_number:
    // The console reads a number answer itself and meets no number that is
    // given whole; were it to, it would keep its one message for them all.
    case refusal_kind::number_too_large:
    case refusal_kind::number_too_small:
      return "That's not a number, is it? Try again: ";
    case refusal_kind::not_one_number:
      return "One number only: this holds " + std::to_string(r.number_read) + " and more after it.";
    case refusal_kind::too_few_names:
      return "You need " + std::to_string(r.missing_names) + " more names.";
    case refusal_kind::last_id_too_high:
      return "The last team's ID would be above " +
             std::to_string(std::numeric_limits<std::int32_t>::max()) + ", try again: ";
    case refusal_kind::unusable_seed:
      return "teamgen: --seed needs a whole number from 0 to " + largest_seed();
    case refusal_kind::no_coded_lines:
      return "No line of this file begins with a category code. " + names_line_form();
    case refusal_kind::no_teams_asked:
      return "No teams asked for: no count is above 0.";
    case refusal_kind::tag_given_twice:
      return std::string(r.tag.data(), r.tag.size()) + " is given twice";
    case refusal_kind::not_a_teams_item: {
      std::string words = "not CODE=N, CODE being one of ";
      for (std::size_t c = 0; c < categories.size(); ++c) {
        if (c > 0) words += c + 1 == categories.size() ? " and " : ", ";
        words += categories[c].code;
      }
      return words;
    }
    case refusal_kind::category_given_twice:
      return std::string(categories[r.category].code) + " is given twice";
    case refusal_kind::same_team_file:
      return "names the same file as " + in_quotes(std::string_view(r.tag.data(), r.tag.size())) +
             " in this folder";
    case refusal_kind::no_category_named:
      return "Names no category (" + std::string(categories[0].code) + "=0 for none)";
  }
  return {};
}

// "Invalid tag, try again: " becomes "Invalid tag, try again."; a message without the ending comes
// back unchanged.
std::string page_form(std::string_view console_text) {
  if (console_text.ends_with(": ")) {
    return std::string(console_text.substr(0, console_text.size() - 2)) + ".";
  }
  return std::string(console_text);
}

std::string command_line_form(std::string_view console_text) {
  // Each ending includes the comma or blank before it, so nothing dangles after the cut: "That's
  // not a number, is it? Try again: " keeps its question mark. At most one of them can match a
  // given text, so their order is free.
  for (std::string_view again : {", and try again: ", ", try again: ", " Try again: "}) {
    if (console_text.ends_with(again)) {
      return std::string(console_text.substr(0, console_text.size() - again.size()));
    }
  }
  return std::string(console_text);
}

namespace {

// Where the console's one message stands for several reasons, the command
// line and the page, which name the value refused, say which.
std::optional<std::string> reason_beyond_console(const refusal& r) {
  switch (r.kind) {
    case refusal_kind::tag_with_blank:
      return "A tag holds no blanks";
    case refusal_kind::tag_with_invisible_character:
      return "A tag holds an invisible character";
    case refusal_kind::number_too_large:
      return "Too large: at most " + std::to_string(std::numeric_limits<std::int32_t>::max());
    case refusal_kind::number_too_small:
      return "Too small: at least " + std::to_string(std::numeric_limits<std::int32_t>::min());
    default:
      return std::nullopt;
  }
}

}  // namespace

std::string command_line_reason(const refusal& r) {
  // Answered first, as the trimmed console text would say only "Invalid filename".
  if (r.kind == refusal_kind::no_names_file) return "No such file";
  if (std::optional<std::string> reason = reason_beyond_console(r)) return *reason;
  return command_line_form(console_message(r));
}

std::string page_message(const refusal& r) {
  switch (r.kind) {
    case refusal_kind::no_names_file:
      return "Pick a names file.";
    case refusal_kind::unusable_seed:
      return "The seed must be a whole number from 0 to " + largest_seed() +
             ", or left empty for a new one.";
    default:
      // The separate reasons are written without a full stop, as the command line wants them, so
      // the page adds it.
      if (std::optional<std::string> reason = reason_beyond_console(r)) return *reason + ".";
      return page_form(console_message(r));
  }
}

namespace {

// What a note says of its line, in the words after "line N of that file ":
// the console's and the page's (`advice` on), or the command line's.
std::string note_words(const names_file_note& note, bool advice) {
  const std::string code(categories[note.category].code);
  switch (note.what) {
    case names_file_note::kind::reads_as_name:
      return "reads as the " + code + " name " + in_quotes(note.name) +
             (advice ? ": put # before a heading, and a blank between a code and its name" : "");
    case names_file_note::kind::no_name:
      return "gives a " + code + " team with no name";
    case names_file_note::kind::cut:
      return "is longer than 100 bytes: its name is cut to " + in_quotes(note.name) +
             ", and the rest is read as a line of its own";
    case names_file_note::kind::indented:
      return "has blanks or tabs before the code " + code + ", and so gives no team" +
             (advice ? ": begin the line with its code" : "");
  }
  return {};
}

}  // namespace

std::string console_note(const names_file_note& note) {
  return "Note: line " + std::to_string(note.line) + " of that file " + note_words(note, true) +
         ".";
}

std::string command_line_note(std::string_view file, const names_file_note& note) {
  return shown_text(file) + ":" + std::to_string(note.line) + ": " + note_words(note, false);
}

// Meant for at least one further line: 1 gets the singular, and 0 would be worded as a plural, so
// the caller should leave the note out then.
std::string console_more_notes(std::uint64_t more) {
  if (more == 1) return "Note: 1 more line of that file is like these.";
  return "Note: " + std::to_string(more) + " more lines of that file are like these.";
}

std::string command_line_more_notes(std::string_view file, std::uint64_t more) {
  return shown_text(file) + ": " + std::to_string(more) + " more " +
         (more == 1 ? "line is" : "lines are") + " like these";
}

std::string names_line_form() {
  std::string codes;
  for (const category& c : categories) {
    // The text being still empty marks the first code, which gets no comma before it.
    if (!codes.empty()) codes += ", ";
    codes += c.code;
  }
  return "Each line is a category code (" + codes +
         "), one separator character and the team's name, such as \"N_T Harwick Naval Yards\".";
}

std::string tag_note() {
  std::string note = "Three characters, such as GER, none of them a blank or";
  // Lists the characters from the same constant that check_tag() tests against, each after a
  // blank, so adding one there changes the rule and its wording together.
  for (char c : unusable_tag_characters) (note += ' ') += c;
  return note + "; letters are raised to capitals.";
}

}  // namespace teamgen
