/*
 * Judges the answers a user gives (tag, names file, counts, first ID, seed) and puts refusals into
 * words. A check gives back either a verdict, which holds a value or the reason for refusing it,
 * or an optional refusal that is empty when the answer will do. The checks neither print nor ask
 * again; that is left to the caller. console_message words a refusal for the console, and the page
 * and command-line forms are mostly cut from that sentence, so its exact ending matters to them.
 */
#include "dialogue/rules.h"

#include <limits>
#include <sstream>

#include "dialogue/number_reader.h"
#include "model/names_file.h"
#include "model/records.h"
#include "platform/platform.h"

namespace teamgen {

namespace {

// The printable characters that no file name may hold on Windows or Linux; a
// tag holding one would move the team file elsewhere (a folder, an alternate
// stream) or make it impossible to create. Control characters are refused too.
constexpr std::string_view unusable_tag_characters = "<>:\"/\\|?*";

// The cast matters for bytes from 0x80 up: where char is signed, 0xC3 would be negative and count
// as a control character below 32.
bool unusable_in_file_name(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code < 32 || unusable_tag_characters.find(c) != std::string_view::npos;
}

std::string largest_seed() { return std::to_string(std::numeric_limits<std::uint64_t>::max()); }

// T stands in no parameter, so each call has to name it: refused<std::int32_t>(...).
template <typename T>
verdict<T> refused(refusal_kind kind) {
  return {.value = std::nullopt, .why = {.kind = kind}};
}

template <typename T>
verdict<T> taken(T value) {
  return {.value = value, .why = {}};
}

}  // namespace

// Takes the first three bytes and ignores the rest, so "germany" gives GER; a shorter answer is
// refused.
verdict<std::array<char, 3>> check_tag(std::string_view typed) {
  std::array<char, 3> tag{};
  if (typed.size() < tag.size()) return refused<std::array<char, 3>>(refusal_kind::unusable_tag);
  const std::string_view answer = typed.substr(0, tag.size());
  bool usable = true;
  for (char c : answer) usable = usable && !unusable_in_file_name(c);
  // The tag becomes part of the team file's name, so it must be whole text
  // there: three bytes can cut a character of several in two.
  usable = usable && platform::is_whole_text(answer);
  if (!usable) return refused<std::array<char, 3>>(refusal_kind::unusable_tag);
  for (std::size_t i = 0; i < tag.size(); ++i) tag[i] = answer[i];
  upper_case(tag.data(), tag.size());
  return taken(tag);
}

// Refuses a longer value instead of cutting it: "GERM" fails here, while check_tag takes it as
// GER.
verdict<std::array<char, 3>> check_tag_value(std::string_view value) {
  if (value.size() != 3) return refused<std::array<char, 3>>(refusal_kind::unusable_tag);
  return check_tag(value);
}

// substr stops at the end of the text, so a start shorter than names_file_start_size, even an
// empty one, does no harm.
std::optional<refusal> check_names_file_start(std::string_view start) {
  if (is_utf16_text(start.substr(0, names_file_start_size))) {
    return refusal{.kind = refusal_kind::utf16_names_file};
  }
  return std::nullopt;
}

// The subtraction is done in 64 bits: 10 wanted with 7 available gives missing_names 3.
std::optional<refusal> check_count(std::int32_t count, std::int64_t available) {
  if (available >= count) return std::nullopt;
  return refusal{.kind = refusal_kind::too_few_names, .missing_names = count - available};
}

std::optional<refusal> check_first_id(std::int32_t first_id,
                                      const std::array<std::int32_t, category_total>& counts) {
  std::int64_t teams = 0;
  // Negative counts add nothing, so they cannot offset the teams of another category; the 64-bit
  // sum leaves room for large counts.
  for (std::int32_t count : counts) teams += count > 0 ? count : 0;
  // IDs run from first_id to first_id + teams - 1 and must not wrap around.
  if (teams == 0 || first_id + teams - 1 <= std::numeric_limits<std::int32_t>::max()) {
    // Without teams there is no ID to check. Otherwise the sum is 64-bit because teams is:
    // first_id 2147483647 passes with one team, but with two the last ID would be 2147483648 and
    // is refused.
    return std::nullopt;
  }
  return refusal{.kind = refusal_kind::last_id_too_high};
}

verdict<std::int32_t> check_number_field(std::string_view field) {
  std::istringstream in{std::string(field)};
  std::int32_t value = 0;
  if (read_number(in, value) != number_status::number) {
    return refused<std::int32_t>(refusal_kind::not_a_number);
  }
  // Goes on from where read_number left the stream. Blanks and tabs may follow the number; "12x"
  // or "12 5" is refused.
  for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
    if (c != ' ' && c != '\t') return refused<std::int32_t>(refusal_kind::not_a_number);
  }
  return taken(value);
}

