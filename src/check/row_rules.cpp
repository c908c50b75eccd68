/*
 * Judges a team file line by line as the field reader reports the end of each, and sends what is
 * wrong to the fault sink while counting it. Faults of the whole file, such as commas for
 * separators or other line ends, are settled first; then the first line is checked as a header and
 * later lines as rows. A first line that turns out to be a row is handed on to the row check.
 * Allowed skills and years come from generation's tables, and each ID that reads as a plain number
 * goes to the caller's judge.
 */
#include "check/row_rules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <optional>
#include <vector>

#include "check/shown_bytes.h"
#include "check/speciality_rules.h"
#include "generation/team_attributes.h"
#include "model/records.h"
#include "output/team_file.h"
#include "platform/failure.h"
#include "platform/unicode.h"

namespace teamgen {

namespace {

// The skills and years generation can give, taken from its tables once.
struct year_and_skill_tables {
  std::vector<std::int32_t> skills = values_of(skill_table());
  std::vector<std::int32_t> start_years = values_of(start_year_table());
  std::vector<std::int32_t> end_years = values_of(end_year_table());
};

const year_and_skill_tables& tables() {
  static const year_and_skill_tables built;
  return built;
}

bool is_one_of(std::int32_t value, const std::vector<std::int32_t>& values) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

// Three values read "3, 5 or 7", two read "3 or 5".
std::string listed(const std::vector<std::int32_t>& values) {
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    text += i == 0 ? "" : (i + 1 == values.size() ? " or " : ", ");
    text += std::to_string(values[i]);
  }
  return text;
}

// `not_plain` is a number written in a way the file does not allow, such as 07, -0 or 3000000000;
// `not_a_number` is text such as x7, +5 or nothing at all. The two get different wording, and only
// the second keeps a first line from being taken for a row.
enum class number_form { plain, not_plain, not_a_number };

// A number as the team file writes one: an optional minus, then digits
// without a leading zero (0 alone), within the signed 32-bit range.
number_form read_plain_number(std::string_view text, std::int32_t& value) {
  if (text.empty()) return number_form::not_a_number;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  std::int64_t wide = 0;
  const auto [stop, error] = std::from_chars(begin, end, wide);
  // from_chars stops at the first character it cannot use and still succeeds, so 7x would pass as
  // 7 if `stop` were not compared with `end`.
  if (error != std::errc() || stop != end || text.front() == '+') {
    // Out of range, or something besides digits.
    const bool digits_only = !text.empty() &&
                             std::all_of(text.begin() + (text.front() == '-' ? 1 : 0), text.end(),
                                         [](char c) { return c >= '0' && c <= '9'; }) &&
                             text != "-";
    // Too large even for 64 bits is still a number when the whole text is digits: twenty nines are
    // not plain, twenty nines and an x are no number.
    return digits_only && error == std::errc::result_out_of_range ? number_form::not_plain
                                                                  : number_form::not_a_number;
  }
  if (wide < std::numeric_limits<std::int32_t>::min() ||
      wide > std::numeric_limits<std::int32_t>::max()) {
    return number_form::not_plain;
  }
  const std::string_view digits = text.front() == '-' ? text.substr(1) : text;
  // -07 is caught by its digits, 07, but -0 leaves the single digit 0 and needs its own test.
  // `value` is written only past this point.
  if ((digits.size() > 1 && digits.front() == '0') || text == "-0") return number_form::not_plain;
  value = static_cast<std::int32_t>(wide);
  return number_form::plain;
}

// The fields of a header line, or of any line kept whole.
std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t at = 0;;) {
    const std::size_t semicolon = line.find(';', at);
    // At the last field `semicolon` is npos, and the huge count that results is cut by substr to
    // the rest of the line. An empty line gives one empty field. The views point into `line`,
    // which must outlive them.
    fields.push_back(line.substr(at, semicolon - at));
    if (semicolon == std::string_view::npos) break;
    at = semicolon + 1;
  }
  return fields;
}

