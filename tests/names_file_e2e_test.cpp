// The names file as users name, save and mend it: the team file given as the
// names file, names that would break their rows, paths pasted by a terminal,
// separators beyond ASCII, and a file saved by an editor during the run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "launch_teamgen.h"
#include "testing/text.h"

namespace teamgen_e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace std::string_literals;

const std::string names_prompt =
    "What is the name of the file where tech team-names are found?\n"
    "NOTE: Filename is case sensitive!: ";
const std::string yards = "N_T Harwick Naval Yards\nN_T Ostmere Shipbuilding\n";
const std::string one_navy_team = "1 0 0 0 0 0 0 0 0 0\n1\n";

// The names in the rows of a team file of `tag`, each row checked to have
// its 40 fields and no line break or NUL in one.
std::vector<std::string> row_names(const std::string& file, const std::string& tag = "GER") {
  std::vector<std::string> names;
  std::size_t at = file.find("\r\n");
  EXPECT_EQ(file.substr(0, 4), tag + ";");
  if (at == std::string::npos) return names;
  for (at += 2; at < file.size();) {
    const std::size_t end = file.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "the file ends in part of a row";
    if (end == std::string::npos) break;
    const std::string row = file.substr(at, end - at);
    EXPECT_EQ(row.find_first_of("\r\n\0"s), std::string::npos) << row;
    const std::vector<std::string> fields = teamgen::split(row, ";");
    EXPECT_EQ(fields.size(), 40u) << row;
    names.push_back(fields.size() > 1 ? fields[1] : "");
    at = end + 2;
  }
  return names;
}

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(NamesFile, TheTeamFileIsRefusedAsTheNamesFileHoweverItIsNamed) {
  struct same_case {
    const char* what;
    std::string tag;
    std::string typed;
    // Makes the name typed another name of the team file; false where the
    // system cannot.
    bool (*link)(const fs::path& team_file, const fs::path& typed);
  };
  const auto none = [](const fs::path&, const fs::path&) { return true; };
  const auto hard = [](const fs::path& team, const fs::path& typed) {
    return ::link(team.c_str(), typed.c_str()) == 0;
  };
  const auto symbolic = [](const fs::path& team, const fs::path& typed) {
    return ::symlink(team.filename().c_str(), typed.c_str()) == 0;
  };
  const same_case cases[] = {
      {"its own name", "abc", "teams_ABC.csv", none},
      {"a path to it", "abc", "./teams_ABC.csv", none},
      {"a hard link", "abc", "hard.txt", hard},
      {"a symbolic link", "abc", "symbolic.txt", symbolic},
      // An old team file whose header begins with a code of the ten.
      {"a team file that counts as names", "n_t", "teams_N_T.csv", none},
  };
  for (const same_case& c : cases) {
    SCOPED_TRACE(c.what);
    scratch_folder folder;
    std::string tag = c.tag;
    for (char& ch : tag) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
    const std::string team_file = "teams_" + tag + ".csv";
    const std::string old_bytes =
        tag + ";Name;Pic Name\r\nN_T Kept Yards\r\n1;Old Works;;5;1936;1970;x\r\n";
    folder.write(team_file, old_bytes);
    ASSERT_TRUE(c.link(folder.path() / team_file, folder.path() / c.typed));
    folder.write("names.txt", yards);
    bool looked = false;
    // Standard output beside the folder, where the test can read it during the run.
    const fs::path out = folder.path().string() + "-out";
    run_result r =
        run_teamgen(folder, {.input = c.tag + "\n" + c.typed + "\n",
                             .stdout_path = out.string(),
                             .while_running =
                                 [&] {
                                   // At the next prompt the file is as it was.
                                   if (occurrences(read_bytes(out), "NOTE: Filename") < 2)
                                     return false;
                                   EXPECT_EQ(folder.read(team_file), old_bytes);
                                   looked = true;
                                   return true;
                                 },
                             .held_input = "names.txt\n2 0 0 0 0 0 0 0 0 0\n1\n",
                             .time_limit = 30s});
    r.out = read_bytes(out);
    fs::remove(out);
    EXPECT_TRUE(looked);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find(console_text(names_prompt + "That file is " + team_file +
                                      ", the file this run writes: pick another, and try again: "
                                      "\n" +
                                      names_prompt + "\n\n")),
              std::string::npos)
        << r.out;
    EXPECT_EQ(row_names(folder.read(team_file), tag),
              (std::vector<std::string>{"Harwick Naval Yards", "Ostmere Shipbuilding"}));
    EXPECT_EQ(folder.read("names.txt"), yards);
  }
}

