// End-to-end tests of --first-id next: the run continues after the highest
// ID of the folder's team files, and two such runs in one folder take their
// IDs one after the other.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "launch_teamgen.h"
#include "testing/names_files.h"
#include "testing/text.h"

namespace teamgen_e2e {
namespace {

namespace fs = std::filesystem;

// The IDs of a team file's rows, in order.
std::vector<std::int32_t> ids_of(const std::string& team_file) {
  std::vector<std::string> rows = teamgen::split(team_file, "\r\n");
  std::vector<std::int32_t> ids;
  for (std::size_t r = 1; r + 1 < rows.size(); ++r) {
    ids.push_back(std::stoi(rows[r].substr(0, rows[r].find(';'))));
  }
  return ids;
}

std::vector<std::int32_t> run_of(std::int32_t first, std::int32_t count) {
  std::vector<std::int32_t> ids;
  for (std::int32_t k = 0; k < count; ++k) ids.push_back(first + k);
  return ids;
}

std::string names_file() {
  return teamgen::numbered_names("N_T", "Navy ", 500, "\r\n") +
         teamgen::numbered_names("L_T", "Land ", 5, "\r\n");
}

run_result next_run(const scratch_folder& folder, const std::string& tags, const std::string& teams,
                    std::vector<std::string> more = {}) {
  std::vector<std::string> arguments = {"--tag", tags,         "--names", "names.txt", "--teams",
                                        teams,   "--first-id", "next",    "--seed",    "5"};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return run_teamgen(folder, {.arguments = arguments});
}

std::string note(const std::string& words) {
  return console_text("teamgen: note: " + words + "\n");
}

TEST(FirstIdNext, ContinuesAfterEveryOtherTeamFileOfTheFolder) {
  scratch_folder folder;
  folder.write("names.txt", names_file());
  const run_result ger =
      run_teamgen(folder, {.arguments = {"--tag", "GER", "--names", "names.txt", "--teams", "N_T=5",
                                         "--first-id", "100", "--seed", "1"}});
  ASSERT_EQ(ger.exit_status, 0);
  ASSERT_EQ(ids_of(folder.read("teams_GER.csv")), run_of(100, 5));

  // Said also with --quiet, which writes nothing to standard output.
  const run_result eng = next_run(folder, "ENG", "N_T=2,L_T=1", {"--quiet"});
  EXPECT_EQ(eng.exit_status, 0);
  EXPECT_EQ(eng.out, "");
  EXPECT_EQ(eng.err, note("first ID 105, after the highest ID 104 in teams_GER.csv"));
  EXPECT_EQ(ids_of(folder.read("teams_ENG.csv")), run_of(105, 3));

  // GER's own IDs are freed by the run that replaces its file.
  const run_result again = next_run(folder, "GER", "N_T=2");
  EXPECT_EQ(again.exit_status, 0);
  EXPECT_EQ(again.err, note("first ID 108, after the highest ID 107 in teams_ENG.csv"));
  EXPECT_TRUE(again.out.ends_with(
      console_text("Done!\nYour tech teams are in the file called \"teams_GER.csv\"\n")));
  EXPECT_EQ(ids_of(folder.read("teams_GER.csv")), run_of(108, 2));

  const run_result two = next_run(folder, "FRA,ITA", "N_T=2,L_T=1", {"--quiet"});
  EXPECT_EQ(two.exit_status, 0);
  EXPECT_EQ(two.err, note("first ID 110, after the highest ID 109 in teams_GER.csv"));
  EXPECT_EQ(ids_of(folder.read("teams_FRA.csv")), run_of(110, 3));
  EXPECT_EQ(ids_of(folder.read("teams_ITA.csv")), run_of(113, 3));

  const run_result check = run_teamgen(folder, {.arguments = {"--check"}});
  EXPECT_EQ(check.exit_status, 0) << check.out;
  EXPECT_EQ(check.out, console_text("0 faults in 11 rows of 4 files\n"));
}

TEST(FirstIdNext, StartsAtOneInAFolderWithoutOtherTeamFiles) {
  scratch_folder folder;
  folder.write("names.txt", names_file());
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const run_result first = next_run(folder, "GER", "N_T=3", {"--quiet"});
    EXPECT_EQ(first.exit_status, 0);
    EXPECT_EQ(first.err, note("first ID 1, as no other team file is in this folder"));
    EXPECT_EQ(ids_of(folder.read("teams_GER.csv")), run_of(1, 3));
  }
}

// A team file whose IDs cannot be known stops the run before any file is
// touched, naming the file and its line; so does the last ID's range.
TEST(FirstIdNext, StopsAtATeamFileWhoseIdsCannotBeKnownChangingNoFile) {
  scratch_folder folder;
  folder.write("names.txt", names_file());
  ASSERT_EQ(next_run(folder, "GER", "N_T=2").exit_status, 0);
  const std::string written = folder.read("teams_GER.csv");
  const std::string header = written.substr(0, written.find("\r\n") + 2);
  struct stop_case {
    std::string bytes;
    int status;
    std::string err;
  };
  const std::vector<stop_case> cases = {
      {header + "7;a\r\nx8;b\r\n", 1,
       "teamgen: --first-id next: teams_OLD.csv:3: ID \"x8\" is not a number, so the highest ID "
       "cannot be known (teamgen --check teams_OLD.csv shows every fault)\n"},
      {"Name;Skill\r\n", 1,
       "teamgen: --first-id next: teams_OLD.csv:1: the first line is not a team file's header, "
       "so the highest ID cannot be known (teamgen --check teams_OLD.csv shows every fault)\n"},
      {header + "2147483646;a\r\n", 2,
       "teamgen: note: first ID 2147483647, after the highest ID 2147483646 in teams_OLD.csv\n"
       "teamgen: --first-id: \"next\": The last team's ID would be above 2147483647\n"
       "Try 'teamgen --help' for more information.\n"},
  };
  for (const stop_case& c : cases) {
    SCOPED_TRACE(c.bytes);
    folder.write("teams_OLD.csv", c.bytes);
    const auto before = folder.contents();
    const run_result stopped = next_run(folder, "ENG,GER", "N_T=2");
    EXPECT_EQ(stopped.exit_status, c.status);
    EXPECT_EQ(stopped.out, "");
    EXPECT_EQ(stopped.err, console_text(c.err));
    EXPECT_EQ(folder.contents(), before);
  }
}

// A folder whose files the user may not list (mode 0311: entered, written,
// never read) is never taken for one without team files, whose first ID
// would be 1: the run stops before any row, naming the folder and why. Run
// as `nobody` where the test runs as root, whom no mode keeps from reading.
TEST(FirstIdNext, StopsInAFolderWhoseFilesCannotBeListed) {
  scratch_folder folder;
  folder.write("names.txt", names_file());
  folder.write("teams_GER.csv", "");
  ASSERT_EQ(::chmod(folder.path().c_str(), 0311), 0);
  run_options options{.arguments = {"--tag", "ENG", "--names", "names.txt", "--teams", "N_T=2",
                                    "--first-id", "next", "--seed", "5"},
                      .this_build = true};
  if (::geteuid() == 0) options.as_user = 65534;
  const run_result r = run_teamgen(folder, options);
  ASSERT_EQ(::chmod(folder.path().c_str(), 0700), 0);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "teamgen: --first-id next: cannot lock the folder \"" + folder.path().string() +
                       "\" against another run taking its IDs: Permission denied (give "
                       "--first-id a number instead)\n");
  EXPECT_FALSE(fs::exists(folder.path() / "teams_ENG.csv"));
}

