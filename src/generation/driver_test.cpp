#include "generation/driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "generation/compatibility.h"
#include "model/category.h"
#include "platform/failure.h"
#include "model/records.h"
#include "output/team_file.h"
#include "testing/consoles.h"
#include "testing/draws.h"
#include "testing/memory_names_folder.h"
#include "testing/text.h"

namespace teamgen {
namespace {

struct driver_run {
  request req;
  names_source source;
  memory_names_folder folder;
  pseudo_random_draws draws;
  std::ostringstream console;
  std::ostringstream team_file;
  team_file_writer writer{team_file, {'G', 'E', 'R'}};

  driver_run() {
    req.tag = {'G', 'E', 'R'};
    source.file_name = "names.txt";
  }
  void run() { make_teams(req, source, console, writer, draws, folder); }
  // The team file's lines without their CR LF; the last, empty, part dropped.
  std::vector<std::string> lines() const {
    std::vector<std::string> all = split(team_file.str(), "\r\n");
    EXPECT_EQ(all.back(), "");
    all.pop_back();
    return all;
  }
};

TEST(Driver, TypicalRun) {
  driver_run d;
  d.folder.files["names.txt"] = "N_T First Yard\nL_T Land Works\nn_t Second Yard\nN_T Third\n";
  d.req.counts = {2, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  d.req.first_id = 100;
  d.run();
  EXPECT_EQ(d.console.str(), "\n...");
  const std::vector<std::string> lines = d.lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0] + "\r\n", header_line(d.req.tag));
  const char* expected[][2] = {
      {"100", "First Yard"}, {"101", "Second Yard"}, {"102", "Land Works"}};
  const std::set<std::string> navy = {"naval_artillery", "naval_engineering"};
  const std::set<std::string> land = {"general_equipment", "mechanics"};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(lines[i + 1]);
    std::vector<std::string> fields = split(lines[i + 1], ";");
    ASSERT_EQ(fields.size(), 40u);
    EXPECT_EQ(fields[0], expected[i][0]);
    EXPECT_EQ(fields[1], expected[i][1]);
    EXPECT_EQ((i < 2 ? navy : land).count(fields[6]), 1u);
  }
  EXPECT_EQ(d.req.counts, (std::array<std::int32_t, 10>{}));
  EXPECT_EQ(d.writer.whole_lines(), static_cast<std::streamoff>(d.team_file.str().size()));
}

TEST(Driver, NoTeamsWanted) {
  for (std::int32_t count : {0, -3, -2147483647 - 1}) {
    SCOPED_TRACE(count);
    driver_run d;
    d.folder.files["names.txt"] = "N_T a\n";
    d.req.counts.fill(count);
    d.run();
    EXPECT_EQ(d.console.str(), "\n");
    EXPECT_EQ(d.team_file.str(), header_line(d.req.tag));
    EXPECT_EQ(d.draws.taken, 0u);
    EXPECT_EQ(d.folder.opened, 0);
    std::array<std::int32_t, 10> unchanged;
    unchanged.fill(count);
    EXPECT_EQ(d.req.counts, unchanged);
    EXPECT_EQ(std::string(d.source.current_code.data(), 3), "N_D");  // set for every category
  }
}

// Draws for one team whose count draw gives `count` at skill 2, starting 1930
// and ending 1970, with first-speciality draw `first`.
std::vector<std::int32_t> team_script(std::int32_t count_draw, std::int32_t first) {
  return {1, count_draw, 1, 1000, first};
}

