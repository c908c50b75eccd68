#include "generation/driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/category.h"
#include "model/name_fetch.h"
#include "model/names_counter.h"
#include "model/records.h"
#include "output/team_file.h"
#include "platform/failure.h"
#include "testing/consoles.h"
#include "testing/draws.h"
#include "testing/memory_names_folder.h"
#include "testing/names_files.h"
#include "testing/team_file_expect.h"

namespace teamgen {
namespace {

struct driver_run {
  request req;
  names_source source;
  memory_names_folder folder;
  scripted_draws draws;
  std::ostringstream console;
  std::ostringstream team_file;
  team_file_writer writer{team_file, {'G', 'E', 'R'}};

  driver_run() {
    req.tag = {'G', 'E', 'R'};
    source.file_name = "names.txt";
  }
  void run() { make_teams(req, source, console, writer, draws, folder); }
  // The team file, checked: with no problem found, its rows.
  std::vector<team_row> rows() const { return expect_team_file(team_file.str()).rows; }
};

TEST(Driver, TypicalRun) {
  driver_run d;
  d.folder.files["names.txt"] = "N_T First Yard\nL_T Land Works\nn_t Second Yard\nN_T Third\n";
  d.req.counts = {2, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  d.req.first_id = 100;
  d.run();
  EXPECT_EQ(d.console.str(), "\n...");
  const std::vector<team_row> rows = d.rows();
  ASSERT_EQ(rows.size(), 3u);
  const char* expected[][2] = {
      {"100", "First Yard"}, {"101", "Second Yard"}, {"102", "Land Works"}};
  const std::set<std::string> navy = {"naval_artillery", "naval_engineering"};
  const std::set<std::string> land = {"general_equipment", "mechanics"};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i][1]);
    EXPECT_EQ(rows[i].fields[0], expected[i][0]);
    EXPECT_EQ(rows[i].name, expected[i][1]);
    EXPECT_EQ((i < 2 ? navy : land).count(rows[i].specialities.at(0)), 1u);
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
    EXPECT_EQ(d.draws.taken(), 0u);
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
    d.draws =
        scripted_draws(team_script(c.count_draw, 1), scripted_draws::after_script::pseudo_random);
    d.folder.files["names.txt"] = std::string(categories[c.category].code) + " Team\n";
    d.req.counts[c.category] = 1;
    d.run();
    const std::vector<team_row> rows = d.rows();
    ASSERT_EQ(rows.size(), 1u);
    // Filled from slot 1 upward without gaps.
    for (std::size_t slot = 0; slot < 5; ++slot) {
      EXPECT_EQ(rows[0].fields[6 + slot].empty(), slot >= c.specialities) << "slot " << slot + 1;
    }
  }
}

// Many teams of every category with pseudo-random draws: every finished team
// keeps the rules of a team.
TEST(Driver, EveryTeamKeepsTheRules) {
  driver_run d;
  std::string names;
  for (const category& c : categories) names += numbered_names(c.code, "", 150);
  d.folder.files["names.txt"] = names;
  d.req.counts.fill(150);
  d.req.first_id = -10;
  d.run();
  EXPECT_EQ(d.console.str(), "\n" + std::string(1500, '.'));
  const team_file_check file = expect_team_file(d.team_file.str(), -10);
  ASSERT_EQ(file.rows.size(), 1500u);
  for (std::size_t row = 0; row < 1500; ++row) {
    SCOPED_TRACE(file.rows[row].fields[0]);
    EXPECT_EQ(file.rows[row].name, std::to_string(row % 150));
    // The first speciality is one that leads the row's category.
    EXPECT_EQ(file.rows[row].category, static_cast<int>(row / 150));
  }
}