// The header as the program writes it, "XXX" for the tag, without its CR LF.
const std::string& bare_header() {
  static const std::string header = [] {
    std::string line = header_line({'X', 'X', 'X'});
    line.resize(line.size() - 2);
    return line;
  }();
  return header;
}

// The size test keeps a lone quote from counting as both the opening and the closing one.
bool in_double_quotes(std::string_view field) {
  return field.size() >= 2 && field.front() == '"' && field.back() == '"';
}

// True when the first line is the header with commas for its separators,
// its fields in quotes or not.
bool is_comma_separated_header(const field_reader& line) {
  if (!line.first_line_whole()) return false;
  const std::string& text = line.first_line();
  if (text.find(';') != std::string::npos) return false;
  // The views stay valid because the header they point into is itself a static.
  static const std::vector<std::string_view> words = split_fields(bare_header());
  std::size_t f = 0;
  for (std::size_t at = 0;; ++f) {
    const std::size_t comma = text.find(',', at);
    std::string_view field = std::string_view(text).substr(at, comma - at);
    if (in_double_quotes(field)) field = field.substr(1, field.size() - 2);
    // The first field is the tag, which differs from file to file, so it is not compared. The
    // bound is tested first, so that a line with too many fields never indexes past `words`.
    if (f >= words.size() || (f > 0 && field != words[f])) return false;
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return f + 1 == words.size();
}

// At most the first `characters` characters of `text` (a byte of no
// character counts as one), and whether that is all of it.
std::string_view first_characters(std::string_view text, std::size_t characters, bool& all) {
  std::size_t at = 0;
  for (std::size_t n = 0; n < characters && at < text.size(); ++n) {
    const std::size_t length = platform::utf8_character_length(text.substr(at));
    at += length == 0 ? 1 : length;
  }
  all = at == text.size();
  return text.substr(0, at);
}

// A number that is not plain counts here too, so a first row with the ID 07 is still seen as a
// row.
bool id_is_a_number(const field_reader& line) {
  std::int32_t value = 0;
  return line.whole(row_field::id) &&
         read_plain_number(line.kept(row_field::id), value) != number_form::not_a_number;
}

// True when the line's fields after the first are the header's.
bool is_header(const field_reader& line) {
  static const std::vector<std::string_view> words = split_fields(bare_header());
  // A header has one field fewer than a row, so this covers its fields after the tag. It does not
  // check how many fields the line has; the caller must do that first.
  for (std::size_t f = 1; f + 1 < row_field::count; ++f) {
    if (!line.whole(f) || line.kept(f) != words[f]) return false;
  }
  return true;
}

}  // namespace

// Only references to `judge` and `fault` are kept, so both must outlive this object. A lambda
// passed directly would become a temporary std::function that is gone once the constructing
// expression ends.
row_rules::row_rules(std::string_view file_name, const id_judge& judge, const fault_sink& fault)
    : judge_(judge), fault_(fault) {
  const std::size_t slash = file_name.find_last_of("/\\");
  const std::string_view base =
      slash == std::string_view::npos ? file_name : file_name.substr(slash + 1);
  name_tag_ = tag_in_team_file_name(base);
}

std::size_t row_rules::header_bytes() {
  // Room for the header with every field in quotes, and a little more.
  return 2 * header_line({'X', 'X', 'X'}).size() + 2;
}

// Faults have to go through here, those of check_specialities included, or the total would no
// longer match what the sink was told.
void row_rules::report(std::uint64_t line, const std::string& what) {
  ++totals_.faults;
  fault_(line, what);
}

