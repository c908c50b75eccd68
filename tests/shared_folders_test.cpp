// The team file in folders that are shared, odd or hostile: a `.part` left
// or planted beside it, links and devices in its place, other users' files
// and links, a folder the user cannot write, and a closed standard output.
// Linux only (links, owners and devices as POSIX has them); cases that need
// another user run the program as `nobody` where the test runs as root, and
// say they are skipped otherwise.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "launch_teamgen.h"
#include "testing/team_file_expect.h"
#include "testing/text.h"

namespace teamgen_e2e {
namespace {

namespace fs = std::filesystem;

constexpr unsigned nobody = 65534;
const std::string yards = "N_T Harwick Naval Yards\nN_T Ostmere Shipbuilding\n";
const std::string old_rows = "an old team file\r\n";
const std::vector<std::string> one_team = {"--tag",   "GER",   "--names",    "names.txt",
                                           "--teams", "N_T=1", "--first-id", "1"};

bool as_root() { return ::geteuid() == 0; }

struct stat lstat_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

// A new team file of one row, from the run of `one_team`.
void expect_new_team_file(const fs::path& path) {
  EXPECT_EQ(teamgen::expect_team_file(teamgen::file_bytes(path), 1).names(),
            std::vector<std::string>{"Harwick Naval Yards"});
}

// A `.part` that no run holds is removed as it is, whatever it is (kept
// rows, a link planted to another file, a dangling link, a hard link), and
// never written through: the file it led to stays as it was.
TEST(SharedFolders, ALeftPartIsRemovedAsItIsWithANote) {
  struct left_case {
    const char* what;
    std::function<void(const scratch_folder& folder, const fs::path& victim)> plant;
  };
  const left_case cases[] = {
      {"kept rows", [](const scratch_folder& folder,
                       const fs::path&) { folder.write("teams_GER.csv.part", "kept rows\r\n"); }},
      {"a link to another file",
       [](const scratch_folder& folder, const fs::path& victim) {
         fs::create_symlink(victim, folder.path() / "teams_GER.csv.part");
       }},
      {"a dangling link",
       [](const scratch_folder& folder, const fs::path& victim) {
         fs::create_symlink(victim.parent_path() / "nothing", folder.path() / "teams_GER.csv.part");
       }},
      {"a hard link to another file",
       [](const scratch_folder& folder, const fs::path& victim) {
         fs::create_hard_link(victim, folder.path() / "teams_GER.csv.part");
       }},
  };
  for (const left_case& c : cases) {
    SCOPED_TRACE(c.what);
    scratch_folder folder;
    scratch_folder elsewhere;
    elsewhere.write("victim.txt", "the user's own file\n");
    folder.write("names.txt", yards);
    folder.write("teams_GER.csv", old_rows);
    c.plant(folder, elsewhere.path() / "victim.txt");
    const run_result r = run_teamgen(folder, {.arguments = one_team, .this_build = true});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "teamgen: note: teams_GER.csv.part, left by an earlier run, is replaced\n");
    EXPECT_TRUE(S_ISREG(lstat_of(folder.path() / "teams_GER.csv").st_mode));
    expect_new_team_file(folder.path() / "teams_GER.csv");
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder.path() / "teams_GER.csv.part")));
    EXPECT_EQ(elsewhere.contents(),
              (std::map<std::string, std::string>{{"victim.txt", "the user's own file\n"}}));
  }
}

// What cannot be made new stops the run before any row, naming the `.part`
// or the folder, and what to do; the old file stays as it was.
TEST(SharedFolders, APartThatCannotBeMadeNewStopsBeforeAnyRow) {
  struct refused_case {
    const char* what;
    std::function<void(const scratch_folder& folder)> set_up;
    bool as_another_user;
    std::string diagnostic;
  };
  const refused_case cases[] = {
      {"a folder named as the .part",
       [](const scratch_folder& folder) {
         fs::create_directory(folder.path() / "teams_GER.csv.part");
       },
       false,
       "cannot write beside teams_GER.csv: teams_GER.csv.part is a folder; rename or remove it, "
       "and run again"},
      {"a .part of another user's, in a folder all may write",
       [](const scratch_folder& folder) {
         folder.write("teams_GER.csv.part", "root's rows\r\n");
         fs::permissions(folder.path(), fs::perms::all);
       },
       true,
       "cannot write beside teams_GER.csv: teams_GER.csv.part belongs to another user; have it "
       "removed, and run again"},
      {"a folder the user cannot write",
       [](const scratch_folder& folder) {
         fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_read |
                                            fs::perms::group_exec | fs::perms::others_read |
                                            fs::perms::others_exec);
       },
       true, "cannot write beside teams_GER.csv: this folder is not writable"},
  };
  for (const refused_case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.as_another_user && !as_root()) {
      std::cout << c.what << ": skipped, needs root to run the program as another user\n";
      continue;
    }
    scratch_folder folder;
    folder.write("names.txt", yards);
    folder.write("teams_GER.csv", old_rows);
    fs::permissions(folder.path() / "teams_GER.csv", fs::perms::all);
    c.set_up(folder);
    const auto before = folder.contents();
    run_options options{.arguments = one_team, .this_build = true};
    if (c.as_another_user) options.as_user = nobody;
    const run_result r = run_teamgen(folder, options);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "teamgen: " + c.diagnostic + "\n");
    fs::permissions(folder.path(), fs::perms::owner_all);
    EXPECT_EQ(folder.contents(), before);
  }
}

