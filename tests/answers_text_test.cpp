// Text as Windows tools give it: answers files saved by Notepad in its
// encodings, file and folder names beyond ASCII, typed tags beyond ASCII, and
// names files that another program holds or that are folders. The same
// answers give the same files on Windows as on Linux.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "launch_teamgen.h"
#include "testing/team_file_expect.h"

namespace teamgen_e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// The order of the two names matters: a test that asks for one team expects the first.
const std::string yards = "N_T Harwick Naval Yards\r\nN_T Ostmere Shipbuilding\r\n";

// Writes the byte-order mark and then each 16-bit unit as two bytes. The letter g, 0x67, becomes
// 67 00 in little-endian order and 00 67 in big-endian. Units are copied one by one, so a
// surrogate pair would stay a pair.
std::string utf16(const std::u16string& text, bool little_endian) {
  std::string bytes = little_endian ? "\xFF\xFE" : "\xFE\xFF";
  for (const char16_t unit : text) {
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    bytes += little_endian ? low : high;
    bytes += little_endian ? high : low;
  }
  return bytes;
}

TEST(AnswersText, AnswersFilesInNotepadsEncodingsMakeTheTeamFile) {
  const std::u16string answers = u"ger\r\nnames.txt\r\n2 0 0 0 0 0 0 0 0 0\r\n1\r\n";
  // The same four answers in one encoding, held as raw bytes so that they reach the program's
  // standard input unchanged.
  struct encoding_case {
    const char* what;
    std::string bytes;
  };
  const encoding_case cases[] = {
      {"UTF-8 with BOM",
       "\xEF\xBB\xBF"
       "ger\r\nnames.txt\r\n2 0 0 0 0 0 0 0 0 0\r\n1\r\n"},
      {"UTF-16 LE (Notepad's Unicode)", utf16(answers, true)},
      {"UTF-16 BE", utf16(answers, false)},
  };
  for (const encoding_case& c : cases) {
    SCOPED_TRACE(c.what);
    scratch_folder folder;
    folder.write("names.txt", yards);
    const run_result r = run_teamgen(folder, {.input = c.bytes});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    // Only the end is compared, because the dialogue's questions come before it.
    EXPECT_TRUE(r.out.ends_with(
        console_text("\nDone!\nYour tech teams are in the file called \"teams_GER.csv\"\n")));
    EXPECT_EQ(folder.entries(), 2u);  // names.txt and teams_GER.csv
    EXPECT_EQ(teamgen::expect_team_file(folder.read("teams_GER.csv"), 1).names(),
              (std::vector<std::string>{"Harwick Naval Yards", "Ostmere Shipbuilding"}));
  }
}

TEST(AnswersText, AnAccentedFolderAndFileNameOpenTheFile) {
  // Decides the separator in the typed path and whether the ANSI case can run.
  const bool windows = testing_windows_program();
  // On the Linux side, where Wine keeps Windows' names in UTF-8.
  const std::string folder_name = "Dossier \xC3\xBC";
  const std::string file_name = "\xC3\xA9quipe \xC3\xB1.txt";
  struct answer_case {
    const char* what;
    std::string typed_path;
    bool windows_only;
  };
  // Both cases mean the same file; only the typed bytes differ. The letter ü is C3 BC in UTF-8 and
  // FC in the ANSI code page, é is C3 A9 or E9, and ñ is C3 B1 or F1.
  const answer_case cases[] = {
      {"UTF-8 (Notepad's default)", folder_name + (windows ? "\\" : "/") + file_name, false},
      // Windows-1252, the ANSI code page of Western Europe (and Wine's here).
      {"ANSI", "Dossier \xFC\\\xE9quipe \xF1.txt", true},
  };
  for (const answer_case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.windows_only && !windows) continue;
    scratch_folder folder;
    // The folder and file are created under their UTF-8 names in both cases, so the ANSI bytes
    // must be converted before they can lead to the file.
    fs::create_directory(folder.path() / folder_name);
    folder.write(folder_name + "/" + file_name, yards);
    const run_result r = run_teamgen(
        folder, {.input = "GER\r\n" + c.typed_path + "\r\n1 0 0 0 0 0 0 0 0 0\r\n1\r\n"});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    // The path must be taken at the first try, without the dialogue refusing it.
    EXPECT_EQ(r.out.find("Invalid filename"), std::string::npos);
    EXPECT_EQ(teamgen::expect_team_file(folder.read("teams_GER.csv"), 1).names(),
              std::vector<std::string>{"Harwick Naval Yards"});
  }
}

