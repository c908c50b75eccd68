// Files as users' tools make them: names files saved as UTF-16, paths given
// in quotes, names "files" that are pipes or devices, team files that another
// run or program has open, and tags typed beyond ASCII.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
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

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace words = teamgen::dialogue_texts;

const std::string names_prompt = words::names_file_prompts();
const std::string done = words::closing("GER");
const std::string yards = "N_T Harwick Naval Yards\nN_T Ostmere Shipbuilding\n";

// The names in the rows of a team file of the tag GER, the file checked to
// keep every rule and the IDs to run on from 1.
std::vector<std::string> row_names(const std::string& file) {
  return teamgen::expect_team_file(file, 1).names();
}

// How many lines of a file, being written, are ended.
std::size_t ended_lines(const std::string& file) { return teamgen::occurrences(file, "\r\n"); }

TEST(UserFiles, Utf16NamesFileIsRefusedWhenNamed) {
  using namespace std::string_literals;
  const std::string utf16_refusal = words::utf16_names_file() + "\n";
  struct utf16_case {
    const char* what;
    std::string bytes;
  };
  const utf16_case cases[] = {
      {"little-endian, as Notepad saves Unicode", "\xFF\xFEN\0_\0T\0 \0Y\0\r\0\n\0"s},
      {"big-endian", "\xFE\xFF\0N\0_\0T\0 \0Y\0\r\0\n"s},
  };
  for (const utf16_case& c : cases) {
    SCOPED_TRACE(c.what);
    scratch_folder folder;
    folder.write("unicode.txt", c.bytes);
    folder.write("names.txt", yards);
    const run_result r =
        run_teamgen(folder, {.input = "GER\nunicode.txt\nnames.txt\n1 0 0 0 0 0 0 0 0 0\n1\n"});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find(console_text(names_prompt + utf16_refusal + names_prompt + "\n\n")),
              std::string::npos);
    EXPECT_EQ(row_names(folder.read("teams_GER.csv")),
              std::vector<std::string>{"Harwick Naval Yards"});
  }
}

TEST(UserFiles, AQuotedPathIsTakenWithoutItsQuotes) {
  struct quoted_case {
    const char* what;
    std::string path;  // where the names file lies in the test's folder
  };
  const quoted_case cases[] = {
      {"a name with a blank", "my names.txt"},
      {"a folder with a blank", "mod files/names.txt"},
  };
  for (const quoted_case& c : cases) {
    SCOPED_TRACE(c.what);
    scratch_folder folder;
    fs::create_directories((folder.path() / c.path).parent_path());
    folder.write(c.path, yards);
    // Two rows: the names file is opened again under the unquoted name for each.
    const run_result r =
        run_teamgen(folder, {.input = "GER\n\"" + c.path + "\"\n2 0 0 0 0 0 0 0 0 0\n1\n"});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.find(words::no_names_file()), std::string::npos);
    EXPECT_TRUE(r.out.ends_with(console_text(done)));
    EXPECT_EQ(row_names(folder.read("teams_GER.csv")),
              (std::vector<std::string>{"Harwick Naval Yards", "Ostmere Shipbuilding"}));
  }
}

// A Unix-domain socket bound at `path` for the length of a test.
class bound_socket {
 public:
  explicit bound_socket(const fs::path& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.string();
    if (fd_ < 0 || name.size() >= sizeof address.sun_path) return;
    name.copy(address.sun_path, name.size());
    bound_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  ~bound_socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  bound_socket(const bound_socket&) = delete;
  bound_socket& operator=(const bound_socket&) = delete;
  bool bound() const { return bound_; }

 private:
  int fd_;
  bool bound_ = false;
};

TEST(UserFiles, ANamesFileThatIsNoRegularFileStopsTheRunAtOnce) {
  struct special_case {
    const char* what;
    std::string name;
    bool windows_too;
  };
  const special_case cases[] = {
      {"a named pipe with no writer", "pipe", true},
      {"a device", "/dev/null", true},
      {"a terminal", "/dev/tty", false},
      {"a socket", "socket", false},
      {"the Windows null device", "NUL", true},
      // Windows opens its devices by these names in any folder, with any extension.
      {"the Windows console", "CON", true},
      {"the Windows console, with an extension", "con.txt", true},
      {"a Windows serial port", "COM1", true},
  };
  const std::vector<std::string> windows_devices = {"NUL", "CON", "con.txt", "COM1"};
  for (const special_case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool windows_device =
        std::find(windows_devices.begin(), windows_devices.end(), c.name) != windows_devices.end();
    if (testing_windows_program() ? !c.windows_too : windows_device) continue;
    if (c.name == "/dev/tty" && !fs::exists("/dev/tty")) continue;
    scratch_folder folder;
    ASSERT_EQ(::mkfifo((folder.path() / "pipe").c_str(), 0644), 0);
    bound_socket socket(folder.path() / "socket");
    ASSERT_TRUE(socket.bound());
    const run_result r = run_teamgen(
        folder, {.input = "GER\n" + c.name + "\n1 0 0 0 0 0 0 0 0 0\n1\n", .time_limit = 30s});
    EXPECT_FALSE(r.timed_out) << "the run waited on the names file";
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.err, console_text("\nteamgen: cannot read names file \"" + c.name +
                                  "\": not a regular file\n"));
    EXPECT_TRUE(r.out.ends_with(console_text(names_prompt))) << r.out;
    EXPECT_FALSE(fs::exists(folder.path() / "teams_GER.csv"));
  }
}