TEST(Driver, SpecialityCountIsLoweredForComputerRocketryAndNuclearTeams) {
  struct count_case {
    std::size_t category;
    std::int32_t count_draw;  // skill 2: 1 -> 1, 26 -> 2, 251 -> 3, 501 -> 4, 926 -> 5
    std::size_t specialities;
  };
  const count_case cases[] = {
      {3, 926, 4}, {3, 501, 3}, {3, 251, 2}, {3, 26, 2}, {5, 926, 4}, {5, 251, 2},
      {6, 926, 3}, {6, 501, 2}, {6, 251, 3}, {6, 1, 1},  {0, 926, 5}, {9, 501, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(categories[c.category].code) + " " + std::to_string(c.count_draw));
    driver_run d;
    d.draws = pseudo_random_draws(team_script(c.count_draw, 1));
    d.folder.files["names.txt"] = std::string(categories[c.category].code) + " Team\n";
    d.req.counts[c.category] = 1;
    d.run();
    std::vector<std::string> fields = split(d.lines().at(1), ";");
    ASSERT_EQ(fields.size(), 40u);
    // Filled from slot 1 upward without gaps.
    for (std::size_t slot = 0; slot < 5; ++slot) {
      EXPECT_EQ(fields[6 + slot].empty(), slot >= c.specialities) << "slot " << slot + 1;
    }
  }
}

// Many teams of every category with pseudo-random draws: every finished team
// keeps the rules of a team.
TEST(Driver, EveryTeamKeepsTheRules) {
  driver_run d;
  std::string names;
  for (const category& c : categories) {
    for (int i = 0; i < 150; ++i) names += std::string(c.code) + " " + std::to_string(i) + "\n";
  }
  d.folder.files["names.txt"] = names;
  d.req.counts.fill(150);
  d.req.first_id = -10;
  d.run();
  const std::vector<std::string> lines = d.lines();
  ASSERT_EQ(lines.size(), 1501u);
  EXPECT_EQ(d.console.str(), "\n" + std::string(1500, '.'));
  for (std::size_t row = 0; row < 1500; ++row) {
    SCOPED_TRACE(lines[row + 1]);
    const std::vector<std::string> f = split(lines[row + 1], ";");
    ASSERT_EQ(f.size(), 40u);
    const category& cat = categories[row / 150];
    EXPECT_EQ(f[0], std::to_string(-10 + static_cast<int>(row)));
    EXPECT_EQ(f[1], std::to_string(row % 150));
    EXPECT_LT(std::stoi(f[4]), std::stoi(f[5]));
    std::vector<speciality> held;
    for (std::size_t i = 6; i < 11 && !f[i].empty(); ++i) {
      for (speciality s = 1; s <= 34; ++s) {
        if (number_to_spec(s) == f[i]) held.push_back(s);
      }
    }
    ASSERT_FALSE(held.empty());
    bool first_in_set = false;
    for (speciality s : cat.first_specialities) first_in_set = first_in_set || s == held[0];
    EXPECT_TRUE(first_in_set);
    for (std::size_t i = 0; i < held.size(); ++i) {
      for (std::size_t j = i + 1; j < held.size(); ++j) {
        EXPECT_EQ(
            relation_table[static_cast<std::size_t>(held[i])][static_cast<std::size_t>(held[j])], 1)
            << held[i] << " with " << held[j];
      }
    }
    for (std::size_t i = 6 + held.size(); i < 39; ++i) EXPECT_EQ(f[i], "");
    EXPECT_EQ(f[39], "x");
  }
}

TEST(Driver, RowsReadOnlyFromThePlacesTheCountingFound) {
  // A names file ordered by category, with a byte-order mark: two navy lines,
  // 10,000 industry lines, then the navy doctrine lines at the end.
  driver_run d;
  std::string names = "\xEF\xBB\xBFN_T First Yard\r\nN_T Second Yard\r\n";
  for (int i = 0; i < 10000; ++i) names += "IND Works " + std::to_string(i) + "\r\n";
  for (int i = 0; i < 20; ++i) names += "N_D Doctrine " + std::to_string(i) + "\r\n";
  d.folder.files["names.txt"] = names;
  d.req.counts = {2, 0, 0, 0, 0, 0, 0, 0, 0, 20};
  d.req.first_id = 1;
  // The counting, as the dialogue does it before it hands the source over.
  count_names(*d.folder.open("names.txt"), d.source);
  const std::uint64_t counted = d.folder.bytes_read;
  EXPECT_EQ(counted, names.size());
  d.run();
  const std::uint64_t read_by_rows = d.folder.bytes_read - counted;
  // Each row reads a block at most, from where its line starts.
  EXPECT_LE(read_by_rows, 22u * 4096);
  const std::vector<std::string> lines = d.lines();
  ASSERT_EQ(lines.size(), 23u);
  std::vector<std::string> expected = {"First Yard", "Second Yard"};
  for (int i = 0; i < 20; ++i) expected.push_back("Doctrine " + std::to_string(i));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(split(lines[i + 1], ";").at(1), expected[i]);
  }
}