TEST(NamesFile, TheTeamFileIsToldFromTheNamesFileAgainOnceItIsHeld) {
  const std::string old_team_file = "N_T Old Yards\r\n";
  struct became_case {
    const char* what;
    bool old_team_file;  // a team file is there from an earlier run
    void (*make_one)(const fs::path& names, const fs::path& team_file);
    std::string one_file;  // what both names then lead to, unchanged by the run
  };
  const became_case cases[] = {
      {"the team file made a hard link to the names file", false,
       [](const fs::path& names, const fs::path& team) { fs::create_hard_link(names, team); },
       yards},
      {"the team file made a symbolic link to the names file", true,
       [](const fs::path& names, const fs::path& team) {
         fs::remove(team);
         fs::create_symlink(names.filename(), team);
       },
       yards},
      {"the names file made a symbolic link to the team file", true,
       [](const fs::path& names, const fs::path& team) {
         fs::rename(names, names.string() + ".moved");
         fs::create_symlink(team.filename(), names);
       },
       old_team_file},
  };
  for (const became_case& c : cases) {
    SCOPED_TRACE(c.what);
    scratch_folder folder;
    folder.write("names.txt", yards);
    if (c.old_team_file) folder.write("teams_GER.csv", old_team_file);
    const fs::path out = folder.path().string() + "-out";
    bool made = false;
    run_result r = run_teamgen(
        folder, {.input = "GER\nnames.txt\n1 0 0 0 0 0 0 0 0 0\n",
                 .stdout_path = out.string(),
                 .while_running =
                     [&] {
                       if (read_bytes(out).find("first ID") == std::string::npos) return false;
                       c.make_one(folder.path() / "names.txt", folder.path() / "teams_GER.csv");
                       made = true;
                       return true;
                     },
                 .held_input = "1\n",
                 .time_limit = 30s});
    r.out = read_bytes(out);
    fs::remove(out);
    EXPECT_TRUE(made);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.err, console_text("\nteamgen: names file \"names.txt\" has become the team file "
                                  "teams_GER.csv; nothing was written\n"));
    EXPECT_EQ(r.out.find("Done!"), std::string::npos);
    EXPECT_EQ(folder.read("names.txt"), c.one_file);
    EXPECT_EQ(folder.read("teams_GER.csv"), c.one_file);
  }
}