const std::string held_message =
    "\nteamgen: cannot create team file \"teams_GER.csv\": it is open in another program\n";

TEST(UserFiles, ASecondRunStopsWhileTheFirstWritesTheTeamFile) {
  scratch_folder folder;
  // Long enough, with the real draws, for the second run to start and end.
  const int teams = testing_windows_program() ? 400 : 300;
  folder.write("names.txt", teamgen::numbered_names("N_T", "Yard ", teams));
  const std::string counts = std::to_string(teams) + " 0 0 0 0 0 0 0 0 0\n";
  run_result second;
  bool second_ran = false;
  std::size_t rows_after_second = 0;
  const run_result first =
      run_teamgen(folder, {.input = "GER\nnames.txt\n" + counts + "1\n", .while_running = [&] {
                             if (ended_lines(folder.read("teams_GER.csv.part")) < 5) return false;
                             second = run_teamgen(
                                 folder, {.input = "GER\nnames.txt\n1 0 0 0 0 0 0 0 0 0\n7\n"});
                             rows_after_second = ended_lines(folder.read("teams_GER.csv.part")) - 1;
                             second_ran = true;
                             return true;
                           }});
  ASSERT_TRUE(second_ran);
  ASSERT_LT(rows_after_second, static_cast<std::size_t>(teams))
      << "the first run ended before the second did";
  EXPECT_EQ(second.exit_status, 1);
  EXPECT_EQ(second.err,
            console_text("\nteamgen: cannot create team file \"teams_GER.csv\": another "
                         "run of teamgen is writing it\n"));
  EXPECT_EQ(second.out.find(words::done()), std::string::npos);

  EXPECT_EQ(first.exit_status, 0);
  EXPECT_EQ(folder.entries(), 2u);
  EXPECT_TRUE(first.out.ends_with(console_text(done)));
  const std::vector<std::string> rows = row_names(folder.read("teams_GER.csv"));
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(teams));
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], "Yard " + std::to_string(i));
}

TEST(UserFiles, ATeamFileLockedByAnotherProgramIsLeftAsItWas) {
  if (testing_windows_program()) {
    GTEST_SKIP() << "a Windows program meets Windows' sharing, not a POSIX lock";
  }
  scratch_folder folder;
  folder.write("names.txt", yards);
  const std::string old_bytes = "an old team file\r\nwith two lines\r\n";
  folder.write("teams_GER.csv", old_bytes);
  const std::string answers = "GER\nnames.txt\n1 0 0 0 0 0 0 0 0 0\n1\n";
  {
    const int held = ::open((folder.path() / "teams_GER.csv").c_str(), O_RDWR);
    ASSERT_GE(held, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(held, F_SETLK, &lock), 0);
    const run_result r = run_teamgen(folder, {.input = answers});
    ::close(held);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.err, held_message);
    EXPECT_EQ(r.out.find(words::done()), std::string::npos);
    EXPECT_EQ(folder.read("teams_GER.csv"), old_bytes);
    EXPECT_EQ(folder.entries(), 2u);
  }
  // Once the other program lets go, the file is replaced.
  const run_result r = run_teamgen(folder, {.input = answers});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(row_names(folder.read("teams_GER.csv")),
            std::vector<std::string>{"Harwick Naval Yards"});
}

// A Windows program that holds the team file (a spreadsheet) is said right
// after the tag, and the dialogue goes on; still held when the run begins,
// it stops the run before any row. Let go, the file is replaced.
TEST(UserFiles, ATeamFileHeldByAWindowsProgramIsNotedAfterTheTag) {
  if (!testing_windows_program()) GTEST_SKIP() << "Windows' sharing, from a Windows program";
  scratch_folder folder;
  folder.write("names.txt", yards);
  const std::string old_bytes = "an old team file\r\n";
  folder.write("teams_GER.csv", old_bytes);
  const std::string answers = "GER\nnames.txt\n1 0 0 0 0 0 0 0 0 0\n1\n";
  {
    file_held_by_windows_program holder(folder, "teams_GER.csv");
    ASSERT_TRUE(holder.holding()) << holder.why();
    const run_result r = run_teamgen(folder, {.input = answers});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.out.find(console_text(
                  std::string(teamgen::tag_prompt) +
                  "Note: teams_GER.csv is open in another program: close it before the run "
                  "ends.\n" +
                  names_prompt)),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.err, console_text(held_message));
    EXPECT_EQ(folder.read("teams_GER.csv"), old_bytes);
    EXPECT_EQ(folder.entries(), 2u);
  }
  const run_result r = run_teamgen(folder, {.input = answers});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.out.find("Note: "), std::string::npos);
  EXPECT_EQ(row_names(folder.read("teams_GER.csv")),
            std::vector<std::string>{"Harwick Naval Yards"});
}

