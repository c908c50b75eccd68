#include "output/team_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <sstream>
#include <vector>

#include "model/name_fetch.h"
#include "model/names_counter.h"
#include "model/records.h"
#include "platform/failure.h"
#include "testing/consoles.h"
#include "testing/memory_names_folder.h"
#include "testing/names_files.h"
#include "testing/text.h"

namespace teamgen {
namespace {

constexpr std::array<char, 3> ger = {'G', 'E', 'R'};

// put() into a string stream.
std::size_t put(const team_record& team, std::ostream& out, names_source& source,
                names_folder& names) {
  checked_output checked(out, "team file \"teams_GER.csv\"");
  return teamgen::put(team, checked, source, names);
}

TEST(TeamFile, HeaderForGer) {
  EXPECT_EQ(team_file_name(ger), "teams_GER.csv");
  // The header as the golden run's team file has it.
  const std::string golden = golden_file("teams_GER.csv");
  EXPECT_EQ(header_line(ger), golden.substr(0, golden.find("\r\n") + 2));
}

team_record team_of(std::int32_t id, std::array<speciality, 5> slots) {
  return team_record{5, 0, slots, 1936, 1970, id};
}

TEST(TeamFile, Rows) {
  struct row_case {
    const char* what;
    team_record team;
    const char* name;
    std::string row;
  };
  const row_case cases[] = {
      {"two specialities", team_of(42, {naval_engineering, naval_artillery, -1, -1, -1}),
       "Example Works",
       "42;Example Works;;5;1936;1970;naval_engineering;naval_artillery" + std::string(32, ';') +
           "x\r\n"},
      {"one speciality", team_of(7, {aeronautics, -1, -1, -1, -1}), "Air",
       "7;Air;;5;1936;1970;aeronautics" + std::string(33, ';') + "x\r\n"},
      {"five specialities",
       team_of(8, {general_equipment, artillery, chemistry, training, technical_efficiency}),
       "Works",
       "8;Works;;5;1936;1970;general_equipment;artillery;chemistry;training;"
       "technical_efficiency" +
           std::string(29, ';') + "x\r\n"},
      {"negative ID", team_of(-2147483647 - 1, {aeronautics, -1, -1, -1, -1}), "n",
       "-2147483648;n;;5;1936;1970;aeronautics" + std::string(33, ';') + "x\r\n"},
      {"ID zero and empty name", team_of(0, {aeronautics, -1, -1, -1, -1}), "",
       "0;;;5;1936;1970;aeronautics" + std::string(33, ';') + "x\r\n"},
      {"a ; in the name shifts the fields", team_of(1, {aeronautics, -1, -1, -1, -1}), "A;B",
       "1;A;B;;5;1936;1970;aeronautics" + std::string(33, ';') + "x\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(row_line(c.team, c.name), c.row);
  }
  // 40 fields: 39 semicolons when the name has none.
  const std::string row =
      row_line(team_of(42, {naval_engineering, naval_artillery, -1, -1, -1}), "Example Works");
  EXPECT_EQ(std::count(row.begin(), row.end(), ';'), 39);
}

TEST(TeamFileWriter, KnowsTheLengthOfItsWholeLines) {
  memory_names_folder folder;
  folder.files["names.txt"] = "N_T One\nN_T Two\n";
  std::ostringstream file;
  team_file_writer writer(file, ger);
  EXPECT_EQ(writer.whole_lines(), 0);
  writer.header();
  EXPECT_EQ(writer.whole_lines(), static_cast<std::streamoff>(header_line(ger).size()));
  names_source source;
  source.file_name = "names.txt";
  source.current_code = {'N', '_', 'T'};
  const team_record team = team_of(1, {naval_artillery, -1, -1, -1, -1});
  writer.row(team, source, folder);
  EXPECT_EQ(file.str(), header_line(ger) + row_line(team, "One"));
  EXPECT_EQ(writer.whole_lines(), static_cast<std::streamoff>(file.str().size()));
}

TEST(TeamFileWriter, AFailedFlushStopsAndKeepsTheWholeLinesBeforeIt) {
  // Takes the header and refuses when the first row is flushed.
  refusing_console device(header_line(ger).size(), ENOSPC, true);
  std::ostream file(&device);
  team_file_writer writer(file, ger);
  writer.header();
  memory_names_folder folder;
  folder.files["names.txt"] = "N_T One\n";
  names_source source;
  source.file_name = "names.txt";
  source.current_code = {'N', '_', 'T'};
  try {
    writer.row(team_of(1, {naval_artillery, -1, -1, -1, -1}), source, folder);
    ADD_FAILURE() << "no stop";
  } catch (const failure& stop) {
    EXPECT_EQ(std::string(stop.what()),
              std::string("cannot write team file \"teams_GER.csv\": ") + std::strerror(ENOSPC));
  }
  EXPECT_EQ(writer.whole_lines(), static_cast<std::streamoff>(header_line(ger).size()));
}

names_source source_for(const char* code, std::int32_t used) {
  names_source source;
  source.file_name = "names.txt";
  for (int i = 0; i < 3; ++i) source.current_code[static_cast<std::size_t>(i)] = code[i];
  source.used = used;
  return source;
}

TEST(Put, TakesTheNextNameOfTheCategoryFromTheNamesFile) {
  memory_names_folder folder(3);
  folder.files["names.txt"] =
      "# navy yards\r\nN_T First\r\nA_T Air One\r\n\r\nn_t second part\r\nL_T x\r\nN_t  Third \r\n"
      "N_T\r\nN_T \r\nN_TFourth\r\n";
  struct put_case {
    const char* code;
    std::int32_t used;
    const char* name;
  };
  const put_case cases[] = {
      {"N_T", 0, "First"}, {"N_T", 1, "second part"}, {"N_T", 2, " Third "}, {"N_T", 3, ""},
      {"N_T", 4, ""},      {"N_T", 5, "ourth"},       {"A_T", 0, "Air One"}, {"L_T", 0, "x"},
  };
  const team_record team = team_of(3, {naval_artillery, -1, -1, -1, -1});
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.used));
    std::ostringstream file;
    names_source source = source_for(c.code, c.used);
    put(team, file, source, folder);
    EXPECT_EQ(file.str(), row_line(team, c.name));
  }
  EXPECT_EQ(folder.opened, 8);  // opened afresh for every row
}