TEST(Driver, RowsReadOnlyFromThePlacesTheCountingFound) {
  // A names file ordered by category, with a byte-order mark: two navy lines,
  // 40,000 industry lines (over two blocks), then the navy doctrine lines at
  // the end.
  driver_run d;
  const std::string doctrine = numbered_names("N_D", "Doctrine ", 20, "\r\n");
  const std::string names = "\xEF\xBB\xBFN_T First Yard\r\nN_T Second Yard\r\n" +
                            numbered_names("IND", "Works ", 40000, "\r\n") + doctrine;
  ASSERT_GT(names.size(), 2 * names_block_size);
  d.folder.files["names.txt"] = names;
  d.req.counts = {2, 0, 0, 0, 0, 0, 0, 0, 0, 20};
  d.req.first_id = 1;
  // The counting, as the dialogue does it before it hands the source over.
  count_names(*d.folder.open("names.txt"), d.source);
  const std::uint64_t counted = d.folder.bytes_read;
  EXPECT_EQ(counted, names.size());
  d.run();
  const std::uint64_t read_by_rows = d.folder.bytes_read - counted;
  // The navy rows read the block at the file's start, and the doctrine rows
  // one from where their lines start.
  EXPECT_LE(read_by_rows, names_block_size + doctrine.size());
  EXPECT_EQ(d.folder.opened, 1 + 2);
  const team_file_check file = expect_team_file(d.team_file.str(), 1);
  std::vector<std::string> expected = {"First Yard", "Second Yard"};
  for (int i = 0; i < 20; ++i) expected.push_back("Doctrine " + std::to_string(i));
  EXPECT_EQ(file.names(), expected);
}

TEST(Driver, AFailedNameFetchLeavesTheWholeRowsBeforeIt) {
  // A dot goes out before its team is made when draws take time, after its
  // row when the rows go out in blocks.
  for (const bool instant : {false, true}) {
    SCOPED_TRACE(instant ? "draws at once" : "draws that take time");
    driver_run d;
    d.draws.instant = instant;
    d.folder.files["names.txt"] = "N_T a\nN_T b\n";
    d.req.counts[0] = 3;  // one more than the file holds now
    EXPECT_THROW(d.run(), failure);
    EXPECT_EQ(d.rows().size(), 2u);
    EXPECT_EQ(d.writer.whole_lines(), static_cast<std::streamoff>(d.team_file.str().size()));
    EXPECT_EQ(d.console.str(), instant ? "\n.." : "\n...");
  }
}

// Names files of random bytes: lines of the ten codes (in any case) and of
// none, names of printable bytes and bytes above 127, and in a file that is
// not `clean` also ";", carriage returns, NUL and any other byte, with any
// line ends.
std::string random_bytes_names_file(std::mt19937& random, bool clean) {
  const auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  std::string bytes;
  for (std::size_t lines = pick(80); lines > 0; --lines) {
    const bool coded = pick(5) > 0;
    if (coded) {
      std::string code(categories[pick(category_total)].code);
      for (char& c : code) {
        if (c >= 'A' && c <= 'Z' && pick(2) == 0) c = static_cast<char>(c - 'A' + 'a');
      }
      bytes += code;
    }
    const bool any_bytes = !clean;
    for (std::size_t length = pick(130); length > 0; --length) {
      const std::size_t kind = any_bytes ? pick(150) : 4 + pick(6);
      if (kind == 0) {
        bytes += ';';
      } else if (kind == 1) {
        bytes += '\r';
      } else if (kind == 2) {
        bytes += '\0';
      } else if (kind == 3) {
        bytes += static_cast<char>(pick(256));
      } else if (kind < 6) {
        bytes += static_cast<char>(0x80 + pick(128));
      } else {
        const char printable = static_cast<char>(' ' + pick(95));
        bytes += printable == ';' && !any_bytes ? ',' : printable;
      }
    }
    const char* ends[] = {"\n", "\r\n", "", "\r"};
    bytes += ends[pick(clean ? 3 : 4)];
  }
  return bytes;
}

// Hands out the names file and, from the `swap_at`-th opening on, another.
class swapping_folder final : public names_folder {
 public:
  memory_names_folder files{5};
  std::string later;
  int swap_at = -1;
  std::unique_ptr<byte_source> open(const std::string& name) override {
    if (files.opened == swap_at) files.files[name] = later;
    return files.open(name);
  }
  std::chrono::milliseconds now() override { return files.now(); }
  void wait(std::chrono::milliseconds duration) override { files.wait(duration); }
};

