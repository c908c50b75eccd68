// The test support's own checks: the team-file checker finds every broken
// rule it names, and the published compatibility table has the shape it is
// published with.
#include "testing/team_file_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/published_specialities.h"
#include "testing/text.h"

namespace teamgen {
namespace {

// The golden run's team file: a header and eleven rows, 100 to 110, of which
// row 100 reads
//   100;Harwick Naval Yards;;4;1930;1970;naval_artillery;naval_engineering;
//   electronics;general_equipment;;...;x
const std::string golden = golden_file("teams_GER.csv");

// The golden file with its first `from` replaced by `to`.
std::string with(const std::string& from, const std::string& to) {
  // Works on a copy, so each case starts from the undamaged golden bytes.
  std::string bytes = golden;
  const std::size_t at = bytes.find(from);
  // Non-fatal because ASSERT_NE needs a function that returns void. The message names `from`,
  // since the case list is built before any SCOPED_TRACE is set.
  EXPECT_NE(at, std::string::npos) << from;
  // replace() throws std::out_of_range for a position of npos, so a missing `from` leaves the
  // bytes as they are.
  if (at != std::string::npos) bytes.replace(at, from.size(), to);
  return bytes;
}

TEST(CheckTeamFile, ReadsAWholeFileByPosition) {
  // golden_file() gives an empty string for a file it cannot read, so the test stops here with
  // that cause.
  ASSERT_FALSE(golden.empty());
  const team_file_check file = check_team_file(golden);
  EXPECT_EQ(file.problems, std::vector<std::string>{});
  // Fatal, as rows[0] and rows[10] below are read without a bounds check.
  ASSERT_EQ(file.rows.size(), 11u);
  EXPECT_EQ(file.rows[0].id, 100);
  EXPECT_EQ(file.rows[0].name, "Harwick Naval Yards");
  EXPECT_EQ(file.rows[0].specialities,
            (std::vector<std::string>{"naval_artillery", "naval_engineering", "electronics",
                                      "general_equipment"}));
  EXPECT_EQ(file.rows[0].category, 0);
  EXPECT_EQ(file.rows[10].id, 110);
  EXPECT_EQ(file.rows[10].category, 9);
}

// Compares the whole list of problems for each case, so a silent rule, a message too many and a
// changed order or wording all fail.
TEST(CheckTeamFile, NamesEveryBrokenRule) {
  // Runs from the ID through the first speciality, so a replacement changes the skill, years or
  // speciality of row 100 and not the same values in another row.
  const std::string row_100 = "100;Harwick Naval Yards;;4;1930;1970;naval_artillery;";
  struct broken_case {
    std::string what;
    // May hold a NUL: that case gives its literal the length 14 (7 + 1 + 6), without which the
    // text would end at the NUL.
    std::string bytes;
    std::vector<std::string> problems;
  };
  const broken_case cases[] = {
      {"empty", "", {"the file is empty"}},
      {"a header of another tag",
       with("GER;Name;", "SWE;Name;"),
       {"line 1 is not the header: \"SWE;Name;" + golden.substr(9, golden.find("\r\n") - 9) +
        "\""}},
      {"no CR LF at the end",
       golden.substr(0, golden.size() - 2),
       {"the last line is not ended by CR LF"}},
      {"a bare line feed",
       with(";x\r\n101;", ";x\n101;"),
       {"line 2: a line feed without a carriage return"}},
      {"a field short",
       with("4;1930;1970;naval_artillery;", "4;1930;1970naval_artillery;"),
       {"line 2: 39 fields, not 40"}},
      {"a name with a semicolon, which the game reads as two fields",
       with("Harwick Naval Yards;", "Harwick;Naval Yards;"),
       {"line 2: 41 fields, not 40"}},
      {"a carriage return in a name",
       with("Harwick Naval Yards;", "Harwick\rNaval Yards;"),
       {"line 2: a control character in a field"}},
      {"a NUL in a name",
       with("Harwick Naval Yards;", std::string("Harwick\0Yards;", 14)),
       {"line 2: a control character in a field"}},
      {"an ID that does not follow",
       with("\r\n101;", "\r\n102;"),
       {"line 3: ID 102 does not follow 100", "line 4: ID 102 does not follow 102"}},
      {"an ID with a leading zero",
       with("\r\n100;", "\r\n0100;"),
       {"line 2: ID \"0100\" is not in -2147483648..2147483647",
        "line 3: ID 101 does not follow 0100"}},
      {"a picture name",
       with("Harwick Naval Yards;;", "Harwick Naval Yards;pic;"),
       {"line 2: picture name \"pic\" is not empty"}},
      {"skill 10",
       with(row_100, "100;Harwick Naval Yards;;10;1930;1970;naval_artillery;"),
       {"line 2: skill \"10\" is not in 2..9"}},
      {"start year 1929",
       with(row_100, "100;Harwick Naval Yards;;4;1929;1970;naval_artillery;"),
       {"line 2: start year \"1929\" is not in 1930..1945"}},
      {"end year not after start year",
       with(row_100, "100;Harwick Naval Yards;;4;1940;1940;naval_artillery;"),
       {"line 2: end year 1940 is not after start year 1940"}},
      {"an unknown speciality",
       with("naval_engineering;electronics", "naval_engineer;electronics"),
       {"line 2: \"naval_engineer\" is no speciality"}},
      {"a speciality twice",
       with("naval_engineering;electronics", "naval_engineering;naval_artillery"),
       {"line 2: naval_artillery may not stand with the specialities before it"}},
      {"specialities that do not go together",
       with("naval_engineering;electronics", "naval_engineering;mathematics"),
       {"line 2: mathematics may not stand with the specialities before it"}},
      {"a gap among the slots",
       with("naval_engineering;electronics", ";electronics"),
       {"line 2: field 9 \"electronics\" after the specialities is not empty",
        "line 2: field 10 \"general_equipment\" after the specialities is not empty"}},
      {"no speciality",
       with(row_100, "100;Harwick Naval Yards;;4;1930;1970;;"),
       {"line 2: no speciality",
        "line 2: field 8 \"naval_engineering\" after the specialities is not empty",
        "line 2: field 9 \"electronics\" after the specialities is not empty",
        "line 2: field 10 \"general_equipment\" after the specialities is not empty"}},
      {"a first speciality that leads no category",
       with(row_100, "100;Harwick Naval Yards;;4;1930;1970;artillery;"),
       {"line 2: artillery leads no category"}},
      {"no x at the end",
       with(";x\r\n101;", ";y\r\n101;"),
       {"line 2: the last field is \"y\", not \"x\""}},
  };
  for (const broken_case& c : cases) {
    // Tells which case failed, as all of them share the one EXPECT_EQ below.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(check_team_file(c.bytes).problems, c.problems);
  }
}

// Numbers and keys must map back to each other, and partnership must be mutual and never with
// oneself.
TEST(PublishedSpecialities, TheTableHasItsPublishedShape) {
  int pairs = 0;
  for (speciality a = 1; a <= 34; ++a) {
    SCOPED_TRACE(published_key(a));
    EXPECT_EQ(published_number(published_key(a)), a);
    for (const speciality b : published_partners(a)) {
      EXPECT_NE(b, a);
      const auto back = published_partners(b);
      EXPECT_NE(std::find(back.begin(), back.end(), a), back.end()) << "with " << b;
      // A mutual pair turns up as (a, b) and as (b, a); counting it only where a < b makes 218
      // pairs out of 436 list entries.
      if (a < b) ++pairs;
    }
  }
  EXPECT_EQ(pairs, 218);
  EXPECT_TRUE(published_partners(17).empty());  // large_unit_focus
  // Valid numbers run from 1 to 34, so the two just outside have no key, and 0 is free to stand
  // for an unknown key.
  EXPECT_EQ(published_key(0), "");
  EXPECT_EQ(published_key(35), "");
  EXPECT_EQ(published_number("ERROR!"), 0);
  const speciality aeronautics_and_chemistry[] = {1, 7};
  EXPECT_TRUE(published_may_join(aeronautics_and_chemistry, 3));   // artillery
  EXPECT_FALSE(published_may_join(aeronautics_and_chemistry, 2));  // aircraft_testing
  // 7 is already in the list, so this checks that a repeat is refused.
  EXPECT_FALSE(published_may_join(aeronautics_and_chemistry, 7));
}

}  // namespace
}  // namespace teamgen