TEST(Put, StopsWithoutWritingWhenTheNameCannotBeFetched) {
  struct stop_case {
    const char* what;
    const char* bytes;  // nullptr: no file
    std::int32_t used;
    const char* diagnostic;
  };
  const stop_case cases[] = {
      {"too few names", "N_T One\nA_T Air\n", 1,
       "names file \"names.txt\" changed during the run and now holds only 1 N_T names, fewer "
       "than asked for"},
      {"a name with a semicolon", "N_T One\nN_T Two;Three\n", 1,
       "names file \"names.txt\" changed during the run, and one of its N_T names now holds "
       "\";\" or a control character"},
      {"a name with a bare carriage return", "N_T One\rTwo\n", 0,
       "names file \"names.txt\" changed during the run, and one of its N_T names now holds "
       "\";\" or a control character"},
      {"no file", nullptr, 0, "names file \"names.txt\" is gone (it was removed or moved)"},
  };
  const team_record team = team_of(3, {naval_artillery, -1, -1, -1, -1});
  for (const stop_case& c : cases) {
    SCOPED_TRACE(c.what);
    memory_names_folder folder;
    if (c.bytes != nullptr) folder.files["names.txt"] = c.bytes;
    std::ostringstream file;
    try {
      names_source source = source_for("N_T", c.used);
      put(team, file, source, folder);
      ADD_FAILURE() << "no stop";
    } catch (const failure& stop) {
      EXPECT_STREQ(stop.what(), c.diagnostic);
    }
    EXPECT_EQ(file.str(), "");
  }
}

// Each category's lines as one reading of the whole file finds them.
std::array<category_lines, category_total> scan_categories(memory_names_folder& folder) {
  return lines_by_category(scan_names_file(*folder.open("names.txt")));
}

// The driver's source as the dialogue hands it over, after its counting pass.
names_source counted_source(memory_names_folder& folder) {
  names_source counted;
  counted.file_name = "names.txt";
  count_names(*folder.open(counted.file_name), counted);
  return counted;
}

// Sets `source` to the category's `used`-th row, as the driver does.
void at_row(names_source& source, std::size_t category, std::int32_t used) {
  for (std::size_t i = 0; i < 3; ++i) source.current_code[i] = categories[category].code[i];
  source.used = used;
}

// What put() makes of a row: the row, or "stop: " and the diagnostic of a
// name it refuses (a name with a control character, which the counting
// would have refused before any row).
std::string put_outcome(const team_record& team, names_source& source,
                        memory_names_folder& folder) {
  std::ostringstream row;
  try {
    put(team, row, source, folder);
  } catch (const failure& stop) {
    return std::string("stop: ") + stop.what();
  }
  return row.str();
}

// The outcome of a read of the file from its start.
std::string row_from_the_start(const team_record& team, std::size_t category, std::int32_t used,
                               memory_names_folder& folder) {
  names_source fresh = source_for("N_T", 0);
  at_row(fresh, category, used);
  return put_outcome(team, fresh, folder);
}