TEST(Driver, EveryRowOfRandomNamesFilesHasTheHeadersColumnsAndNoLineBreak) {
  std::mt19937 random(20261222);
  int written = 0;
  for (int run = 0; run < 400; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    swapping_folder folder;
    folder.files.files["names.txt"] = random_bytes_names_file(random, run % 2 == 0);
    names_source source;
    source.file_name = "names.txt";
    const counted_names counted = count_names(*folder.open("names.txt"), source);
    // The dialogue asks for another file; nothing is written.
    if (counted.fault.what != names_file_fault::kind::none) continue;
    request req;
    req.tag = {'G', 'E', 'R'};
    for (std::size_t c = 0; c < category_total; ++c) {
      req.counts[c] = static_cast<std::int32_t>(std::min<std::int64_t>(counted.available[c], 12));
    }
    req.first_id = 1;
    // Every third run, the file is replaced by another during the run, often
    // by one whose names would break their rows.
    if (run % 3 == 0) {
      folder.later = random_bytes_names_file(random, run % 4 == 0);
      folder.swap_at = 2 + static_cast<int>(random() % 20);
    }
    std::ostringstream console;
    std::ostringstream team_file;
    team_file_writer writer(team_file, req.tag);
    scripted_draws draws;
    try {
      make_teams(req, source, console, writer, draws, folder);
    } catch (const failure&) {
      // Only a changed file stops the run; the rows before stay whole.
      EXPECT_GE(folder.swap_at, 0);
    }
    // The header's 39 fields and CR LF, and rows of exactly 40 fields with no
    // carriage return, line feed, NUL or other control character in one.
    const team_file_check file = check_team_file(team_file.str());
    EXPECT_EQ(file.problems, std::vector<std::string>{});
    written += static_cast<int>(file.rows.size());
  }
  EXPECT_GT(written, 1000);  // the property was put to the test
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
    EXPECT_EQ(d.rows().size(), room == 0 ? 0u : room - 1);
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
  scripted_draws draws_;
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

// Draws that come at once and note, at every draw, what the console and the
// team file show.
class noting_draws final : public draw_source {
 public:
  noting_draws(const holding_buffer& console, const holding_buffer& team_file)
      : console_(console), team_file_(team_file) {}
  std::int32_t next() override {
    EXPECT_EQ(team_file_.held(), 0u) << "part of a block is held";
    seen.push_back({console_.shown().size(), team_file_.shown().size()});
    return draws_.next();
  }
  bool takes_time() const override { return false; }

  struct shown {
    std::size_t console = 0;
    std::size_t team_file = 0;
  };
  std::vector<shown> seen;

 private:
  const holding_buffer& console_;
  const holding_buffer& team_file_;
  scripted_draws draws_;
};

TEST(Driver, DrawsAtOnceGoOutInBlocksOfWholeRowsWithTheirDotsAfterThem) {
  driver_run d;
  constexpr std::size_t teams = 3000;  // about 300 KB of rows
  std::string names;
  for (std::size_t i = 0; i < teams; ++i) names += "N_T Yard " + std::to_string(i) + "\n";
  d.folder.files["names.txt"] = names;
  d.req.counts[0] = teams;
  holding_buffer console_buffer, file_buffer;
  std::ostream console(&console_buffer), team_file(&file_buffer);
  noting_draws draws(console_buffer, file_buffer);
  team_file_writer writer(team_file, d.req.tag);
  make_teams(d.req, d.source, console, writer, draws, d.folder);

  const std::string& file = file_buffer.shown();
  EXPECT_EQ(console_buffer.shown(), "\n" + std::string(teams, '.'));
  EXPECT_EQ(writer.whole_lines(), static_cast<std::streamoff>(file.size()));
  const std::vector<team_row> rows = expect_team_file(file).rows;
  ASSERT_EQ(rows.size(), teams);
  for (std::size_t i = 0; i < teams; ++i) ASSERT_EQ(rows[i].name, "Yard " + std::to_string(i));

  // What the file showed as the run went on: the header, then whole blocks.
  std::vector<std::size_t> put_out = {header_line(d.req.tag).size()};
  // The file shows the same bytes for many draws in a row: each new length is
  // looked at once.
  std::size_t looked_at = file.size() + 1;
  std::size_t shown_rows = 0;
  for (const noting_draws::shown& at : draws.seen) {
    if (at.team_file != looked_at) {
      const std::string_view shown(file.data(), at.team_file);
      ASSERT_TRUE(shown.ends_with("\r\n")) << "a row shown in part, at " << at.team_file;
      shown_rows = static_cast<std::size_t>(std::count(shown.begin(), shown.end(), '\n')) - 1;
      looked_at = at.team_file;
    }
    ASSERT_LE(at.console, 1 + shown_rows) << "a dot shown before its row";
    if (at.team_file != put_out.back()) put_out.push_back(at.team_file);
  }
  put_out.push_back(file.size());
  ASSERT_GE(put_out.size(), 4u) << "blocks go out during the run, not only at its end";
  for (std::size_t i = 1; i + 1 < put_out.size(); ++i) {
    const std::size_t block = put_out[i] - put_out[i - 1];
    EXPECT_GE(block, team_file_writer::block_size) << "block " << i;
    EXPECT_LT(block, team_file_writer::block_size + 200) << "block " << i;
  }
}

// Keeps the first `room` bytes written to it and refuses the rest with ENOSPC.
class full_file final : public std::streambuf {
 public:
  explicit full_file(std::size_t room) : room_(room) {}
  std::string taken;

 protected:
  int_type overflow(int_type c) override {
    if (taken.size() >= room_) {
      errno = ENOSPC;
      return traits_type::eof();
    }
    taken += traits_type::to_char_type(c);
    return c;
  }

 private:
  std::size_t room_;
};

TEST(Driver, DrawsAtOnceKeepTheBlocksPutOutBeforeAFailedWrite) {
  constexpr std::size_t teams = 3000;  // rows of about 110 bytes
  std::string names;
  for (std::size_t i = 0; i < teams; ++i) names += "N_T Yard " + std::to_string(i) + "\n";
  const std::string no_space = std::strerror(ENOSPC);
  {
    SCOPED_TRACE("the console refuses its first block of dots");
    driver_run d;
    d.folder.files["names.txt"] = names;
    d.req.counts[0] = teams;
    d.draws.instant = true;
    refusing_console device(5, ENOSPC, false);
    std::ostream console(&device);
    try {
      make_teams(d.req, d.source, console, d.writer, d.draws, d.folder);
      ADD_FAILURE() << "no stop";
    } catch (const failure& stop) {
      EXPECT_EQ(std::string(stop.what()), "cannot write to standard output: " + no_space);
    }
    // The first block's rows went out before its dots, and stay.
    EXPECT_EQ(d.writer.whole_lines(), static_cast<std::streamoff>(d.team_file.str().size()));
    const std::size_t rows = d.rows().size();
    EXPECT_GT(rows, 500u);
    EXPECT_LT(rows, 700u);
  }
  {
    SCOPED_TRACE("the team file takes one and a half blocks");
    driver_run d;
    d.folder.files["names.txt"] = names;
    d.req.counts[0] = teams;
    d.draws.instant = true;
    full_file device(header_line(d.req.tag).size() + 100'000);
    std::ostream file(&device);
    team_file_writer writer(file, d.req.tag);
    try {
      make_teams(d.req, d.source, d.console, writer, d.draws, d.folder);
      ADD_FAILURE() << "no stop";
    } catch (const failure& stop) {
      EXPECT_EQ(std::string(stop.what()), "cannot write team file \"teams_GER.csv\": " + no_space);
    }
    // The header and the first block are whole; the second went out in part.
    const auto whole = static_cast<std::size_t>(writer.whole_lines());
    EXPECT_GE(whole, header_line(d.req.tag).size() + team_file_writer::block_size);
    EXPECT_LT(whole, device.taken.size());
    const std::string kept = device.taken.substr(0, whole);
    ASSERT_TRUE(kept.ends_with("\r\n"));
    const auto rows = static_cast<std::size_t>(std::count(kept.begin(), kept.end(), '\n')) - 1;
    EXPECT_EQ(d.console.str(), "\n" + std::string(rows, '.')) << "a dot for each whole row";
  }
}

}  // namespace
}  // namespace teamgen
