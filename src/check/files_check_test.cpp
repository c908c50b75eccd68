#include "check/files_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/memory_file.h"
#include "output/team_file.h"
#include "platform/failure.h"
#include "testing/check_rows.h"
#include "testing/text.h"

namespace teamgen {
namespace {

const std::string header = header_line({'G', 'E', 'R'});

// Files checked together, each held in memory and read a few bytes at a time;
// those marked read once may be opened only once. Each file is a file of its
// own (file_identity), but where `same_file_as` names an earlier one; a file
// that `changes` names shows another last write from its second opening on.
struct checked_files {
  files_check_totals totals;
  std::vector<std::string> lines;  // "FILE:LINE: what", and "FILE: diagnostic"
  std::vector<std::size_t> openings;
};

struct file_setting {
  std::size_t same_file_as = SIZE_MAX;
  std::size_t changes = SIZE_MAX;
};

checked_files check_files(const std::vector<std::string>& names,
                          const std::vector<std::string>& bytes, const std::vector<bool>& read_once,
                          const file_setting& setting = {}) {
  checked_files result;
  result.openings.assign(names.size(), 0);
  const team_file_opener open = [&](std::size_t k) {
    // "vanishing" is read once, then cannot be opened again.
    if (bytes[k] == "unreadable" || (names[k] == "vanishing" && result.openings[k] > 0))
      throw failure("cannot open team file \"" + names[k] + "\"");
    EXPECT_FALSE(read_once[k] && result.openings[k] > 0) << names[k] << " read twice";
    ++result.openings[k];
    const std::size_t file = k == setting.same_file_as ? 0 : k;
    file_identity identity{1, file + 1, bytes[file].size(), 100};
    if (k == setting.changes && result.openings[k] > 1) identity.modified = 200;
    return opened_team_file{std::make_unique<memory_file>(bytes[file], identity, 5), read_once[k]};
  };
  result.totals = check_team_files(
      names, open,
      [&](std::size_t k, std::uint64_t line, std::string_view what) {
        result.lines.push_back(names[k] + ":" + std::to_string(line) + ": " + std::string(what));
      },
      [&](std::size_t k, const std::string& diagnostic) {
        result.lines.push_back(names[k] + ": " + diagnostic);
      });
  return result;
}

TEST(TeamCheck, ARepeatedIdNamesTheRowThatHadItFirst) {
  const auto row = [](std::int32_t id) { return joined(navy_row_fields(id)); };
  const auto lf = [](const std::string& line) { return line.substr(0, line.size() - 2) + "\n"; };
  std::vector<std::string> bad_skill = navy_row_fields(7);
  bad_skill[3] = "1";
  const std::string skill_fault = "skill 1 is not one of 2, 3, 4, 5, 6, 7, 8 or 9";
  struct files_case {
    const char* what;
    std::vector<std::string> names;
    std::vector<std::string> bytes;
    std::vector<bool> read_once;
    std::vector<std::string> lines;
    std::vector<std::size_t> openings;
  };
  const files_case cases[] = {
      {"no repeat: each file read once",
       {"a", "b"},
       {header + row(1) + row(2), header + row(3)},
       {false, false},
       {},
       {1, 1}},
      {"a repeat within a file, with faults before, on and after its row",
       {"a"},
       {header + joined(bad_skill) + row(1) + row(2) + row(1) + joined(bad_skill) + row(2)},
       {false},
       {"a:2: " + skill_fault, "a:5: ID 1 is also the ID of a:3", "a:6: ID 7 is also the ID of a:2",
        "a:6: " + skill_fault, "a:7: ID 2 is also the ID of a:4"},
       {3}},
      {"a repeat of an earlier file, with one that cannot be read between",
       {"a", "gone", "b"},
       {header + row(1) + row(2), "unreadable", header + row(3) + row(2)},
       {false, false, false},
       {"gone: cannot open team file \"gone\"", "b:3: ID 2 is also the ID of a:3"},
       {2, 0, 2}},
      {"a file read once says only that an earlier row had it",
       {"a", "pipe"},
       {header + row(1), header + row(2) + row(1) + row(2)},
       {false, true},
       {"pipe:3: ID 1 is also the ID of an earlier row",
        "pipe:4: ID 2 is also the ID of an earlier row"},
       {1, 1}},
      {"after a file read once, a row is named only where it came before that file",
       {"a", "pipe", "b"},
       {header + row(5), header + row(6), header + row(6) + row(5) + row(9) + row(9)},
       {false, true, false},
       {"b:2: ID 6 is also the ID of an earlier row", "b:3: ID 5 is also the ID of a:2",
        "b:5: ID 9 is also the ID of b:4"},
       {2, 1, 3}},
      {"a byte-order mark: the file is read again from the repeat's own place, past the mark",
       {"b"},
       {"\xEF\xBB\xBF" + header + row(5) + row(6) + row(5) + row(7)},
       {false},
       {"b:1: the file begins with a byte-order mark: save it as UTF-8 without one",
        "b:4: ID 5 is also the ID of b:2"},
       {3}},
      {"LF line ends: said once, though the file is read again from its repeat on",
       {"b"},
       {lf(header) + lf(row(5)) + lf(row(6)) + lf(row(5))},
       {false},
       {"b:1: the lines end in LF alone, where a team file's end in CR LF: save it with Windows "
        "line ends (CR LF)",
        "b:4: ID 5 is also the ID of b:2"},
       {3}},
      {"a file that cannot be read again: a row after it is named only as an earlier one's",
       {"vanishing", "b"},
       {header + row(1), header + row(2) + row(1)},
       {false, false},
       {"b:3: ID 1 is also the ID of an earlier row"},
       {1, 3}},
  };
  for (const files_case& c : cases) {
    SCOPED_TRACE(c.what);
    const checked_files result = check_files(c.names, c.bytes, c.read_once);
    EXPECT_EQ(result.lines, c.lines);
    EXPECT_EQ(result.openings, c.openings);
    std::uint64_t rows = 0;
    for (const std::string& bytes : c.bytes)
      rows += bytes == "unreadable" ? 0 : split(bytes, "\n").size() - 2;
    EXPECT_EQ(result.totals.rows, rows);
    const auto unreadable =
        static_cast<std::uint64_t>(std::count(c.bytes.begin(), c.bytes.end(), "unreadable"));
    EXPECT_EQ(result.totals.files_unreadable, unreadable);
    EXPECT_EQ(result.totals.files_read, c.names.size() - unreadable);
    EXPECT_EQ(result.totals.faults, c.lines.size() - unreadable);
  }
}

// A file read again for the first row of an ID starts from its beginning,
// so that the faults of its first line (a byte-order mark, no header) are
// said with the repeat, and said once.
TEST(TeamCheck, ARepeatOnTheFirstLineIsReadAgainFromTheFilesStart) {
  const checked_files result = check_files(
      {"a", "b"},
      {header + joined(navy_row_fields(1)), "\xEF\xBB\xBF" + joined(navy_row_fields(1))},
      {false, false});
  EXPECT_EQ(result.lines,
            (std::vector<std::string>{
                "b:1: the file begins with a byte-order mark: save it as UTF-8 without one",
                "b:1: the header is missing: this line is a team's row",
                "b:1: ID 1 is also the ID of a:2"}));
  EXPECT_EQ(result.totals.rows, 2u);
}

// A file named twice, or under two names, is read once; a file that is not
// the version first read when it is read again stops the check, whose faults
// of that file would mix two versions.
TEST(TeamCheck, EachFileIsReadOnceAndAsOneVersion) {
  const auto row = [](std::int32_t id) { return joined(navy_row_fields(id)); };
  const std::string repeating = header + row(1) + row(2) + row(1);
  {
    const checked_files result =
        check_files({"a", "a again"}, {repeating, repeating}, {false, false}, {.same_file_as = 1});
    EXPECT_EQ(result.lines, std::vector<std::string>{"a:4: ID 1 is also the ID of a:2"});
    EXPECT_EQ(result.openings, (std::vector<std::size_t>{3, 1}));
    EXPECT_EQ(result.totals.files_read, 1u);
    EXPECT_EQ(result.totals.rows, 3u);
  }
  for (const bool at_first_rows : {true, false}) {
    SCOPED_TRACE(at_first_rows ? "changed before its first rows are looked for"
                               : "changed before it is checked again");
    std::vector<std::string> names{"teams_GER.csv"};
    std::vector<std::string> bytes{repeating};
    if (!at_first_rows) {
      // The first rows are in a file before it, which does not change.
      names = {"teams_ENG.csv", "teams_GER.csv"};
      bytes = {header + row(1), header + row(5) + row(1)};
    }
    EXPECT_THROW(
        {
          try {
            check_files(names, bytes, std::vector<bool>(names.size(), false),
                        {.changes = names.size() - 1});
          } catch (const failure& stop) {
            EXPECT_STREQ(stop.what(), "teams_GER.csv changed while it was checked: check it again");
            throw;
          }
        },
        failure);
  }
}

}  // namespace
}  // namespace teamgen