// A team file the user may not read, here a link into a folder closed to
// them, stops the run, naming it, and is never passed over as if it were
// not there (its IDs then taken again); a link that leads nowhere holds no
// ID, and is. Run as `nobody` where the test runs as root.
TEST(FirstIdNext, StopsAtATeamFileItMayNotLookAt) {
  scratch_folder folder;
  folder.write("names.txt", names_file());
  fs::create_directory(folder.path() / "closed");
  folder.write("closed/teams.csv", "");
  fs::create_symlink("closed/teams.csv", folder.path() / "teams_OLD.csv");
  fs::create_symlink("nowhere.csv", folder.path() / "teams_NIL.csv");
  ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
  ASSERT_EQ(::chmod((folder.path() / "closed").c_str(), 0700), 0);
  run_options options{.arguments = {"--tag", "ENG", "--names", "names.txt", "--teams", "N_T=2",
                                    "--first-id", "next", "--seed", "5"},
                      .this_build = true};
  if (::geteuid() == 0) options.as_user = 65534;
  const run_result r = run_teamgen(folder, options);
  ASSERT_EQ(::chmod(folder.path().c_str(), 0700), 0);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "teamgen: --first-id next: cannot open team file \"teams_OLD.csv\": Permission "
            "denied\n");
  EXPECT_FALSE(fs::exists(folder.path() / "teams_ENG.csv"));
}