TEST(Put, FromItsPlaceAsFromTheStartForEveryRowOfARun) {
  std::mt19937 random(4711);
  const team_record team = team_of(3, {naval_artillery, -1, -1, -1, -1});
  for (int file = 0; file < 60; ++file) {
    // Every other run starts from the places the counting found, the others
    // from none.
    const bool counted = file % 2 == 0;
    for (std::size_t read_size : {std::size_t{7}, std::size_t{64 * 1024}}) {
      SCOPED_TRACE("file " + std::to_string(file) + ", reads of " + std::to_string(read_size) +
                   (counted ? ", counted first" : ""));
      memory_names_folder folder(read_size);
      folder.files["names.txt"] = random_names_file(random);
      const auto lines = scan_categories(folder);
      names_source source = counted ? counted_source(folder) : source_for("N_T", 0);
      // Besides the bytes from its place to its line's end, a row reads at
      // most the block that holds what the line reader looks at past it (a
      // block of the reader's own, 4 KiB).
      const std::uint64_t overshoot = names_block_size + 4096;
      for (std::size_t c = 0; c < category_total; ++c) {
        for (std::int32_t used = 0; used < static_cast<std::int32_t>(lines[c].after.size());
             ++used) {
          SCOPED_TRACE(std::string(categories[c].code) + " " + std::to_string(used));
          const auto k = static_cast<std::size_t>(used);
          const names_file_place from = k > 0     ? lines[c].after[k - 1]
                                        : counted ? lines[c].first
                                                  : names_file_place{};
          const names_file_place& to = lines[c].after[k];
          at_row(source, c, used);
          const std::uint64_t read_before = folder.bytes_read;
          const std::string row = put_outcome(team, source, folder);
          const std::uint64_t read = folder.bytes_read - read_before;
          ASSERT_EQ(row, row_from_the_start(team, c, used, folder));
          // A run ends at its first stop.
          if (row.starts_with("stop: ")) break;
          // It read on from its place and kept the place after its line.
          EXPECT_LE(read, to.offset - from.offset + overshoot);
          EXPECT_EQ(source.places[c].line, used + 1);
          EXPECT_EQ(source.places[c].at.offset, to.offset);
          EXPECT_EQ(source.places[c].at.after_piece, to.after_piece);
        }
      }
    }
  }
}

TEST(Put, ARowReadsOnFromThePlaceThatTheRowBeforeLeft) {
  // 3,000 air lines, then the navy lines: only the first navy row reads the
  // air lines.
  memory_names_folder folder;
  folder.files["names.txt"] =
      numbered_names("A_T", "Air Works ", 3000) + numbered_names("N_T", "Yard ", 50);
  names_source source = source_for("N_T", 0);
  const team_record team = team_of(3, {naval_artillery, -1, -1, -1, -1});
  std::ostringstream rows;
  put(team, rows, source, folder);
  EXPECT_GT(folder.bytes_read, 3000u * 18);
  for (std::int32_t used = 1; used < 50; ++used) {
    source.used = used;
    const std::uint64_t before = folder.bytes_read;
    put(team, rows, source, folder);
    EXPECT_LE(folder.bytes_read - before, 4096u) << "row " << used;
  }
  std::string expected;
  for (int i = 0; i < 50; ++i) expected += row_line(team, "Yard " + std::to_string(i));
  EXPECT_EQ(rows.str(), expected);
}

TEST(Put, ReadsFromTheStartWhenTheFileChangedBetweenRows) {
  const std::string before = numbered_names("N_T", "Yard ", 10);  // 10 lines of 11 bytes: 110 bytes
  // Ten lines of 9 bytes, padded by a comment to the size wanted: the place
  // after the fifth line of before (byte 55) lies in the seventh line here.
  const auto after = [](std::size_t size) {
    std::string text = numbered_names("N_T", "Yd ", 10);
    if (size > text.size()) text += "#" + std::string(size - text.size() - 2, '-') + "\n";
    return text;
  };
  struct change_case {
    const char* what;
    std::string bytes;
    memory_names_folder::stamp stamp;
  };
  const change_case cases[] = {
      {"shortened", after(90), {}},
      {"grown", after(130), {}},
      {"replaced by a file of the same size and time", after(110), {1, 0}},
      {"only touched: the same size, a later time", after(110), {0, 1}},
  };
  const team_record team = team_of(3, {naval_artillery, -1, -1, -1, -1});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    memory_names_folder folder;
    folder.files["names.txt"] = before;
    names_source source = source_for("N_T", 0);
    for (std::int32_t used = 0; used < 5; ++used) {
      source.used = used;
      std::ostringstream row;
      put(team, row, source, folder);
      ASSERT_EQ(row.str(), row_line(team, "Yard " + std::to_string(used)));
    }
    folder.files["names.txt"] = c.bytes;
    folder.stamps["names.txt"] = c.stamp;
    {
      // The case is one where reading on from the old place would go wrong.
      names_source trusting = source;
      auto file = folder.open("names.txt");
      trusting.known_file = file->identity();
      file.reset();
      trusting.used = 5;
      std::ostringstream row;
      put(team, row, trusting, folder);
      ASSERT_NE(row.str(), row_line(team, "Yd 5"));
    }
    for (std::int32_t used = 5; used < 10; ++used) {
      source.used = used;
      std::ostringstream row;
      put(team, row, source, folder);
      EXPECT_EQ(row.str(), row_line(team, "Yd " + std::to_string(used)));
    }
  }
}

}  // namespace
}  // namespace teamgen