// The refusals of a names file whose names would break their rows. Each
// is followed by the names prompt again, where a good file is taken.
TEST(NamesFile, NamesThatWouldBreakTheirRowsAreRefusedWithTheirLine) {
  const std::string semicolon =
      " of that file has a name with \";\", which would split its row: mend it, and try again: ";
  const auto control = [](const std::string& which) {
    return " of that file has a name with " + which + ": mend it, and try again: ";
  };
  const std::string cr_alone =
      "That file's lines end in CR alone: save it with Windows or Unix line ends, and try again: ";
  struct fault_case {
    const char* what;
    std::string bytes;
    std::string message;
  };
  const std::string long_line = "A_T " + std::string(96, 'a') + "N_D Doctrine; School";
  std::string spreadsheet_export = "# exported\r\n";
  for (int i = 0; i < 50; ++i) spreadsheet_export += "N_T;Yard " + std::to_string(i) + ";\r\n";
  const fault_case cases[] = {
      {"a semicolon", "N_T Alpha\nN_T Be;ta\n", "Line 2" + semicolon},
      {"a control character, CR LF lines", "# yards\r\nN_T Alpha\r\nA_T Air\x01 Works\r\n",
       "Line 3" + control("a control character (\\x01)")},
      {"a NUL", "N_T Nul\0Works\n"s, "Line 1" + control("a NUL byte")},
      {"a DEL", "\xEF\xBB\xBFN_T Alpha\nL_T x\x7F\n", "Line 2" + control("a delete (DEL)")},
      {"a carriage return inside a line", "N_T Alpha\rBeta\nN_T Gamma\n",
       "Line 1" + control("a carriage return (CR)")},
      {"an escape", "N_T \x1B[7mAlpha\n", "Line 1" + control("an escape (ESC)")},
      {"both in one line: the semicolon is told", "N_T A\x01;B\n", "Line 1" + semicolon},
      {"the first faulty line in file order", "N_T A\n\nN_D B\x02\nCOM C;D\n",
       "Line 3" + control("a control character (\\x02)")},
      {"up to three lines with that fault, and how many more", spreadsheet_export,
       "Lines 2, 3 and 4 of that file (and 47 more) have a name with \";\", which would split its "
       "row: mend them, and try again: "},
      {"two lines", "N_T A;\nN_T B\nN_T C;\n",
       "Lines 1 and 3 of that file have a name with \";\", which would split its row: mend them, "
       "and try again: "},
      {"lines ending in CR CR LF, as an editor's double conversion leaves them",
       "N_T Alpha\r\r\nN_T Beta\r\r\n",
       "That file's lines end in CR CR LF: save it with Windows or Unix line ends, and try "
       "again: "},
      {"a piece of a long line counts by its line", "# notes\n" + long_line + "\n",
       "Line 2" + semicolon},
      {"lines ending in CR alone", "N_T Alpha\rN_T Beta\rL_T Gamma\r", cr_alone},
      {"lines ending in CR alone, with a semicolon", "N_T Al;pha\rN_T Beta\r", cr_alone},
  };
  for (const fault_case& c : cases) {
    SCOPED_TRACE(c.what);
    scratch_folder folder;
    folder.write("bad.txt", c.bytes);
    folder.write("names.txt", yards);
    const run_result r =
        run_teamgen(folder, {.input = "GER\nbad.txt\nnames.txt\n" + one_navy_team});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find(console_text(names_prompt + c.message + "\n" + names_prompt + "\n\n")),
              std::string::npos)
        << r.out;
    EXPECT_EQ(row_names(folder.read("teams_GER.csv")),
              std::vector<std::string>{"Harwick Naval Yards"});
    EXPECT_EQ(folder.read("bad.txt"), c.bytes);
  }
  // Lines of no code never become names and are not looked at.
  scratch_folder folder;
  folder.write("names.txt", "# a;b \x01\nXYZ a;b\nN_T Harwick Naval Yards\n");
  const run_result r = run_teamgen(folder, {.input = "GER\nnames.txt\n" + one_navy_team});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(row_names(folder.read("teams_GER.csv")),
            std::vector<std::string>{"Harwick Naval Yards"});
}

TEST(NamesFile, ATagWithASemicolonOrADeleteIsAskedAgain) {
  scratch_folder folder;
  folder.write("names.txt", yards);
  const std::string tag_prompt = "What is the tag of the country you want tech teams for?: ";
  const run_result r =
      run_teamgen(folder, {.input = "a;b\n\x7F\x7F\x7F\nGER\nnames.txt\n" + one_navy_team});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_NE(r.out.find(console_text(tag_prompt + "Invalid tag, try again: \n" + tag_prompt +
                                    "Invalid tag, try again: \n" + tag_prompt + names_prompt)),
            std::string::npos);
  EXPECT_EQ(row_names(folder.read("teams_GER.csv")),
            std::vector<std::string>{"Harwick Naval Yards"});
}

TEST(NamesFile, PathsAsLinuxTerminalsPasteThem) {
  if (testing_windows_program()) {
    GTEST_SKIP() << "on Windows a backslash separates folders";
  }
  struct pasted_case {
    const char* what;
    std::string file;  // the names file in the test's folder
    std::string typed;
  };
  const pasted_case cases[] = {
      {"quoted, with a trailing blank", "my names.txt", "'my names.txt' "},
      {"quoted", "my names.txt", "'my names.txt'"},
      {"a trailing blank", "names.txt", "names.txt "},
      {"escaped blanks", "mod files/my names.txt", "mod\\ files/my\\ names.txt"},
      {"a quote inside quotes", "Rosa's names.txt", "'Rosa'\\''s names.txt' "},
      {"an escaped quote and backslash", "Rosa's \\names.txt", "Rosa\\'s\\ \\\\names.txt"},
      {"a name that is as typed wins", "names.txt ", "names.txt "},
      {"an escaped name that is as typed wins", "my\\ names.txt", "my\\ names.txt"},
  };
  for (const pasted_case& c : cases) {
    SCOPED_TRACE(c.what);
    scratch_folder folder;
    fs::create_directories((folder.path() / c.file).parent_path());
    folder.write(c.file, yards);
    // A decoy under the name the unpasting would give, where the typed name is a file.
    if (c.file == c.typed) folder.write("names.txt", "N_T Decoy\n");
    if (c.file == "my\\ names.txt") folder.write("my names.txt", "N_T Decoy\n");
    const run_result r =
        run_teamgen(folder, {.input = "GER\n" + c.typed + "\n2 0 0 0 0 0 0 0 0 0\n1\n"});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.find("Invalid filename"), std::string::npos);
    // Every row opens the file again under the name that was found.
    EXPECT_EQ(row_names(folder.read("teams_GER.csv")),
              (std::vector<std::string>{"Harwick Naval Yards", "Ostmere Shipbuilding"}));
  }
}