// A team file that is, or leads to, a device, a FIFO or a socket is never
// replaced: refused before any row, the device left as it is.
TEST(SharedFolders, OnlyARegularFileIsReplaced) {
  struct device_case {
    const char* what;
    std::function<fs::path(const scratch_folder& folder, const scratch_folder& elsewhere)> make;
  };
  const device_case cases[] = {
      {"a FIFO",
       [](const scratch_folder& folder, const scratch_folder&) {
         const fs::path fifo = folder.path() / "teams_GER.csv";
         EXPECT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
         return fifo;
       }},
      {"a link to a FIFO elsewhere",
       [](const scratch_folder& folder, const scratch_folder& elsewhere) {
         const fs::path fifo = elsewhere.path() / "pipe";
         EXPECT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
         fs::create_symlink(fifo, folder.path() / "teams_GER.csv");
         return fifo;
       }},
      {"a link to /dev/null",
       [](const scratch_folder& folder, const scratch_folder&) {
         fs::create_symlink("/dev/null", folder.path() / "teams_GER.csv");
         return fs::path("/dev/null");
       }},
  };
  for (const device_case& c : cases) {
    SCOPED_TRACE(c.what);
    scratch_folder folder;
    scratch_folder elsewhere;
    folder.write("names.txt", yards);
    const fs::path device = c.make(folder, elsewhere);
    const run_result r = run_teamgen(folder, {.arguments = one_team, .this_build = true});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.err,
              "teamgen: cannot replace team file \"teams_GER.csv\": it is not a regular file\n");
    EXPECT_FALSE(S_ISREG(lstat_of(device).st_mode));
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder.path() / "teams_GER.csv.part")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(elsewhere.path() / "pipe.part")));
  }
}

// A link of the user's own is followed: the file it leads to is replaced,
// written beside, and the link stays. One that another user made is refused,
// named, and nothing is written.
TEST(SharedFolders, OnlyTheUsersOwnLinksAreFollowed) {
  {
    SCOPED_TRACE("the user's own link");
    scratch_folder folder;
    scratch_folder game;
    folder.write("names.txt", yards);
    game.write("teams_GER.csv", old_rows);
    fs::create_symlink(game.path() / "teams_GER.csv", folder.path() / "teams_GER.csv");
    const run_result r = run_teamgen(folder, {.arguments = one_team, .this_build = true});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_TRUE(fs::is_symlink(folder.path() / "teams_GER.csv"));
    expect_new_team_file(game.path() / "teams_GER.csv");
    EXPECT_EQ(game.entries(), 1u);
  }
  if (!as_root()) {
    std::cout << "another user's link: skipped, needs root to make a link another user's\n";
    return;
  }
  SCOPED_TRACE("another user's link");
  scratch_folder folder;
  scratch_folder elsewhere;
  folder.write("names.txt", yards);
  elsewhere.write("victim.txt", "root's own file\n");
  const fs::path link = folder.path() / "teams_GER.csv";
  fs::create_symlink(elsewhere.path() / "victim.txt", link);
  ASSERT_EQ(::lchown(link.c_str(), nobody, nobody), 0);
  const run_result r = run_teamgen(folder, {.arguments = one_team, .this_build = true});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.err,
            "teamgen: cannot replace team file \"teams_GER.csv\": the link teams_GER.csv belongs "
            "to another user; nothing was written\n");
  EXPECT_EQ(elsewhere.read("victim.txt"), "root's own file\n");
  EXPECT_EQ(folder.entries(), 2u);
}