// Stricter than check_number_field: the number must fill the whole value, with no blank before or
// after it.
verdict<std::int32_t> check_number_value(std::string_view value) {
  // The number reader passes over blanks and line ends before a number.
  if (value.empty() || std::string_view(" \t\r\n").find(value.front()) != std::string_view::npos) {
    return refused<std::int32_t>(refusal_kind::not_a_number);
  }
  std::istringstream in{std::string(value)};
  std::int32_t number = 0;
  if (read_number(in, number) != number_status::number ||
      in.peek() != std::char_traits<char>::eof()) {
    return refused<std::int32_t>(refusal_kind::not_a_number);
  }
  return taken(number);
}

// Takes digits alone, so a sign, a blank or an empty text is refused; leading zeros are allowed,
// and "007" gives 7.
verdict<std::uint64_t> check_seed(std::string_view text) {
  if (text.empty()) return refused<std::uint64_t>(refusal_kind::unusable_seed);
  constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return refused<std::uint64_t>(refusal_kind::unusable_seed);
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before the multiplication, since unsigned overflow would wrap silently. At value
    // 1844674407370955161 the digit 5 still fits (18446744073709551615), but for 6 the bound drops
    // to 1844674407370955160 and the seed is refused.
    if (value > (largest - digit) / 10) return refused<std::uint64_t>(refusal_kind::unusable_seed);
    value = value * 10 + digit;
  }
  return taken(value);
}

// page_form and command_line_form match the endings of these texts exactly, so a new "try again"
// wording must end in a form that they know.
std::string console_message(const refusal& r) {
  switch (r.kind) {
    case refusal_kind::unusable_tag:
      return "Invalid tag, try again: ";
    case refusal_kind::no_names_file:
      return "Invalid filename, try again: ";
    case refusal_kind::utf16_names_file:
      return "That file is UTF-16 text: save it as UTF-8 or ANSI, and try again: ";
    case refusal_kind::not_a_number:
      return "That's not a number, is it? Try again: ";
    case refusal_kind::too_few_names:
      return "You need " + std::to_string(r.missing_names) + " more names.";
    case refusal_kind::last_id_too_high:
      return "The last team's ID would be above " +
             std::to_string(std::numeric_limits<std::int32_t>::max()) + ", try again: ";
    case refusal_kind::unusable_seed:
      return "teamgen: --seed needs a whole number from 0 to " + largest_seed();
  }
  return {};
}

// "Invalid tag, try again: " becomes "Invalid tag, try again."; text without that ending is passed
// on unchanged.
std::string page_form(std::string_view console_text) {
  if (console_text.ends_with(": ")) {
    return std::string(console_text.substr(0, console_text.size() - 2)) + ".";
  }
  return std::string(console_text);
}

std::string command_line_form(std::string_view console_text) {
  // No ending here is the tail of another, so their order does not matter. "That's not a number,
  // is it? Try again: " becomes "That's not a number, is it?".
  for (std::string_view again : {", and try again: ", ", try again: ", " Try again: "}) {
    if (console_text.ends_with(again)) {
      return std::string(console_text.substr(0, console_text.size() - again.size()));
    }
  }
  return std::string(console_text);
}

std::string command_line_reason(const refusal& r) {
  return command_line_form(console_message(r));
}

// Two kinds need words of their own: the console asks for a filename in one and names the --seed
// option in the other. The rest go through page_form.
std::string page_message(const refusal& r) {
  switch (r.kind) {
    case refusal_kind::no_names_file:
      return "Pick a names file.";
    case refusal_kind::unusable_seed:
      return "The seed in the page's address must be a number from 0 to " +
             largest_seed() + ".";
    default:
      return page_form(console_message(r));
  }
}

std::string_view unreadable_file_message() { return "That file cannot be read: pick it again."; }

std::string tag_note() {
  std::string note = "Three characters, such as GER, none of them";
  // Built from the same constant that check_tag uses, so the note and the rule stay in step; each
  // character gets a blank before it.
  for (char c : unusable_tag_characters) (note += ' ') += c;
  return note + "; letters are raised to capitals.";
}

}  // namespace teamgen