TEST(NamesFile, ASeparatorOfOneUtf8CharacterOrOneOtherByte) {
  const std::string file =
      "N_T\xC3\xA4Harwick Naval Yards\n"  // ä in UTF-8
      "N_T\xE4Ostmere Shipbuilding\n"     // ä in an ANSI code page
      "N_T\xE2\x82\xAC"
      "Brandt Werft\n"                  // € in UTF-8
      "N_T\xF0\x9F\x9A\xA2Keel & Co\n"  // a ship, four bytes
      "N_T\xC3\x28"
      "Broken\n"            // no whole character: one byte
      "N_T\xE2\x82 Cut\n";  // two of three bytes: one byte
  scratch_folder folder;
  folder.write("names.txt", file);
  const run_result r = run_teamgen(folder, {.input = "GER\nnames.txt\n6 0 0 0 0 0 0 0 0 0\n1\n"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(row_names(folder.read("teams_GER.csv")),
            (std::vector<std::string>{"Harwick Naval Yards", "Ostmere Shipbuilding", "Brandt Werft",
                                      "Keel & Co", "(Broken", "\x82 Cut"}));
}

// A line longer than 100 bytes is cut between two characters, so the team
// file holds whole UTF-8; its rest is a line of its own, here a name of its
// own code.
TEST(NamesFile, ALongLineIsCutBetweenCharacters) {
  const std::string ship = "\xF0\x9F\x9A\xA2";
  std::string ships;
  for (int i = 0; i < 30; ++i) ships += ship;
  scratch_folder folder;
  folder.write("names.txt", "N_T ab" + ships + "\r\nN_T Harwick\r\n");
  const run_result r = run_teamgen(
      folder, {.input = "GER\nnames.txt\n2 0 0 0 0 0 0 0 0 0\n1\n", .arguments = {"--seed", "3"}});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  std::string cut = "ab";
  for (int i = 0; i < 23; ++i) cut += ship;  // 6 + 92 bytes: the 24th ship would pass byte 100
  EXPECT_NE(r.out.find(console_text("Note: line 1 of that file is longer than 100 bytes: its name "
                                    "is cut to \"" +
                                    cut + "\", and the rest is read as a line of its own.\n")),
            std::string::npos)
      << r.out;
  EXPECT_EQ(row_names(folder.read("teams_GER.csv")), (std::vector<std::string>{cut, "Harwick"}));
}

#ifndef TEAMGEN_SANITIZED
std::size_t ended_lines(const std::string& file) {
  std::size_t n = 0;
  for (std::size_t at = file.find("\r\n"); at != std::string::npos;
       at = file.find("\r\n", at + 2)) {
    ++n;
  }
  return n;
}

// An editor saving the names file in place while the run writes its rows:
// it empties the file, then writes it in one or two pieces, each step some
// 10 ms after the one before. Every row is a whole name of the old file or
// of the new one, and the run goes on to its end.
TEST(NamesFile, AFileSavedInPlaceDuringTheRunIsWaitedFor) {
  const int teams = 300;
  const auto names_of = [&](const char* word) {
    std::string text;
    for (int i = 0; i < teams; ++i) {
      text += "N_T " + std::string(word) + " " + std::to_string(i) + " Naval Research Works\n";
    }
    return text;
  };
  const std::string old_names = names_of("Yard");
  const std::string new_names = names_of("Dock");
  for (int pieces : {1, 2, 1, 2}) {
    SCOPED_TRACE(std::to_string(pieces) + " piece(s)");
    scratch_folder folder;
    folder.write("names.txt", old_names);
    const fs::path names = folder.path() / "names.txt";
    int step = -1;
    const run_result r = run_teamgen(
        folder, {.input = "GER\nnames.txt\n" + std::to_string(teams) + " 0 0 0 0 0 0 0 0 0\n1\n",
                 .while_running =
                     [&] {
                       if (step < 0 && ended_lines(folder.read("teams_GER.csv.part")) < 20)
                         return false;
                       ++step;
                       // The second piece ends in the middle of a name.
                       const std::size_t cut =
                           pieces == 1 ? new_names.size() : new_names.size() / 2 + 3;
                       std::ofstream file(names, std::ios::binary | std::ios::app);
                       if (step == 0) {
                         fs::resize_file(names, 0);
                       } else if (step == 1) {
                         file << new_names.substr(0, cut);
                       } else {
                         file << new_names.substr(cut);
                       }
                       return step == pieces;
                     },
                 .time_limit = 60s});
    ASSERT_EQ(step, pieces) << "the run ended before the save";
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> rows = row_names(folder.read("teams_GER.csv"));
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(teams));
    std::size_t old_rows = 0;
    while (old_rows < rows.size() &&
           rows[old_rows] == "Yard " + std::to_string(old_rows) + " Naval Research Works") {
      ++old_rows;
    }
    EXPECT_GE(old_rows, 19u);
    for (std::size_t i = old_rows; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i], "Dock " + std::to_string(i) + " Naval Research Works");
    }
  }
}