void row_rules::line_ended(field_reader& line) {
  if (stopped_) [[unlikely]]
    return;
  // This comes before the line ends are looked at, so that a file separated by commas gets this
  // one fault and nothing more.
  if (line.line() == 1 && is_comma_separated_header(line)) [[unlikely]] {
    report(1,
           "the fields are separated by commas, as a spreadsheet saves them in some languages: "
           "save it with \";\" between the fields");
    stopped_ = true;
    return;
  }
  // Each kind of ending is told at its first line only; an ending that is neither of the two below
  // passes without a fault.
  if (line.ending() != line_end::cr_lf && line.first_ending_of_its_kind()) [[unlikely]] {
    if (line.ending() == line_end::lf) {
      report(line.line(),
             "the lines end in LF alone, where a team file's end in CR LF: save it with Windows "
             "line ends (CR LF)");
    } else if (line.ending() == line_end::cr_cr_lf) {
      report(line.line(),
             "the lines end in CR CR LF (line ends converted twice), where a team file's end in "
             "CR LF: save it with Windows line ends (CR LF)");
    }
  }
  if (line.line() == 1) [[unlikely]] {
    check_header(line);
  } else {
    check_row(line, line.fields());
  }
}

void row_rules::check_header(field_reader& line) {
  // The header line, with the quotes taken off its fields when it has them
  // all in quotes; empty when not kept whole.
  std::string header;
  if (line.first_line_whole()) {
    header = line.first_line();
    const std::vector<std::string_view> fields = split_fields(line.first_line());
    // The fields are views into the reader's line and not into `header`, which can therefore be
    // cleared and rebuilt from them. set_quoted makes the reader take the quotes off later rows,
    // which would otherwise fail on fields such as "5".
    if (std::all_of(fields.begin(), fields.end(), in_double_quotes)) {
      report(1,
             "the fields are in double quotes, as a spreadsheet saves them: save without quotes");
      line.set_quoted();
      header.clear();
      for (std::size_t f = 0; f < fields.size(); ++f) {
        if (f > 0) header += ';';
        header += fields[f].substr(1, fields[f].size() - 2);
      }
    }
  }
  const std::size_t semicolon = header.find(';');
  const std::string_view tag = std::string_view(header).substr(0, semicolon);
  // Both sides are compared from their first semicolon on, the 3 skipping XXX. A tag of any length
  // gets through here, so GERM still sets `header_found_` although it is reported as no header
  // below. A line not kept whole left `header` empty and fails.
  const bool rest_good =
      semicolon != std::string::npos &&
      std::string_view(header).substr(semicolon) == std::string_view(bare_header()).substr(3);
  header_found_ = rest_good;
  const auto tag_fault = [&](std::string_view what) {
    report(1, "the header's tag " + in_quotes(shown_bytes(tag)) + std::string(what));
  };
  // Blanks are tested before the length, so a tag such as "GE R" is told of its blank and not
  // called a wrong header. Case comes before the file's name, so "ger" in teams_GER.csv gives one
  // fault, not two.
  if (rest_good && platform::holds_blank(tag)) {
    tag_fault(" holds a blank");
  } else if (rest_good && tag.size() == 3) {
    std::array<char, 3> raised{tag[0], tag[1], tag[2]};
    upper_case(raised.data(), raised.size());
    if (std::string_view(raised.data(), raised.size()) != tag) {
      tag_fault(" is not in upper case, as a team file's tag is");
    } else if (!name_tag_.empty() && name_tag_ != tag) {
      tag_fault(" differs from the file's name, which has " + in_quotes(shown_bytes(name_tag_)));
    }
  } else if (line.fields() == row_field::count && id_is_a_number(line)) {
    report(1, "the header is missing: this line is a team's row");
    // Judging the line as a row counts it and passes its ID to the judge, so that a later row
    // repeating that ID can be told.
    check_row(line, row_field::count);
  } else {
    bool all = false;
    const std::string_view shown = first_characters(line.first_line(), 60, all);
    // The dots are also needed when the reader kept only part of the line, even if that part was
    // shown in full.
    all = all && line.first_line_whole();
    report(1, "the header " + in_quotes(shown_bytes(shown) + (all ? "" : "...")) +
                  " is not a team file's header (\"XXX;Name;Pic Name;Skill;...;x\", XXX being the "
                  "tag)");
  }
}