// The new file takes the old one's place as the old one stood: its mode
// bits, the link that led to it (its target is replaced), and the old rows
// under the old file's other names. A refused run leaves nothing beside it.
TEST(UserFiles, TheNewTeamFileTakesTheOldOnesPlaceAsItStood) {
  if (testing_windows_program()) GTEST_SKIP() << "POSIX mode bits and links";
  struct place_case {
    const char* what;
    void (*make)(const fs::path& folder);
    std::string written;  // the file that holds the new rows
    std::string kept;     // a name that keeps the old rows, or ""
  };
  const place_case cases[] = {
      {"mode 0600",
       [](const fs::path& f) {
         fs::permissions(f / "teams_GER.csv", fs::perms::owner_read | fs::perms::owner_write);
       },
       "teams_GER.csv", ""},
      {"a symbolic link",
       [](const fs::path& f) {
         fs::rename(f / "teams_GER.csv", f / "real.csv");
         fs::create_symlink("real.csv", f / "teams_GER.csv");
       },
       "real.csv", ""},
      {"a hard link",
       [](const fs::path& f) { fs::create_hard_link(f / "teams_GER.csv", f / "other.csv"); },
       "teams_GER.csv", "other.csv"},
  };
  const std::string old_bytes = "an old team file\r\n";
  for (const place_case& c : cases) {
    SCOPED_TRACE(c.what);
    scratch_folder folder;
    folder.write("names.txt", yards);
    folder.write("teams_GER.csv", old_bytes);
    c.make(folder.path());
    const fs::perms mode = fs::status(folder.path() / c.written).permissions();
    const std::size_t entries = folder.entries();
    const run_result r = run_teamgen(folder, {.input = "GER\nnames.txt\n1 0 0 0 0 0 0 0 0 0\n1\n"});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(fs::status(folder.path() / c.written).permissions(), mode);
    EXPECT_EQ(row_names(folder.read(c.written)), std::vector<std::string>{"Harwick Naval Yards"});
    EXPECT_EQ(fs::is_symlink(folder.path() / "teams_GER.csv"), c.written != "teams_GER.csv");
    if (!c.kept.empty()) {
      EXPECT_EQ(folder.read(c.kept), old_bytes);
    }
    EXPECT_EQ(folder.entries(), entries);
  }
}

// A blank before, inside or after the tag, of ASCII or pasted from a web
// page: no country's tag has one, and teams_ GE.csv would hide it. Each is
// asked again, and only GER makes a file.
TEST(UserFiles, ATagWithABlankIsAskedAgain) {
  scratch_folder folder;
  folder.write("names.txt", yards);
  const std::vector<std::string> blanks = {" ger",      "G E",          "GE ",           "G\tE",
                                           "G\xC2\xA0", "\xE3\x80\x80", "\xEF\xBB\xBFGE"};
  std::string input;
  for (const std::string& tag : blanks) input += tag + "\n";
  const run_result r =
      run_teamgen(folder, {.input = input + "GER\nnames.txt\n1 0 0 0 0 0 0 0 0 0\n1\n"});
  EXPECT_EQ(r.exit_status, 0);
  const std::string tag_prompt(teamgen::tag_prompt);
  std::string asked_again;
  for (std::size_t i = 0; i < blanks.size(); ++i)
    asked_again += tag_prompt + words::invalid_tag() + "\n";
  EXPECT_NE(r.out.find(console_text(asked_again + tag_prompt + names_prompt)), std::string::npos)
      << r.out;
  EXPECT_EQ(folder.entries(), 2u);  // the names file and teams_GER.csv
}

TEST(UserFiles, ATagCutInsideACharacterIsAskedAgain) {
  scratch_folder folder;
  folder.write("names.txt", yards);
  // "ÄÖÜ" in UTF-8: three bytes are Ä and half of Ö.
  const run_result r = run_teamgen(
      folder, {.input = "\xC3\x84\xC3\x96\xC3\x9C\nGER\nnames.txt\n1 0 0 0 0 0 0 0 0 0\n1\n"});
  EXPECT_EQ(r.exit_status, 0);
  const std::string tag_prompt(teamgen::tag_prompt);
  EXPECT_NE(r.out.find(
                console_text(tag_prompt + words::invalid_tag() + "\n" + tag_prompt + names_prompt)),
            std::string::npos);
  EXPECT_TRUE(r.out.ends_with(console_text(done)));
  EXPECT_EQ(folder.entries(), 2u);  // the names file and teams_GER.csv
  EXPECT_EQ(row_names(folder.read("teams_GER.csv")),
            std::vector<std::string>{"Harwick Naval Yards"});
}

}  // namespace
}  // namespace teamgen_e2e