TEST(Driver, AFailedNameFetchLeavesTheWholeRowsBeforeIt) {
  driver_run d;
  d.folder.files["names.txt"] = "N_T a\nN_T b\n";
  d.req.counts[0] = 3;  // one more than the file holds now
  EXPECT_THROW(d.run(), failure);
  const std::vector<std::string> lines = d.lines();
  EXPECT_EQ(lines.size(), 3u);
  EXPECT_EQ(d.writer.whole_lines(), static_cast<std::streamoff>(d.team_file.str().size()));
  EXPECT_EQ(d.console.str(), "\n...");
}

TEST(Driver, AConsoleRefusingAWriteStopsTheRunWithTheSystemsReason) {
  // 0: the line end before the dots; 1 and 3: the first and the third dot.
  for (std::size_t room : {0u, 1u, 3u}) {
    SCOPED_TRACE("room for " + std::to_string(room) + " bytes");
    driver_run d;
    d.folder.files["names.txt"] = "N_T a\nN_T b\nN_T c\nN_T d\n";
    d.req.counts[0] = 4;
    // Refuses each byte past its room in the write itself (it has no buffer).
    refusing_console device(room, EPIPE, false);
    std::ostream console(&device);
    try {
      make_teams(d.req, d.source, console, d.writer, d.draws, d.folder);
      ADD_FAILURE() << "no stop";
    } catch (const failure& stop) {
      EXPECT_EQ(std::string(stop.what()),
                std::string("cannot write to standard output: ") + std::strerror(EPIPE));
    }
    // Each dot that went out was followed by its row, and no row came without one.
    EXPECT_EQ(d.lines().size(), room == 0 ? 1u : room);
  }
}

// Draws that check, at every draw, that nothing written so far is held back.
class watching_draws final : public draw_source {
 public:
  watching_draws(const holding_buffer& console, const holding_buffer& team_file)
      : console_(console), team_file_(team_file) {}
  std::int32_t next() override {
    EXPECT_EQ(console_.held(), 0u) << "a dot is not on the screen yet";
    EXPECT_EQ(team_file_.held(), 0u) << "a row is not in the file yet";
    return draws_.next();
  }

 private:
  const holding_buffer& console_;
  const holding_buffer& team_file_;
  pseudo_random_draws draws_;
};

TEST(Driver, EveryDotAndEveryRowIsPutOutAsItIsWritten) {
  driver_run d;
  d.folder.files["names.txt"] = "N_T a\nN_T b\nA_T c\n";
  d.req.counts = {2, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  holding_buffer console_buffer, file_buffer;
  std::ostream console(&console_buffer), team_file(&file_buffer);
  watching_draws draws(console_buffer, file_buffer);
  team_file_writer writer(team_file, d.req.tag);
  make_teams(d.req, d.source, console, writer, draws, d.folder);
  EXPECT_EQ(console_buffer.held(), 0u);
  EXPECT_EQ(file_buffer.held(), 0u);
  EXPECT_EQ(console_buffer.shown(), "\n...");
  EXPECT_EQ(std::count(file_buffer.shown().begin(), file_buffer.shown().end(), '\n'), 4);
}

}  // namespace
}  // namespace teamgen
