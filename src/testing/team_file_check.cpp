/*
 * Takes a team file apart and gathers what is wrong with it as text, going on after a problem
 * where it can so that one run reports many. The bytes are split into lines, the first is held
 * against the writer's header, and each later one is split into fields and judged on its own, then
 * against the ID of the row kept before it. Speciality rules come from the published tables, but
 * which category a speciality leads comes from the program's own category table.
 */
#include "testing/team_file_check.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <optional>

#include "model/category.h"
#include "output/team_file.h"
#include "testing/published_specialities.h"
#include "testing/text.h"

namespace teamgen {

namespace {

constexpr std::size_t row_fields = 40;
constexpr std::size_t first_slot_field = 6;
constexpr std::size_t slots = 5;

// The whole of `text` as a decimal integer, written as the writer writes one.
std::optional<std::int64_t> integer_of(const std::string& text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || std::to_string(value) != text) return std::nullopt;
  return value;
}

int category_led_by(speciality first) {
  for (std::size_t c = 0; c < category_total; ++c) {
    const auto& firsts = categories[c].first_specialities;
    if (std::find(firsts.begin(), firsts.end(), first) != firsts.end()) return static_cast<int>(c);
  }
  return -1;
}

// The problems of one row's fields, each a few words.
std::vector<std::string> row_problems(team_row& row) {
  std::vector<std::string> problems;
  const std::vector<std::string>& f = row.fields;
  const auto number_in = [&](std::size_t field, const char* what, std::int64_t lo,
                             std::int64_t hi) {
    const std::optional<std::int64_t> value = integer_of(f[field]);
    if (!value || *value < lo || *value > hi) {
      problems.push_back(std::string(what) + " \"" + f[field] + "\" is not in " +
                         std::to_string(lo) + ".." + std::to_string(hi));
      // A bad number counts as the lowest allowed one, so the checks after it still have a value:
      // a start year "abc" is compared with the end year as 1930.
      return lo;
    }
    return *value;
  };
  row.id = number_in(0, "ID", -2147483648LL, 2147483647LL);
  row.name = f[1];
  if (!f[2].empty()) problems.push_back("picture name \"" + f[2] + "\" is not empty");
  number_in(3, "skill", 2, 9);
  const std::int64_t start = number_in(4, "start year", 1930, 1945);
  const std::int64_t end = number_in(5, "end year", 1931, 1970);
  if (end <= start) problems.push_back("end year " + f[5] + " is not after start year " + f[4]);

  std::vector<speciality> held;
  std::size_t field = first_slot_field;
  // Stops at the first empty slot and leaves `field` there for the loop below, which wants the
  // rest empty. With fields 6 and 7 filled, 8 empty and 9 filled, that loop starts at 8 and
  // reports the gap's follower as field 10, counted from one. A sixth speciality is caught the
  // same way.
  for (; field < first_slot_field + slots && !f[field].empty(); ++field) {
    const speciality s = published_number(f[field]);
    if (s == 0) {
      problems.push_back("\"" + f[field] + "\" is no speciality");
    } else {
      // An unknown speciality never enters `held`, so those after it are judged against the known
      // ones alone.
      if (!held.empty() && !published_may_join(held, s)) {
        problems.push_back(f[field] + " may not stand with the specialities before it");
      }
      held.push_back(s);
    }
    row.specialities.push_back(f[field]);
  }
  if (row.specialities.empty()) problems.push_back("no speciality");
  for (; field + 1 < row_fields; ++field) {
    if (!f[field].empty()) {
      problems.push_back("field " + std::to_string(field + 1) + " \"" + f[field] +
                         "\" after the specialities is not empty");
    }
  }
  if (f.back() != "x") problems.push_back("the last field is \"" + f.back() + "\", not \"x\"");
  // When the first speciality is unknown the category stays -1 without a second problem, as the
  // slot loop has already reported it.
  if (!row.specialities.empty() && published_number(row.specialities.front()) != 0) {
    row.category = category_led_by(published_number(row.specialities.front()));
    if (row.category < 0) problems.push_back(row.specialities.front() + " leads no category");
  }
  return problems;
}

}  // namespace

std::vector<std::string> team_file_check::names() const {
  std::vector<std::string> all;
  for (const team_row& row : rows) all.push_back(row.name);
  return all;
}

team_file_check check_team_file(std::string_view bytes, const std::array<char, 3>& tag) {
  team_file_check check;
  if (bytes.empty()) {
    check.problems.push_back("the file is empty");
    return check;
  }
  std::vector<std::string> lines = split(std::string(bytes), "\r\n");
  if (!lines.back().empty()) check.problems.push_back("the last line is not ended by CR LF");
  // Drops what follows the last CR LF: an empty piece in a well-ended file, otherwise an
  // unfinished line that is reported but not checked further. With no CR LF at all nothing is
  // left, hence the test for empty lines below.
  lines.pop_back();
  std::string header = header_line(tag);
  // The split lines no longer carry their CR LF, so the header loses its last two characters
  // before the comparison.
  header.resize(header.size() - 2);
  if (lines.empty() || lines[0] != header) {
    check.problems.push_back("line 1 is not the header: \"" + (lines.empty() ? "" : lines[0]) +
                             "\"");
  }
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string where = "line " + std::to_string(i + 1) + ": ";
    if (lines[i].find('\n') != std::string::npos) {
      check.problems.push_back(where + "a line feed without a carriage return");
      continue;
    }
    // A carriage return, NUL or other control character breaks the line or
    // the field for the game (a tab is text).
    if (std::any_of(lines[i].begin(), lines[i].end(), [](char c) {
          // Where char is signed, bytes from 0x80 up are negative and would pass for control
          // characters without this cast.
          const auto code = static_cast<unsigned char>(c);
          return (code < 0x20 && c != '\t') || code == 0x7F;
        })) {
      check.problems.push_back(where + "a control character in a field");
    }
    // The game reads the row by position: a name that holds ";" moves every
    // later field.
    std::vector<std::string> parts = split(lines[i], ";");
    if (parts.size() != row_fields) {
      check.problems.push_back(where + std::to_string(parts.size()) + " fields, not 40");
      continue;
    }
    team_row row;
    row.fields = std::move(parts);
    for (const std::string& problem : row_problems(row)) check.problems.push_back(where + problem);
    // Needs row.id, so it comes after row_problems. Lines skipped above leave no row: if the line
    // with ID 11 is skipped between 10 and 12, then 12 is reported as not following 10. The IDs
    // are 64-bit, so adding one to the highest allowed ID does not overflow.
    if (!check.rows.empty() && row.id != check.rows.back().id + 1) {
      check.problems.push_back(where + "ID " + row.fields[0] + " does not follow " +
                               check.rows.back().fields[0]);
    }
    // Rows with problems are kept as well, so a caller must look at `problems` before relying on
    // `rows`.
    check.rows.push_back(std::move(row));
  }
  return check;
}

}  // namespace teamgen
