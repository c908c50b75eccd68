/*
 * Runs the search for the highest ID over team files held in memory. Small helpers build a header,
 * rows and quoted lines. Two tables of cases then go through highest_id_in, one where an ID or
 * none must come back and one where the search must stop with a given line and wording. The last
 * test gives highest_id_of several files through an opener that records which of them were opened,
 * so that the order and the early stop can be checked too.
 */
#include "check/highest_id.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/memory_file.h"
#include "output/team_file.h"
#include "platform/failure.h"
#include "testing/check_rows.h"

namespace teamgen {
namespace {

const std::string header = header_line({'G', 'E', 'R'});

std::string row(std::int32_t id) { return joined(navy_row_fields(id)); }

// Every field of `line` (with its CR LF) in double quotes, as a spreadsheet
// saves it.
std::string quoted(const std::string& line) {
  // The loop leaves out the last two bytes, the CR LF, which go back on after the closing quote:
  // 5;x becomes "5";"x" with its line end outside the quotes.
  std::string out = "\"";
  for (std::size_t i = 0; i + 2 < line.size(); ++i) {
    out += line[i] == ';' ? std::string("\";\"") : std::string(1, line[i]);
  }
  return out + "\"\r\n";
}

highest_id_found read(const std::string& bytes) {
  // A few bytes a read, so that lines and the start straddle the reads.
  memory_file file(bytes, file_identity{}, 7);
  return highest_id_in(file, "teams_GER.csv");
}

TEST(HighestId, IsTheHighestIdOfTheRowsTheCheckReads) {
  // Field 3 is the skill, counted from 0. The row keeps a good ID, 900, which must still win over
  // the 3 before it.
  std::vector<std::string> bad_skill = navy_row_fields(900);
  bad_skill[3] = "1";
  struct id_case {
    const char* what;
    std::string bytes;
    std::optional<std::int32_t> highest;
  };
  // The expected value is the maximum, not the last ID: 300 stands between smaller ones. With -40
  // and -3 a search that began from 0 would wrongly give 0. In the joined files the second header
  // is passed over, and the 9 after it counts.
  const std::vector<id_case> cases = {
      {"a generated file", generated_team_file(3, 4, 100), 139},
      {"rows in no order, negative ones too", header + row(7) + row(300) + row(-12) + row(12), 300},
      {"all negative", header + row(-40) + row(-3), -3},
      {"a byte-order mark", "\xEF\xBB\xBF" + header + row(5) + row(6), 6},
      {"in double quotes", quoted(header) + quoted(row(41)) + quoted(row(40)), 41},
      {"other faults of a row do not count", header + row(3) + joined(bad_skill), 900},
      {"a row short of fields keeps its ID", header + row(3) + "77;Short\r\n", 77},
      {"two files joined", header + row(8) + header + row(9), 9},
      {"LF line ends and no last line end", header + row(4) + "5;x", 5},
      {"the header alone", header, std::nullopt},
      {"an empty file", "", std::nullopt},
  };
  for (const id_case& c : cases) {
    SCOPED_TRACE(c.what);
    const highest_id_found found = read(c.bytes);
    // The message is only evaluated when the assertion fails, so `stop` is dereferenced only when
    // it is set.
    ASSERT_FALSE(found.stop) << found.stop->line << ": " << found.stop->what;
    EXPECT_EQ(found.id, c.highest);
    EXPECT_EQ(found.file, c.highest ? "teams_GER.csv" : "");
  }
}

TEST(HighestId, StopsWhereTheIdsCannotBeKnown) {
  struct stop_case {
    const char* what;
    std::string bytes;
    std::uint64_t line;
    std::string words;
  };
  // row(6).substr(2) cuts off "6;" so that another ID can be put in its place. Thirty-nine
  // semicolons make a row of 40 empty fields, which fails on its ID and not as an empty line. The
  // UTF-16 text needs its length of 8, since a string built without it would end at the first zero
  // byte.
  const std::vector<stop_case> cases = {
      {"a names file", "N_T;Navy one\r\nN_T;Navy two\r\n", 1,
       "the first line is not a team file's header"},
      {"no header", row(5) + row(6), 1, "the first line is not a team file's header"},
      {"an ID that is no number", header + row(5) + "x7;" + row(6).substr(2), 3,
       "ID \"x7\" is not a number"},
      {"an ID with a leading zero", header + "07;" + row(6).substr(2), 2,
       "ID \"07\" is not a plain number (digits, no leading zero, within -2147483648 to "
       "2147483647)"},
      {"an empty line", header + row(5) + "\r\n" + row(6), 3,
       "an empty line, where a team's row has 40 fields"},
      {"a row of empty fields", header + std::string(39, ';') + "\r\n", 2,
       "ID \"\" is not a number"},
      {"UTF-16",
       std::string("\xFF\xFE"
                   "G\0E\0R\0",
                   8),
       1, "the file is UTF-16 text"},
  };
  for (const stop_case& c : cases) {
    SCOPED_TRACE(c.what);
    const highest_id_found found = read(c.bytes);
    ASSERT_TRUE(found.stop);
    EXPECT_EQ(found.stop->file, "teams_GER.csv");
    EXPECT_EQ(found.stop->line, c.line);
    EXPECT_EQ(found.stop->what, c.words);
  }
}

TEST(HighestId, OfSeveralFilesNamesTheFirstThatHoldsItAndStopsAtOneUnknown) {
  const std::vector<std::string> names = {"teams_ENG.csv", "teams_FRA.csv", "teams_GER.csv",
                                          "teams_ITA.csv"};
  // ID 30 is in the first two files, so the first must be named. The third has no row, yet counts
  // among the files read.
  std::vector<std::string> bytes = {header + row(10) + row(30), header + row(30), header,
                                    header + row(-5)};
  std::vector<std::size_t> opened;
  // `bytes` is captured by reference, so the changes made to it below reach the later searches.
  // The index is recorded before the throw, so a file that fails to open is in `opened` too.
  const team_file_opener open = [&](std::size_t k) {
    opened.push_back(k);
    if (bytes[k] == "unreadable") throw failure("cannot open team file \"" + names[k] + "\"");
    return opened_team_file{std::make_unique<memory_file>(bytes[k], file_identity{}, 5), false};
  };
  highest_id_found found = highest_id_of(names, open);
  ASSERT_FALSE(found.stop);
  EXPECT_EQ(found.id, 30);
  EXPECT_EQ(found.file, "teams_ENG.csv");
  EXPECT_EQ(found.files, 4u);

  EXPECT_FALSE(highest_id_of({}, open).id);

  // Both the second and the third file are now bad. Only 0 and 1 may be opened, which shows that
  // the search ends at the first bad one.
  bytes[1] = "unreadable";
  bytes[2] = "junk";
  opened.clear();
  found = highest_id_of(names, open);
  ASSERT_TRUE(found.stop);
  EXPECT_EQ(found.stop->file, "teams_FRA.csv");
  EXPECT_EQ(found.stop->line, 0u);
  EXPECT_EQ(found.stop->what, "cannot open team file \"teams_FRA.csv\"");
  EXPECT_EQ(opened, (std::vector<std::size_t>{0, 1}));

  bytes[1] = header;
  found = highest_id_of(names, open);
  ASSERT_TRUE(found.stop);
  EXPECT_EQ(found.stop->file, "teams_GER.csv");
  EXPECT_EQ(found.stop->line, 1u);
}

}  // namespace
}  // namespace teamgen