void row_rules::check_row(const field_reader& row, std::size_t fields) {
  const year_and_skill_tables& t = tables();
  const std::uint64_t line = row.line();
  const auto fault = [&](const std::string& what) { report(line, what); };
  // The number in field `f`, or nullopt after reporting why there is none.
  const auto number = [&](std::size_t f, std::string_view what) -> std::optional<std::int32_t> {
    std::int32_t value = 0;
    // A field not kept whole is never parsed, since its kept part could look like a good but
    // different number.
    const number_form form =
        row.whole(f) ? read_plain_number(row.kept(f), value) : number_form::not_a_number;
    if (form == number_form::plain) return value;
    if (form == number_form::not_plain) {
      fault(std::string(what) + " " + row.quoted_field(f) +
            " is not a plain number (digits, no leading zero, within -2147483648 to "
            "2147483647)");
    } else {
      fault(std::string(what) + " " + row.quoted_field(f) + " is not a number");
    }
    return std::nullopt;
  };
  // An empty line is one field of length 0. Without this early return it would also get a fault
  // for its ID and one for its number of fields.
  if (fields == 1 && row.length(row_field::id) == 0) {
    ++totals_.rows;
    fault("an empty line, where a team's row has " + std::to_string(row_field::count) + " fields");
    return;
  }
  // This stands before the row is counted, so a second header adds a fault but no row.
  if (fields + 1 == row_field::count && is_header(row)) {
    fault("a second header (two files joined?)");
    return;
  }
  ++totals_.rows;
  // The ID is judged before the number of fields, so a short row such as "77;Short" still has its
  // ID checked for repeats.
  if (const std::optional<std::int32_t> id = number(row_field::id, "ID")) {
    const std::string repeated = judge_(*id, row.start());
    if (!repeated.empty()) fault(repeated);
  }
  if (fields != row_field::count) {
    fault(std::to_string(fields) + (fields == 1 ? " field" : " fields") +
          ", where a team's row has " + std::to_string(row_field::count));
    // With a wrong number of fields the positions below cannot be relied on, and each would add a
    // misleading fault.
    return;
  }
  if (row.length(row_field::name) == 0) fault("the name is empty");
  if (row.control_in_name()) {
    const char control = row.name_control();
    fault("the name " + row.quoted_field(row_field::name) + " holds a control character (" +
          shown_bytes(std::string_view(&control, 1)) + ")");
  }
  const std::optional<std::int32_t> skill = number(row_field::skill, "skill");
  const bool known_skill = skill && is_one_of(*skill, t.skills);
  if (skill && !known_skill) {
    fault("skill " + std::to_string(*skill) + " is not one of " + listed(t.skills));
  }
  const std::optional<std::int32_t> start = number(row_field::start_year, "start year");
  if (start && !is_one_of(*start, t.start_years)) {
    fault("start year " + std::to_string(*start) + " is not one of " + listed(t.start_years));
  }
  const std::optional<std::int32_t> end = number(row_field::end_year, "end year");
  if (end && !is_one_of(*end, t.end_years)) {
    fault("end year " + std::to_string(*end) + " is not one of " + listed(t.end_years));
  }
  // Years missing from the tables are compared too, as long as both are plain numbers; equal
  // years, such as 1950 and 1950, are a fault.
  if (start && end && *end <= *start) {
    fault("end year " + std::to_string(*end) + " is not after the start year " +
          std::to_string(*start));
  }
  // A skill outside the table is passed on as none, as is one that could not be read.
  check_specialities(row, known_skill ? skill : std::nullopt, fault);
  if (row.length(row_field::under_header_x) != 0) {
    // Fields are numbered from 0 in the code and from 1 in the messages, hence the added 1.
    fault("field " + std::to_string(row_field::under_header_x + 1) + " is " +
          row.quoted_field(row_field::under_header_x) + ", where a row has it empty");
  }
  // `whole` is tested first because a longer field cut by the reader might have just "x" kept.
  if (!(row.whole(row_field::last_x) && row.kept(row_field::last_x) == "x")) {
    fault("field " + std::to_string(row_field::last_x + 1) + " is " +
          row.quoted_field(row_field::last_x) + ", where a row has \"x\"");
  }
}

}  // namespace teamgen
