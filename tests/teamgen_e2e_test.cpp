// End-to-end tests: the built program, run in a folder of its own with piped
// answers, checked on its exit status, its console output and its team file.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue/words.h"
#include "launch_teamgen.h"
#include "testing/dialogue_texts.h"
#include "testing/names_files.h"
#include "testing/team_file_expect.h"
#include "testing/text.h"

namespace teamgen_e2e {
namespace {

using teamgen::source_file;
namespace words = teamgen::dialogue_texts;

// Checks every row of a team file against the rules of a finished team, and
// returns the rows' fields.
std::vector<std::vector<std::string>> checked_fields(const std::string& bytes) {
  const teamgen::team_file_check file = teamgen::expect_team_file(bytes);
  std::vector<std::vector<std::string>> rows;
  for (const teamgen::team_row& row : file.rows) rows.push_back(row.fields);
  return rows;
}

TEST(Teamgen, TypicalRun) {
  // Answers typed on Windows, or saved there and piped in, end in CR LF.
  for (const char* line_end : {"\n", "\r\n"}) {
    SCOPED_TRACE(line_end[0] == '\r' ? "answers ending in CR LF" : "answers ending in LF");
    std::string input;
    for (const char* answer :
         {"ger", "names.txt", "2", "0", "1", "0", "0", "0", "0", "0", "0", "0", "100"}) {
      input += std::string(answer) + line_end;
    }
    scratch_folder folder;
    folder.write("names.txt", source_file("examples/names.txt"));
    run_result r = run_teamgen(folder, {.input = input});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    const std::string start = console_text(teamgen::banner_text());
    EXPECT_EQ(r.out.substr(0, start.size()), start);
    const std::string end =
        console_text(std::string(teamgen::first_id_prompt) + "\n..." + words::closing("GER"));
    ASSERT_GE(r.out.size(), end.size());
    EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end);

    auto rows = checked_fields(folder.read("teams_GER.csv"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0], "100");
    EXPECT_EQ(rows[0][1], "Harwick Naval Yards");
    EXPECT_EQ(rows[1][0], "101");
    EXPECT_EQ(rows[1][1], "Ostmere Shipbuilding");
    EXPECT_EQ(rows[2][0], "102");
    EXPECT_EQ(rows[2][1], "Greyholt Ordnance");
  }
}

TEST(Teamgen, EveryCategoryAndASecondRunReplacesTheFirst) {
  scratch_folder folder;
  folder.write("names.txt", source_file("examples/names.txt"));
  run_result first = run_teamgen(folder, {.input = "GER\nnames.txt\n5 5 5 5 5 5 5 5 5 5\n-3\n"});
  ASSERT_EQ(first.exit_status, 0);
  auto rows = checked_fields(folder.read("teams_GER.csv"));
  ASSERT_EQ(rows.size(), 50u);
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(rows[i][0], std::to_string(-3 + static_cast<int>(i)));
  EXPECT_EQ(rows[49][1], "Admiral Okonkwo");

  run_result second = run_teamgen(folder, {.input = "GER\nnames.txt\n0 1 0 0 0 0 0 0 0 0\n7\n"});
  ASSERT_EQ(second.exit_status, 0);
  rows = checked_fields(folder.read("teams_GER.csv"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "7");
  EXPECT_EQ(rows[0][6], "aeronautics");
}

TEST(Teamgen, LastIdAboveTheRangeIsAskedAgain) {
  scratch_folder folder;
  folder.write("names.txt", source_file("examples/names.txt"));
  run_result r = run_teamgen(
      folder, {.input = "GER\nnames.txt\n2 0 0 0 0 0 0 0 0 0\n2147483647\n2147483646\n"});
  EXPECT_EQ(r.exit_status, 0);
  const std::string id_prompt(teamgen::first_id_prompt);
  EXPECT_NE(r.out.find(console_text(id_prompt + "\n" + words::last_id_too_high() + "\n\n" +
                                    id_prompt + "\n.." + words::closing("GER"))),
            std::string::npos);
  auto rows = checked_fields(folder.read("teams_GER.csv"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1][0], "2147483647");
}

struct stop_case {
  const char* what;
  std::string input;
  std::string diagnostic;
  std::string windows_diagnostic = diagnostic;  // where Windows words it otherwise
};

TEST(Teamgen, StopsWithADiagnosticAndStatusOne) {
  const stop_case cases[] = {
      {"input ends at the tag", "", "standard input ended while waiting for the country tag"},
      {"input ends at a count", "GER\nnames.txt\n1\n",
       "standard input ended while waiting for a team count"},
      {"names file is a folder", "GER\nfolder\n",
       "cannot open names file \"folder\": it is a folder"},
      {"team file cannot be created", "TMS\nnames.txt\n1 0 0 0 0 0 0 0 0 0\n1\n",
       "cannot create team file \"teams_TMS.csv\": Is a directory",
       "cannot create team file \"teams_TMS.csv\": it is a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scratch_folder folder;
    folder.write("names.txt", source_file("examples/names.txt"));
    std::filesystem::create_directory(folder.path() / "folder");
    std::filesystem::create_directory(folder.path() / "teams_TMS.csv");
    const auto before = folder.contents();
    run_result r = run_teamgen(folder, {.input = c.input});
    EXPECT_EQ(r.exit_status, 1);
    const std::string& diagnostic = testing_windows_program() ? c.windows_diagnostic : c.diagnostic;
    EXPECT_EQ(r.err, console_text("\nteamgen: " + diagnostic + "\n"));
    EXPECT_EQ(r.out.find(words::done()), std::string::npos);
    EXPECT_EQ(folder.contents(), before);
  }
}

// Ctrl-Z ends the input of a Windows console program, typed or piped; on
// Linux it is a character like another, here one that is not a number.
TEST(Teamgen, CtrlZAtTheStartOfAnAnswer) {
  scratch_folder folder;
  folder.write("names.txt", source_file("examples/names.txt"));
  run_result r = run_teamgen(folder, {.input = "GER\nnames.txt\n\x1a\n0 0 0 0 0 0 0 0 0 0\n1\n"});
  if (testing_windows_program()) {
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.err,
              console_text("\nteamgen: standard input ended while waiting for a team count\n"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "teams_GER.csv"));
  } else {
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_NE(r.out.find(words::not_a_number()), std::string::npos);
    EXPECT_EQ(checked_fields(folder.read("teams_GER.csv")).size(), 0u);
  }
}

// A tag and a names-file name beyond ASCII, each line of the answers in its
// own encoding: the tag in UTF-8, the file name in Latin-1. The tag names the
// team file in UTF-8 on both systems. The Windows program reads the Latin-1
// line in its ANSI code page (Windows-1252 has these letters) and so opens
// the file the user sees as "nämes.txt" (Wine keeps it in UTF-8 on the Linux
// side); on Linux the bytes are the name, and name a file like any bytes.
TEST(Teamgen, NamesBeyondAsciiNameTheFilesAsTyped) {
  const std::string typed_names_file = "n\xE4mes.txt";
  const bool windows = testing_windows_program();
  const std::string typed_team_file = "teams_\xC3\x84G.csv";
  scratch_folder folder;
  folder.write(windows ? "n\xC3\xA4mes.txt" : typed_names_file, source_file("examples/names.txt"));
  run_result r = run_teamgen(
      folder, {.input = "\xC3\x84g\n" + typed_names_file + "\n1 0 0 0 0 0 0 0 0 0\n1\n"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("\"" + typed_team_file + "\""), std::string::npos);
  const std::string team_file = folder.read(typed_team_file);
  EXPECT_EQ(team_file.substr(0, 9), "\xC3\x84G;Name;");
  EXPECT_NE(team_file.find("\r\n1;Harwick Naval Yards;"), std::string::npos);
  EXPECT_EQ(folder.entries(), 2u);
}

TEST(Teamgen, AFailedWriteKeepsTheWholeRowsAndSaysNoDone) {
  if (testing_windows_program()) {
    // Windows has no file-size limit; under Wine the limit given here stops
    // Wine itself with SIGXFSZ.
    GTEST_SKIP() << "a file-size limit cannot be set for a Windows program";
  }
  scratch_folder folder;
  folder.write("names.txt", source_file("examples/names.txt"));
  // Room for the header and a few rows, not for all twenty.
  run_result r = run_teamgen(
      folder, {.input = "GER\nnames.txt\n5 5 5 5 0 0 0 0 0 0\n1\n", .file_size_limit = 1500});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.err,
            "\nteamgen: cannot write team file \"teams_GER.csv\": File too large; no teams_GER.csv "
            "was written\n");
  EXPECT_EQ(r.out.find(words::done()), std::string::npos);
  EXPECT_EQ(folder.entries(), 1u);
}

TEST(Teamgen, ANamesFileSavedWithAByteOrderMark) {
  scratch_folder folder;
  folder.write("names.txt",
               "\xEF\xBB\xBFN_T Harwick Naval Yards\r\nL_T Falkway Works\r\nN_T Ostmere Yards\r\n");
  run_result r = run_teamgen(folder, {.input = "GER\nnames.txt\n2 0 1 0 0 0 0 0 0 0\n5\n"});
  EXPECT_EQ(r.exit_status, 0);
  // Two navy names are counted: the mark is no part of the first line's code.
  for (int missing : {1, 2})
    EXPECT_EQ(r.out.find(words::too_few_names(missing)), std::string::npos);
  auto rows = checked_fields(folder.read("teams_GER.csv"));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][1], "Harwick Naval Yards");
  EXPECT_EQ(rows[1][1], "Ostmere Yards");
  EXPECT_EQ(rows[2][1], "Falkway Works");
}

TEST(Teamgen, NamesFileRemovedDuringTheRun) {
  scratch_folder folder;
  folder.write("names.txt", teamgen::numbered_names("N_T", "Yard ", 400));
  const std::filesystem::path team_file = folder.path() / "teams_GER.csv.part";
  run_result r = run_teamgen(
      folder, {.input = "GER\nnames.txt\n400 0 0 0 0 0 0 0 0 0\n1\n", .while_running = [&] {
                 std::error_code ec;
                 if (std::filesystem::file_size(team_file, ec) < 2000 || ec) return false;
                 std::filesystem::remove(folder.path() / "names.txt");
                 return true;
               }});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.err, console_text("\nteamgen: names file \"names.txt\" is gone (it was removed or "
                                "moved); no teams_GER.csv was written\n"));
  EXPECT_EQ(r.out.find(words::done()), std::string::npos);
  EXPECT_EQ(folder.entries(), 0u);
}

}  // namespace
}  // namespace teamgen_e2e