// A names file that another program opens during the run and shares with
// no one (a spreadsheet): a row that has to read the file waits for it as
// for a file being saved, and goes on once it is let go; held for 2 seconds,
// it stops the run with the words of a file held at the start. The rows
// before the hold come from a block read earlier; the twentieth row's name
// stands past the first block, so that row has to open the file.
TEST(NamesFile, AFileHeldByAnotherProgramDuringTheRunIsWaitedFor) {
  if (!testing_windows_program()) GTEST_SKIP() << "only Windows shares files this way";
  std::string names;
  for (int i = 0; i < 40; ++i) {
    names += "N_T Yard " + std::to_string(i) + " Naval Research Works\n";
    if (i == 19) {
      for (int k = 0; k < 12'000; ++k) names += "# a heading of no category, far longer\n";
    }
  }
  for (const auto held_for : {500ms, 5000ms}) {
    SCOPED_TRACE("held for " + std::to_string(held_for.count()) + " ms");
    scratch_folder folder;
    folder.write("names.txt", names);
    std::optional<file_held_by_windows_program> holder;
    bool held = false;
    std::chrono::steady_clock::time_point held_at;
    const run_result r =
        run_teamgen(folder, {.input = "GER\nnames.txt\n40 0 0 0 0 0 0 0 0 0\n1\n",
                             .while_running =
                                 [&] {
                                   if (!held) {
                                     if (ended_lines(folder.read("teams_GER.csv.part")) < 5)
                                       return false;
                                     holder.emplace(folder, "names.txt");
                                     held = holder->holding();
                                     held_at = std::chrono::steady_clock::now();
                                     return false;
                                   }
                                   if (std::chrono::steady_clock::now() - held_at < held_for)
                                     return false;
                                   holder.reset();
                                   return true;
                                 },
                             .time_limit = 60s});
    ASSERT_TRUE(held) << "the run ended before the hold, or the holder failed: "
                      << (holder ? holder->why() : r.err);
    if (held_for < 2s) {
      EXPECT_EQ(r.exit_status, 0) << r.err;
      EXPECT_EQ(r.err, "");
      const std::vector<std::string> rows = row_names(folder.read("teams_GER.csv"));
      ASSERT_EQ(rows.size(), 40u);
      for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i], "Yard " + std::to_string(i) + " Naval Research Works");
      }
    } else {
      EXPECT_EQ(r.exit_status, 1);
      EXPECT_EQ(r.err, console_text("\nteamgen: cannot open names file \"names.txt\": it is open "
                                    "in another program; no teams_GER.csv was written\n"));
      EXPECT_EQ(folder.entries(), 1u);
    }
  }
}
#endif

}  // namespace
}  // namespace teamgen_e2e