// The new file keeps the old one's owner, group and mode where the system
// lets it (root keeps both); where it cannot, a note says whose it is now.
TEST(SharedFolders, OwnerGroupAndModeAreKeptOrTheChangeNoted) {
  if (!as_root()) {
    std::cout << "skipped: needs root to give a file another owner\n";
    return;
  }
  {
    SCOPED_TRACE("run by root: another user's file");
    scratch_folder folder;
    folder.write("names.txt", yards);
    folder.write("teams_GER.csv", old_rows);
    const fs::path team_file = folder.path() / "teams_GER.csv";
    ASSERT_EQ(::chown(team_file.c_str(), nobody, nobody), 0);
    ASSERT_EQ(::chmod(team_file.c_str(), 0640), 0);
    const run_result r = run_teamgen(folder, {.arguments = one_team, .this_build = true});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    const struct stat info = lstat_of(team_file);
    EXPECT_EQ(info.st_uid, nobody);
    EXPECT_EQ(info.st_gid, nobody);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    expect_new_team_file(team_file);
  }
  SCOPED_TRACE("run by another user: root's file that all may write");
  scratch_folder folder;
  folder.write("names.txt", yards);
  folder.write("teams_GER.csv", old_rows);
  const fs::path team_file = folder.path() / "teams_GER.csv";
  fs::permissions(folder.path(), fs::perms::all);
  ASSERT_EQ(::chmod(team_file.c_str(), 0666), 0);
  const run_result r =
      run_teamgen(folder, {.arguments = one_team, .this_build = true, .as_user = nobody});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err,
            "teamgen: note: teams_GER.csv now belongs to nobody:nogroup; it belonged to "
            "root:root\n");
  const struct stat info = lstat_of(team_file);
  EXPECT_EQ(info.st_uid, nobody);
  EXPECT_EQ(info.st_mode & 07777, 0666u);
  fs::permissions(folder.path(), fs::perms::owner_all);
}

// With standard output closed at the start, no file of the run takes its
// place: the first write to it fails, and the old file stays as it was.
TEST(SharedFolders, AClosedStandardOutputLeavesTheTeamFileAsItWas) {
  for (const bool two_tags : {false, true}) {
    SCOPED_TRACE(two_tags ? "two tags" : "one tag");
    scratch_folder folder;
    folder.write("names.txt", yards);
    folder.write("teams_GER.csv", old_rows);
    folder.write("teams_ENG.csv", old_rows);
    const auto before = folder.contents();
    std::vector<std::string> arguments = one_team;
    if (two_tags) arguments[1] = "GER,ENG";
    // The Windows build too, as far as Wine shows it (it gives a program
    // started so a standard output that fails).
    const run_result r = run_teamgen(folder, {.arguments = arguments, .close_stdout = true});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_TRUE(r.err.starts_with(console_text("teamgen: cannot write to standard output: ")))
        << r.err;
    EXPECT_NE(r.err.find("; teams_GER.csv was left as it was"), std::string::npos) << r.err;
    EXPECT_EQ(folder.contents(), before);
  }
}

// The `.part` moved away during the run is not put in place, nor said to
// hold the rows; the old file stays as it was.
TEST(SharedFolders, APartMovedDuringTheRunIsNotPutInPlace) {
  scratch_folder folder;
  std::string names;
  for (int i = 0; i < 600; ++i) names += "N_T Yard " + std::to_string(i) + "\n";
  folder.write("names.txt", names);
  folder.write("teams_GER.csv", old_rows);
  const run_result r = run_teamgen(
      folder, {.arguments = {"--tag", "GER", "--names", "names.txt", "--teams", "N_T=600",
                             "--first-id", "1"},
               .this_build = true,
               .while_running =
                   [&] {
                     if (teamgen::occurrences(folder.read("teams_GER.csv.part"), "\r\n") < 10)
                       return false;
                     fs::rename(folder.path() / "teams_GER.csv.part", folder.path() / "moved.csv");
                     return true;
                   },
               .time_limit = std::chrono::seconds(60)});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.err,
            "teamgen: cannot replace team file \"teams_GER.csv\": teams_GER.csv.part was moved or "
            "replaced by another program during the run; teams_GER.csv was left as it was\n");
  EXPECT_EQ(folder.read("teams_GER.csv"), old_rows);
  EXPECT_FALSE(fs::exists(folder.path() / "teams_GER.csv.part"));
}

}  // namespace
}  // namespace teamgen_e2e