// A teams_*.csv that is no regular file (a link to a device that never ends,
// a FIFO that may never be written) stops the run at once, naming it, and
// never keeps it reading or waiting while it holds the folder's lock. Linux's
// own program: devices and FIFOs are POSIX files.
TEST(FirstIdNext, StopsAtATeamFileThatIsNoRegularFile) {
  scratch_folder folder;
  folder.write("names.txt", names_file());
  const std::string endless =
      "teamgen: --first-id next: cannot read team file \"teams_DEV.csv\": "
      "not a regular file\n";
  struct odd_case {
    std::string what;
    std::function<void()> make;
  };
  const std::vector<odd_case> cases = {
      {"a link to /dev/zero",
       [&] { fs::create_symlink("/dev/zero", folder.path() / "teams_DEV.csv"); }},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo((folder.path() / "teams_DEV.csv").c_str(), 0600), 0); }},
  };
  for (const odd_case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    const run_result r =
        run_teamgen(folder, {.arguments = {"--tag", "ENG", "--names", "names.txt", "--teams",
                                           "N_T=2", "--first-id", "next", "--seed", "5"},
                             .this_build = true,
                             .time_limit = std::chrono::seconds(20)});
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, endless);
    EXPECT_FALSE(fs::exists(folder.path() / "teams_ENG.csv"));
    fs::remove(folder.path() / "teams_DEV.csv");
  }
}

// A second run waits, with a note, while the first holds the folder (kept
// stopped by the test from the moment it writes its rows until the second
// says it waits), and then takes the IDs after the first one's.
TEST(FirstIdNext, ASecondRunWaitsForTheFirstAndTakesTheIdsAfterIt) {
  scratch_folder folder;
  folder.write("names.txt", names_file());
  const scratch_folder side;
  const std::string second_err = (side.path() / "stderr").string();
  run_result second;
  std::thread second_run;
  const auto second_waits = [&] {
    return teamgen::file_bytes(second_err).find("waiting for it to finish") != std::string::npos;
  };
  // Without --seed: the clock's draws, paced, keep it writing for a while.
  const run_result first = run_teamgen(
      folder, {.arguments = {"--tag", "GER", "--names", "names.txt", "--teams", "N_T=400",
                             "--first-id", "next", "--quiet"},
               .while_running = [&] {
                 if (!fs::exists(folder.path() / "teams_GER.csv.part")) return false;
                 second_run = std::thread([&] {
                   second = run_teamgen(
                       folder,
                       {.arguments = {"--tag", "ENG", "--names", "names.txt", "--teams", "N_T=3",
                                      "--first-id", "next", "--seed", "2", "--quiet"},
                        .stderr_path = second_err});
                 });
                 for (int look = 0; look < 3000 && !second_waits(); ++look) {
                   std::this_thread::sleep_for(std::chrono::milliseconds(10));
                 }
                 return true;
               }});
  ASSERT_TRUE(second_run.joinable()) << "the first run wrote no rows while watched";
  second_run.join();
  EXPECT_EQ(first.exit_status, 0) << first.err;
  EXPECT_EQ(second.exit_status, 0) << second.err;
  EXPECT_EQ(second.err,
            note("another run of teamgen is taking IDs in this folder: waiting for it to finish") +
                note("first ID 401, after the highest ID 400 in teams_GER.csv"));
  EXPECT_EQ(ids_of(folder.read("teams_GER.csv")), run_of(1, 400));
  EXPECT_EQ(ids_of(folder.read("teams_ENG.csv")), run_of(401, 3));
}

}  // namespace
}  // namespace teamgen_e2e