TEST(AnswersText, AnAccentedTagAndNamesGiveTheLinuxProgramsBytes) {
  // "ä" and "g": three bytes of UTF-8, the tag's length; names copied as
  // the names file holds them.
  const std::string answers = "\xC3\xA4g\r\nnoms.txt\r\n2 0 0 0 0 0 0 0 0 0\r\n1\r\n";
  // The literal is broken before "d" because d is a hexadecimal digit: joined to \xBC, it would be
  // read as part of the escape.
  const std::string names =
      "N_T Chantier S\xC3\xBC"
      "d\r\nN_T \xC3\x86r\xC3\xB8 V\xC3\xA6rft\r\n";
  const std::string team_file_name = "teams_\xC3\xA4G.csv";
  // Runs the same answers in a folder of its own and gives back the output and the team file. The
  // flag picks the program through this_build; the fixed seed makes the two results comparable.
  const auto run = [&](bool linux_program) {
    scratch_folder folder;
    folder.write("noms.txt", names);
    const run_result r = run_teamgen(
        folder, {.input = answers, .arguments = {"--seed", "20"}, .this_build = linux_program});
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(folder.entries(), 2u);
    return std::pair(r.out, folder.read(team_file_name));
  };
  // The first run is the reference, and the second is the one whose output and file are checked
  // against it.
  const auto [linux_out, linux_file] = run(true);
  const auto [out, team_file] = run(false);
  EXPECT_EQ(teamgen::expect_team_file(team_file, 1, {'\xC3', '\xA4', 'G'}).names(),
            (std::vector<std::string>{"Chantier S\xC3\xBC"
                                      "d",
                                      "\xC3\x86r\xC3\xB8 V\xC3\xA6rft"}));
  EXPECT_EQ(team_file, linux_file);
  EXPECT_EQ(out, console_text(linux_out));
}

TEST(AnswersText, ANamesFileThatCannotBeReadNowSaysWhy) {
  // A way in which the names file exists but can't be read, with the reason the program must give.
  struct refusal_case {
    const char* what;
    bool windows_only;
    std::string diagnostic;
  };
  const refusal_case cases[] = {
      {"a folder", false, "cannot open names file \"names.txt\": it is a folder"},
      {"held by another program that shares nothing", true,
       "cannot open names file \"names.txt\": it is open in another program"},
  };
  for (const refusal_case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.windows_only && !testing_windows_program()) continue;
    scratch_folder folder;
    if (c.windows_only) {
      // The holder needs a real file to open, so this case writes one; the other puts a folder in
      // its place.
      folder.write("names.txt", yards);
    } else {
      fs::create_directory(folder.path() / "names.txt");
    }
    // Optional, because only the Windows case has a holder and because it must be released before
    // the test ends. Declared after the folder, it is also destroyed first if the test returns
    // early.
    std::optional<file_held_by_windows_program> holder;
    if (c.windows_only) {
      holder.emplace(folder, "names.txt");
      // If the file weren't really held, the run below would succeed and the failure would point
      // at the wrong program.
      ASSERT_TRUE(holder->holding()) << holder->why();
    }
    const run_result r =
        run_teamgen(folder, {.input = "GER\r\nnames.txt\r\n1 0 0 0 0 0 0 0 0 0\r\n1\r\n"});
    EXPECT_EQ(r.exit_status, 1);
    // The diagnostic is expected after a line break here, in the dialogue. With the answers given
    // as options it starts at once.
    EXPECT_EQ(r.err, console_text("\nteamgen: " + c.diagnostic + "\n"));
    EXPECT_FALSE(fs::exists(folder.path() / "teams_GER.csv"));
    // The file must be free before the second run, which shows that the refusal came from the
    // holder and not from the file.
    holder.reset();
    if (c.windows_only) {
      // Let go, the same file serves the run.
      const run_result again =
          run_teamgen(folder, {.input = "GER\r\nnames.txt\r\n1 0 0 0 0 0 0 0 0 0\r\n1\r\n"});
      EXPECT_EQ(again.exit_status, 0) << again.err;
    }
  }
}

}  // namespace
}  // namespace teamgen_e2e
