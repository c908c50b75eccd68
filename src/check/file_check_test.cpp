/*
 * Tests the check of team files on files built in memory, comparing the full list of faults, with
 * their lines and exact words, and often the totals too. Generated files must come out without a
 * fault; the other tests take a good header and good rows, change one thing and expect the faults
 * of that change alone. Every file goes through check(), which feeds it in small reads and
 * collects what the sink is told. IDs are remembered in an id_register, so tests that pass their
 * own can carry them from one file to the next.
 */
#include "check/file_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "generation/driver.h"
#include "model/category.h"
#include "model/memory_file.h"
#include "model/records.h"
#include "model/seeded_draws.h"
#include "output/team_file.h"
#include "platform/failure.h"
#include "testing/check_rows.h"
#include "testing/memory_names_folder.h"
#include "testing/names_files.h"
#include "testing/text.h"

namespace teamgen {
namespace {

struct fault {
  std::uint64_t line;
  std::string what;
  // Compares line and text, so that comparing two vectors of faults also fails on a missing, an
  // extra or a misplaced one.
  bool operator==(const fault&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, which is why it stands in the same namespace
// as `fault`; a failed comparison then prints "3: skill 10 is ..." instead of raw bytes.
void PrintTo(const fault& f, std::ostream* os) { *os << f.line << ": " << f.what; }

struct checked {
  check_totals totals;
  std::vector<fault> faults;
};

// Reads `bytes` a few bytes at a time, so that lines and fields fall across
// the reads.
checked check(const std::string& bytes, std::string_view name, id_register& ids,
              std::size_t read_size = 7) {
  memory_file file(bytes, file_identity{}, read_size);
  checked result;
  result.totals =
      find_team_file_faults(file, name, ids, [&](std::uint64_t line, std::string_view what) {
        // The sink is handed a view, so the text is copied here to outlive the call.
        result.faults.push_back({line, std::string(what)});
      });
  return result;
}

// Starts with an empty register on each call, so an ID counts as repeated only within these bytes.
// The cases below rely on this, since they use the same IDs again and again.
checked check(const std::string& bytes, std::string_view name = "teams_GER.csv") {
  id_register ids;
  return check(bytes, name, ids);
}

TEST(TeamCheck, EveryRowTheGeneratorWritesIsClean) {
  for (std::uint64_t seed = 0; seed < 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::string file = generated_team_file(seed, 20, -100);
    const checked result = check(file);
    EXPECT_EQ(result.faults, std::vector<fault>{});
    // The count of rows matters beside the empty list of faults: a check that stopped early would
    // report nothing either. The header is not among the 200.
    EXPECT_EQ(result.totals.rows, 200u);
    EXPECT_EQ(result.totals.faults, 0u);
  }
}

const std::string header = header_line({'G', 'E', 'R'});

// Three rows of a generated file, the middle one a navy team led by
// naval_engineering that holds naval_artillery alone besides: the rows
// each change below starts from.
struct generated_rows {
  // `before` and `after` are whole lines with their CR LF, while `navy` is split into fields so
  // that a case can replace some; joined() puts the separators and the CR LF back.
  std::string before;
  std::vector<std::string> navy;  // its fields
  std::string after;
};

// The seeds looked through: a few suffice, and a file whose rows no longer
// split as expected fails the test instead of being looked through forever.
constexpr std::uint64_t seeds_looked_through = 50;

std::optional<generated_rows> rows_around_a_navy_team() {
  for (std::uint64_t seed = 0; seed < seeds_looked_through; ++seed) {
    const std::vector<std::string> lines = split(generated_team_file(seed, 20, 100), "\r\n");
    // Index 0 is the header, so starting at 2 makes the line before a row. The bound leaves at
    // least two pieces after line i, so that the line after is not the last piece of the split.
    // Written as a sum, it also holds for a file of fewer than two lines, where size() - 2 would
    // wrap around.
    for (std::size_t i = 2; i + 2 < lines.size(); ++i) {
      const std::vector<std::string> fields = split(lines[i], ";");
      // The number of fields is tested first, as the indexes after it are only valid in a row that
      // split as expected.
      if (fields.size() == 40 && fields[6] == "naval_engineering" &&
          fields[7] == "naval_artillery" && fields[8].empty()) {
        return generated_rows{lines[i - 1] + "\r\n", fields, lines[i + 1] + "\r\n"};
      }
    }
  }
  return std::nullopt;
}

TEST(TeamCheck, EachChangedFieldIsFoundOnItsLine) {
  const std::optional<generated_rows> found = rows_around_a_navy_team();
  // Ends the test here when no row was found, before the optional is dereferenced below.
  ASSERT_TRUE(found) << "no navy team led by naval_engineering with naval_artillery alone in "
                     << seeds_looked_through << " generated files";
  const generated_rows& generated = *found;
  const std::string earlier_id = split(generated.before, ";")[0];
  struct change_case {
    std::string name;
    // Fields are numbered from 0 here; Speciality1 is field 6.
    std::vector<std::pair<std::size_t, std::string>> fields;
    std::vector<std::string> faults;
  };
  const std::string key_1 = "naval_engineering";
  // Speciality N is field N + 5 here, while the messages count fields from 1: index 38 is their
  // "field 39". Fields a case does not name keep the generated row's values, which matters for the
  // counts. "More than Speciality5" sets indexes 8 to 11 and keeps 6 and 7, which makes 6
  // specialities; "fewer than the skill has" empties index 7 and leaves 1, where skill 9 needs 2.
  const change_case cases[] = {
      {"unchanged", {}, {}},
      {"ID", {{0, "1x"}}, {"ID \"1x\" is not a number"}},
      {"ID empty", {{0, ""}}, {"ID \"\" is not a number"}},
      {"ID with a leading zero",
       {{0, "0102"}},
       {"ID \"0102\" is not a plain number (digits, no leading zero, within -2147483648 to "
        "2147483647)"}},
      {"ID above the range",
       {{0, "2147483648"}},
       {"ID \"2147483648\" is not a plain number (digits, no leading zero, within -2147483648 to "
        "2147483647)"}},
      {"ID of the row before",
       {{0, earlier_id}},
       {"ID " + earlier_id + " is also the ID of an earlier row"}},
      {"skill", {{3, "10"}}, {"skill 10 is not one of 2, 3, 4, 5, 6, 7, 8 or 9"}},
      {"skill not a number", {{3, "five"}}, {"skill \"five\" is not a number"}},
      {"start year",
       {{4, "1933"}},
       {"start year 1933 is not one of 1930, 1936, 1937, 1938, 1939, 1940, 1941, 1942, 1943, "
        "1944 or 1945"}},
      {"end year",
       {{5, "1950"}},
       {"end year 1950 is not one of 1937, 1938, 1939, 1940, 1941, 1942, 1943, 1944, 1945 or "
        "1970"}},
      {"end before start",
       {{4, "1942"}, {5, "1940"}},
       {"end year 1940 is not after the start year 1942"}},
      {"end at start",
       {{4, "1944"}, {5, "1944"}},
       {"end year 1944 is not after the start year 1944"}},
      {"unknown key",
       {{7, "naval_gunnery"}},
       {"Speciality2 \"naval_gunnery\" is no speciality's key"}},
      {"key in another case",
       {{7, "Naval_Artillery"}},
       {"Speciality2 \"Naval_Artillery\" is no speciality's key"}},
      {"key twice", {{7, key_1}}, {"Speciality2 \"naval_engineering\" is there twice"}},
      {"after an empty slot",
       {{7, ""}, {8, "naval_artillery"}},
       {"Speciality3 \"naval_artillery\" follows the empty Speciality2"}},
      {"no first speciality",
       {{6, ""}, {7, ""}},
       {"Speciality1 is empty, where every team has a first speciality"}},
      {"first speciality of no category",
       {{6, "artillery"}, {7, ""}},
       {"the first speciality \"artillery\" leads no category's teams"}},
      {"further speciality not in the table",
       {{6, "aeronautics"}, {7, "aircraft_testing"}},
       {"\"aircraft_testing\" is not among the specialities a team led by \"aeronautics\" "
        "takes"}},
      {"more than the category has",
       {{6, "rocketry"},
        {7, "aeronautics"},
        {8, "electronics"},
        {9, "technical_efficiency"},
        {10, "general_equipment"}},
       {"5 specialities, where ROC teams have 1 to 4"}},
      {"more than Speciality5",
       {{8, "electronics"},
        {9, "general_equipment"},
        {10, "technical_efficiency"},
        {11, "aeronautics"}},
       {"6 specialities, where N_T teams have 1 to 5"}},
      {"fewer than the skill has",
       {{3, "9"}, {7, ""}},
       {"1 speciality, where N_T teams of skill 9 have 2 to 5"}},
      {"apart by the rules",
       {{6, "general_equipment"}, {7, "fighter_tactics"}, {8, "individual_courage"}},
       {"\"fighter_tactics\" and \"individual_courage\" may not stand in one team"}},
      {"field 39", {{38, "x"}}, {"field 39 is \"x\", where a row has it empty"}},
      {"field 40", {{39, "y"}}, {"field 40 is \"y\", where a row has \"x\""}},
  };
  for (const change_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> changed = generated.navy;
    for (const auto& [field, value] : c.fields) changed[field] = value;
    const checked result = check(header + generated.before + joined(changed) + generated.after);
    std::vector<fault> expected;
    for (const std::string& what : c.faults) expected.push_back({3, what});
    EXPECT_EQ(result.faults, expected);
    EXPECT_EQ(result.totals.faults, c.faults.size());
    EXPECT_EQ(result.totals.rows, 3u);
  }
}

TEST(TeamCheck, LinesThatAreNoRow) {
  const std::vector<std::string> fields = navy_row_fields(100);
  std::vector<std::string> with_more = fields;
  // Goes in right after the name and shifts every later field by one, yet only the count of 41 may
  // be reported: fields out of their places are not judged one by one.
  with_more.insert(with_more.begin() + 2, "Yard");
  const std::string row = joined(fields);
  struct line_case {
    std::string file;
    std::vector<fault> faults;
  };
  // Some cases depend on exact cuts. The row without a line end is cut to row.size() - 2, which
  // fits because IDs 100 and 101 are equally long. Cutting 3 bytes takes "x" and CR LF off a row;
  // "x\r;" then ends field 40 with a CR inside it and opens an empty field 41. In the first long
  // header, the escape byte counts as one character though shown as four: 8 + 30 + 22 spaces make
  // 60. The next has 4 + 54 + 2 = 60 characters in 62 bytes and is shown whole.
  const line_case cases[] = {
      // A field too few or too many: reported for that alone, besides the ID.
      {header + joined(std::vector<std::string>(fields.begin(), fields.end() - 1)),
       {{2, "39 fields, where a team's row has 40"}}},
      {header + joined(with_more), {{2, "41 fields, where a team's row has 40"}}},
      {header + "abc\r\n",
       {{2, "ID \"abc\" is not a number"}, {2, "1 field, where a team's row has 40"}}},
      {header + row + "\r\n" + row,
       {{3, "an empty line, where a team's row has 40 fields"},
        {4, "ID 100 is also the ID of an earlier row"}}},
      // A last line without a line end.
      {header + row + joined(navy_row_fields(101)).substr(0, row.size() - 2), {}},
      // A CR that is not part of a line end belongs to its field.
      {header + row.substr(0, row.size() - 3) + "x\r;\r\n",
       {{2, "41 fields, where a team's row has 40"}}},
      // The header.
      {"", {{1, "the file is empty, where a team file begins with its header"}}},
      {"GER;Name\r\n" + row,
       {{1,
         "the header \"GER;Name\" is not a team file's header (\"XXX;Name;Pic Name;Skill;...;x\", "
         "XXX being the tag)"}}},
      {header.substr(0, header.size() - 4) + "\r\n" + row,
       {{1,
         "the header \"GER;Name;Pic Name;Skill;Start Year;End Year;Speciality1;Spec...\" is not a "
         "team file's header (\"XXX;Name;Pic Name;Skill;...;x\", XXX being the tag)"}}},
      // What the header holds is shown escaped, cut after 60 characters (not bytes).
      {"\x1b[7mGER;" + std::string(30, 'a') + std::string(30, ' ') + "\xD0\x96\xD0\x96\r\n" + row,
       {{1, "the header \"\\x1b[7mGER;" + std::string(30, 'a') + std::string(22, ' ') +
                "...\" is not a team file's header (\"XXX;Name;Pic Name;Skill;...;x\", XXX being "
                "the tag)"}}},
      {"GER;" + std::string(54, 'a') + "\xD0\x96\xD0\x96\r\n" + row,
       {{1,
         "the header \"GER;" + std::string(54, 'a') +
             "\xD0\x96\xD0\x96\" is not a team file's header (\"XXX;Name;Pic Name;Skill;...;x\", "
             "XXX being the tag)"}}},
      {header_line({'E', 'N', 'G'}) + row,
       {{1, "the header's tag \"ENG\" differs from the file's name, which has \"GER\""}}},
      {header_line({'g', 'e', 'r'}) + row,
       {{1, "the header's tag \"ger\" is not in upper case, as a team file's tag is"}}},
  };
  for (const line_case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(check(c.file).faults, c.faults);
  }
  // Only a file named teams_XXX.csv has its tag in its name.
  EXPECT_EQ(check(header_line({'E', 'N', 'G'}) + row, "mods/old-england.csv").faults,
            std::vector<fault>{});
  EXPECT_EQ(check(header_line({'E', 'N', 'G'}) + row, "mods\\teams_ENG.csv").faults,
            std::vector<fault>{});
}

// Faults of the whole file are told once, on the first line that shows
// them; rows are judged as if their line ends were right, but in a file
// separated by commas, which is judged no further.
TEST(TeamCheck, CausesOfTheWholeFileAreToldOnce) {
  const std::string row = joined(navy_row_fields(100));
  std::vector<std::string> bad_skill = navy_row_fields(101);
  // Index 3 is the skill. This second row carries a fault of its own to show whether rows are
  // still judged after a fault of the whole file.
  bad_skill[3] = "1";
  const std::string skill_fault = "skill 1 is not one of 2, 3, 4, 5, 6, 7, 8 or 9";
  const std::string lf_fault =
      "the lines end in LF alone, where a team file's end in CR LF: save it with Windows line "
      "ends (CR LF)";
  const std::string cr_cr_lf_fault =
      "the lines end in CR CR LF (line ends converted twice), where a team file's end in CR LF: "
      "save it with Windows line ends (CR LF)";
  const std::string comma_fault =
      "the fields are separated by commas, as a spreadsheet saves them in some languages: save it "
      "with \";\" between the fields";
  // Takes the CR LF off a line and puts `end` in its place; `end` may also hold text, as the
  // ",\r\n" below does.
  const auto ended = [](const std::string& line, std::string_view end) {
    return line.substr(0, line.size() - 2) + std::string(end);
  };
  // Each field in quotes, the quotes separated by commas.
  const auto in_quotes = [](const std::string& line) {
    // The line end is taken off first so that the closing quote comes before it: GER;Name becomes
    // "GER","Name" and then CR LF.
    std::string quoted = "\"";
    for (char c : line.substr(0, line.size() - 2))
      quoted += c == ';' ? std::string("\",\"") : std::string(1, c);
    return quoted + "\"\r\n";
  };
  const auto commas = [](std::string line) {
    std::replace(line.begin(), line.end(), ';', ',');
    return line;
  };
  struct cause_case {
    std::string what;
    std::string file;
    std::vector<fault> faults;
    std::uint64_t rows;
  };
  const cause_case cases[] = {
      {"LF alone",
       ended(header, "\n") + ended(row, "\n") + ended(joined(bad_skill), "\n"),
       {{1, lf_fault}, {3, skill_fault}},
       2},
      {"LF alone from the third line on",
       header + row + ended(joined(bad_skill), "\n") + ended(joined(navy_row_fields(102)), "\n"),
       {{3, lf_fault}, {3, skill_fault}},
       3},
      {"CR CR LF", ended(header, "\r\r\n") + ended(row, "\r\r\n"), {{1, cr_cr_lf_fault}}, 1},
      {"CR CR LF and LF alone, each once",
       ended(header, "\r\r\n") + ended(row, "\n") + ended(joined(navy_row_fields(102)), "\r\r\n"),
       {{1, cr_cr_lf_fault}, {2, lf_fault}},
       2},
      {"commas", commas(header) + commas(row) + commas(joined(bad_skill)), {{1, comma_fault}}, 0},
      {"commas, each field in quotes", in_quotes(header) + commas(row), {{1, comma_fault}}, 0},
      {"a comma in a field is no comma save",
       ended(header, ",\r\n") + row,
       {{1,
         "the header \"GER;Name;Pic Name;Skill;Start Year;End Year;Speciality1;Spec...\" is not a "
         "team file's header (\"XXX;Name;Pic Name;Skill;...;x\", XXX being the tag)"}},
       1},
  };
  for (const cause_case& c : cases) {
    SCOPED_TRACE(c.what);
    const checked result = check(c.file);
    EXPECT_EQ(result.faults, c.faults);
    EXPECT_EQ(result.totals.rows, c.rows);
  }
}

// The program never writes a control character in a name; a tab it keeps.
TEST(TeamCheck, AControlCharacterInANameIsAFaultOfItsLine) {
  // The first name is given its length, 7 + 1 + 4 = 12, since a plain literal would end at the
  // NUL. The last has its control character at byte 71, beyond the 64 bytes the reader keeps of a
  // field, so it is found only if the bytes are searched as they pass.
  const std::pair<std::string, std::string> cases[] = {
      {std::string("Harwick\0Yard", 12), "\"Harwick\\0Yard\" holds a control character (\\0)"},
      {"Harwick\x1b[7mYard", "\"Harwick\\x1b[7mYard\" holds a control character (\\x1b)"},
      {"Harwick\rYard", "\"Harwick\\rYard\" holds a control character (\\r)"},
      {std::string(70, 'n') + "\x7f",
       "\"" + std::string(40, 'n') + "...\" holds a control character (\\x7f)"},
  };
  for (const auto& [name, what] : cases) {
    std::vector<std::string> fields = navy_row_fields(100);
    fields[1] = name;
    // Read a byte at a time, so that the name falls across reads.
    id_register ids;
    EXPECT_EQ(check(header + joined(fields), "teams_GER.csv", ids, 1).faults,
              (std::vector<fault>{{2, "the name " + what}}));
  }
  // A tab is below 0x20 like the characters above, so it needs its own exception in the search.
  std::vector<std::string> tabbed = navy_row_fields(100);
  tabbed[1] = "Harwick\tYard";
  EXPECT_EQ(check(header + joined(tabbed)).faults, std::vector<fault>{});
}

TEST(TeamCheck, IdsMayNotRepeatAcrossFilesCheckedTogether) {
  id_register ids;
  const std::string row = joined(navy_row_fields(-5));
  EXPECT_EQ(check(header + row, "teams_GER.csv", ids).faults, std::vector<fault>{});
  EXPECT_EQ(
      check(header_line({'E', 'N', 'G'}) + joined(navy_row_fields(6)) + row, "teams_ENG.csv", ids)
          .faults,
      (std::vector<fault>{{3, "ID -5 is also the ID of an earlier row"}}));
}

TEST(TeamCheck, ALongFieldIsQuotedShortAndALongLineCostsNothing) {
  std::vector<std::string> fields = navy_row_fields(100);
  // Far longer than the 64 bytes kept of a field and the 40 quoted. The reader counts the full
  // length apart from the kept bytes, which is how the fault knows to add "..." after the
  // fortieth.
  fields[7] = std::string(5'000'000, 'k');
  fields[1] = std::string(5'000'000, 'n');  // a long name is a name like any
  const checked result = check(header + joined(fields), "teams_GER.csv");
  EXPECT_EQ(result.faults, (std::vector<fault>{{2, "Speciality2 \"" + std::string(40, 'k') +
                                                       "...\" is no speciality's key"}}));
}

}  // namespace
}  // namespace teamgen
