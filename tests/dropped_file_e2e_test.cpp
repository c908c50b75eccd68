// A names file dropped on the program in Explorer, which starts it with the
// file's full path as its one argument and a current folder of its own: the
// dialogue takes that file, and the team file goes beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "launch_teamgen.h"
#include "testing/text.h"

namespace teamgen_e2e {
namespace {

namespace fs = std::filesystem;

const std::string names_prompt =
    "What is the name of the file where tech team-names are found?\n"
    "NOTE: Filename is case sensitive!: ";
const std::string yards =
    "N_T Harwick Naval Yards\nN_T Ostmere Shipbuilding\nL_T Greyholt Ordnance\n";

fs::path utf8_path(const std::string& text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The names of a team file's rows.
std::vector<std::string> row_names(const std::string& file) {
  std::vector<std::string> names;
  const std::vector<std::string> lines = teamgen::split(file, "\r\n");
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    const std::vector<std::string> fields = teamgen::split(lines[i], ";");
    EXPECT_EQ(fields.size(), 40u) << lines[i];
    names.push_back(fields.size() > 1 ? fields[1] : "");
  }
  return names;
}

// A folder with blanks and letters beyond ASCII, one of them outside every
// ANSI code page's Latin letters, as a modder's folder may be named.
const std::string mods = "Mods \xC3\x85sa \xD0\x96";
const std::string dropped_name = "my n\xC3\xA4mes.txt";

TEST(DroppedFile, OnlyTheTagTheCountsAndTheFirstIdAreTypedAndTheTeamFileGoesBesideIt) {
  scratch_folder folder;
  const fs::path mods_folder = folder.path() / utf8_path(mods);
  fs::create_directories(mods_folder);
  write_file(mods_folder / utf8_path(dropped_name), yards);
  const std::string dropped = program_path(mods_folder / utf8_path(dropped_name));
  // The program's current folder is another one, where nothing may be written.
  scratch_folder start;
  const run_result r =
      run_teamgen(start, {.input = "ger\n2 0 1 0 0 0 0 0 0 0\n100\n", .arguments = {dropped}});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The path is the names file's answer, shown after its prompt as if typed.
  EXPECT_NE(r.out.find(console_text(
                "What is the tag of the country you want tech teams for?: " + names_prompt +
                dropped + "\n\n\nEnter how many navy tech-teams you want: ")),
            std::string::npos)
      << r.out;
  // A note names the folder before the closing message, whose words stay.
  const std::string folder_shown = program_path(mods_folder);
  EXPECT_TRUE(r.out.ends_with(console_text(
      "\nThe team file is in the folder of the file given to teamgen: " + folder_shown +
      "\nDone!\nYour tech teams are in the file called \"teams_GER.csv\"\n")))
      << r.out;
  EXPECT_EQ(row_names(read_file(mods_folder / "teams_GER.csv")),
            (std::vector<std::string>{"Harwick Naval Yards", "Ostmere Shipbuilding",
                                      "Greyholt Ordnance"}));
  EXPECT_EQ(start.entries(), 0u);
}

TEST(DroppedFile, ARefusedDropIsAskedAgainAndATypedNameIsLookedForBesideIt) {
  scratch_folder folder;
  const fs::path mods_folder = folder.path() / utf8_path(mods);
  fs::create_directories(mods_folder);
  // Saved as UTF-16 by Notepad: refused, as a typed name would be.
  write_file(mods_folder / "utf16.txt", std::string("\xFF\xFEN\0_\0T\0 \0A\0\r\0\n\0", 16));
  write_file(mods_folder / "names.txt", yards);
  scratch_folder start;
  // A decoy where the program was started.
  start.write("names.txt", "N_T Decoy Yard\n");
  const std::string dropped = program_path(mods_folder / "utf16.txt");
  const run_result r = run_teamgen(
      start, {.input = "GER\nnames.txt\n1 0 0 0 0 0 0 0 0 0\n1\n", .arguments = {dropped}});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_NE(r.out.find(console_text(
                names_prompt + dropped +
                "\nThat file is UTF-16 text: save it as UTF-8 or ANSI, and try again: \n" +
                names_prompt + "\n\n")),
            std::string::npos)
      << r.out;
  EXPECT_EQ(row_names(read_file(mods_folder / "teams_GER.csv")),
            std::vector<std::string>{"Harwick Naval Yards"});
  EXPECT_FALSE(fs::exists(start.path() / "teams_GER.csv"));
}

TEST(DroppedFile, ALoneArgumentThatIsNoFileStaysAUsageError) {
  scratch_folder folder;
  const fs::path mods_folder = folder.path() / utf8_path(mods);
  fs::create_directories(mods_folder);
  for (const fs::path& path : {mods_folder, mods_folder / "missing.txt"}) {
    const std::string given = program_path(path);
    SCOPED_TRACE(given);
    const run_result r = run_teamgen(folder, {.input = "GER\n", .arguments = {given}});
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, console_text("teamgen: unexpected argument '" + given +
                                  "'\nTry 'teamgen --help' for more information.\n"));
    EXPECT_TRUE(fs::is_empty(mods_folder));
  }
}

}  // namespace
}  // namespace teamgen_e2e
