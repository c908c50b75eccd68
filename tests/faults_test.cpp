// Faults from outside: input that ends anywhere, a console that cannot be
// used, names files of awkward bytes and sizes, and a team file or names file
// that fails during the run. The program must then either do its whole job
// or stop with a one-line diagnostic and status 1, keeping every row it wrote
// whole and never saying "Done!".
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dialogue/words.h"
#include "launch_teamgen.h"
#include "model/category.h"
#include "output/team_file.h"
#include "testing/dialogue_texts.h"
#include "testing/names_files.h"
#include "testing/team_file_expect.h"
#include "testing/text.h"

namespace teamgen_e2e {
namespace {

namespace fs = std::filesystem;

namespace words = teamgen::dialogue_texts;
using teamgen::file_bytes;
using teamgen::numbered_names;
using teamgen::occurrences;

const std::string navy_prompt = teamgen::count_prompt(0);
const std::string id_prompt(teamgen::first_id_prompt);
const std::string ten_zero_counts = "0 0 0 0 0 0 0 0 0 0\n";
// A team file from an earlier run, which a stop leaves as it was.
const std::string old_team_file =
    teamgen::header_line({'G', 'E', 'R'}) + "1;Old Yard;;5;1936;1970;x\r\n";
constexpr const char* left_as_it_was = "; teams_GER.csv was left as it was";
constexpr const char* none_written = "; no teams_GER.csv was written";

// Checks that a team file is the header and whole rows with IDs running on
// from `first_id` (or empty, when even the header did not fit), and returns
// the rows' names.
std::vector<std::string> names_in_whole_rows(const std::string& file, int first_id = 1) {
  if (file.empty()) return {};
  return teamgen::expect_team_file(file, first_id).names();
}

// A names file of `total` lines "N_T Yard <i>".
std::string navy_yards(int total) { return numbered_names("N_T", "Yard ", total); }

struct input_end_case {
  std::string what;
  std::string input;
  std::string awaited;      // as the diagnostic names it
  std::string last_prompt;  // what stdout ends with: the wait was shown
};

TEST(Faults, InputEndingAtEveryWait) {
  const std::string names_prompt(teamgen::names_file_prompt);
  std::vector<input_end_case> cases = {
      {"rest of the tag's line", "GERMANY", "the rest of the country tag's line",
       std::string(teamgen::tag_prompt)},
      {"file name", "GER\n", "the names file's name", names_prompt},
      {"file name after a refused one", "GER\nmissing.txt\n", "the names file's name",
       words::no_names_file() + "\n" + words::names_file_prompts()},
      {"count after a refusal", "GER\nnames.txt\n9\n", "a team count",
       words::too_few_names(7) + "\n" + navy_prompt},
      {"rest of a count's line", "GER\nnames.txt\n1 abc", "the rest of a team count's line",
       teamgen::count_prompt(1)},
      {"count after a non-number", "GER\nnames.txt\nabc\n", "a team count",
       words::not_a_number() + "\n\n\n" + navy_prompt},
      {"first ID", "GER\nnames.txt\n" + ten_zero_counts, "the first ID", id_prompt},
      {"rest of the first ID's line", "GER\nnames.txt\n" + ten_zero_counts + "x",
       "the rest of the first ID's line", id_prompt},
      {"first ID after a non-number", "GER\nnames.txt\n" + ten_zero_counts + "x\n", "the first ID",
       words::not_a_number() + "\n\n" + id_prompt},
      {"rest of the line of a first ID too high",
       "GER\nnames.txt\n2 0 0 0 0 0 0 0 0 0\n2147483647 ", "the rest of the first ID's line",
       id_prompt},
  };
  std::string given;
  for (std::size_t category = 0; category < teamgen::category_total; ++category) {
    cases.push_back({"count: " + std::string(teamgen::categories[category].code),
                     "GER\nnames.txt\n" + given, "a team count", teamgen::count_prompt(category)});
    given += "0\n";
  }

  for (const input_end_case& c : cases) {
    SCOPED_TRACE(c.what);
    scratch_folder folder;
    folder.write("names.txt", "N_T Harwick Naval Yards\nN_T Ostmere Shipbuilding\n");
    const run_result r = run_teamgen(folder, {.input = c.input});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.err, console_text("\nteamgen: standard input ended while waiting for " + c.awaited +
                                  "\n"));
    EXPECT_TRUE(r.out.ends_with(console_text(c.last_prompt)))
        << r.out.substr(r.out.size() - std::min<std::size_t>(r.out.size(), 200));
    EXPECT_EQ(r.out.find(words::done()), std::string::npos);
    EXPECT_FALSE(fs::exists(folder.path() / "teams_GER.csv"));
  }
}

TEST(Faults, ConsoleThatCannotBeUsed) {
  struct console_case {
    std::string what;
    run_options options;
    std::string diagnostic;
    std::string windows_diagnostic = diagnostic;  // where Windows words it otherwise
  };
  const std::string answers = "GER\nnames.txt\n1\n";
  const console_case cases[] = {
      {"output to a full device",
       {.input = answers, .stdout_path = "/dev/full"},
       "cannot write to standard output: No space left on device"},
      // Killed by SIGPIPE, the program would leave without a word. Windows has
      // no such signal; its C runtime gives the failed pipe write (the pipe is
      // no longer connected) the errno EINVAL.
      {"output to a pipe nobody reads",
       {.input = answers, .pipe = stdout_pipe::unread},
       "cannot write to standard output: Broken pipe",
       "cannot write to standard output: Invalid argument"},
      {"input closed",
       {.close_stdin = true},
       "standard input ended while waiting for the country tag"},
  };
  for (const console_case& c : cases) {
    SCOPED_TRACE(c.what);
    scratch_folder folder;
    folder.write("names.txt", "N_T Harwick Naval Yards\n");
    const run_result r = run_teamgen(folder, c.options);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_status, 1);
    const std::string& diagnostic = testing_windows_program() ? c.windows_diagnostic : c.diagnostic;
    EXPECT_EQ(r.err, console_text("\nteamgen: " + diagnostic + "\n"));
    EXPECT_EQ(r.out.find(words::done()), std::string::npos);
    EXPECT_FALSE(fs::exists(folder.path() / "teams_GER.csv"));
  }
}

TEST(Faults, OutputReaderGoneDuringTheRun) {
  scratch_folder folder;
  folder.write("names.txt", navy_yards(400));
  folder.write("teams_GER.csv", old_team_file);
  const auto before = folder.contents();
  // The same dialogue with no teams shows how much comes before the dots.
  const run_result no_teams =
      run_teamgen(folder, {.input = "GER\nnames.txt\n" + ten_zero_counts + "1\n"});
  const std::string closing = console_text(words::closing("GER"));
  ASSERT_TRUE(no_teams.out.ends_with(closing));
  const std::size_t before_dots = no_teams.out.size() - closing.size();
  folder.write("teams_GER.csv", old_team_file);
  // The reader leaves after 100 dots.
  const run_result r = run_teamgen(folder, {.input = "GER\nnames.txt\n400 0 0 0 0 0 0 0 0 0\n1\n",
                                            .pipe = stdout_pipe::read,
                                            .stdout_read_limit = before_dots + 100});
  EXPECT_EQ(r.out, no_teams.out.substr(0, before_dots) + std::string(100, '.'));
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exit_status, 1);
  // Windows has no SIGPIPE; its C runtime gives the failed pipe write EINVAL.
  EXPECT_EQ(r.err, console_text(std::string("\nteamgen: cannot write to standard output: ") +
                                (testing_windows_program() ? "Invalid argument" : "Broken pipe") +
                                left_as_it_was + "\n"));
  // Failing to show progress costs the team file nothing.
  EXPECT_EQ(folder.contents(), before);
}

TEST(Faults, MissingNamesFileIsAskedAgain) {
  scratch_folder folder;
  folder.write("names.txt", "N_T Harwick Naval Yards\n");
  fs::create_directory(folder.path() / "sub");
  const run_result r = run_teamgen(
      folder, {.input = "GER\nmissing.txt\n\nsub/nothing\nnames.txt\n1 0 0 0 0 0 0 0 0 0\n5\n"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(occurrences(r.out, console_text(std::string(teamgen::names_file_prompt) +
                                            words::no_names_file() + "\n" +
                                            std::string(teamgen::names_file_question) + "\n")),
            3u);
  EXPECT_EQ(names_in_whole_rows(folder.read("teams_GER.csv"), 5),
            std::vector<std::string>{"Harwick Naval Yards"});
}

TEST(Faults, NamesOfAnyBytesAboveTheControlCharactersAreCopiedUnchanged) {
  using namespace std::string_literals;
  const std::vector<std::string> names = {
      "Caf\xc3\xa9 \xe2\x82\xac \xff\xfe\x80 Yards",        // above 127: UTF-8 and stray bytes
      "Broken \xc3\x28 \xed\xa0\x80 \xf8\x88\x80\x80\x80",  // invalid UTF-8 sequences
      "\t Tabbed\tWorks",
  };
  std::string file;
  for (const std::string& name : names) file += "N_T " + name + "\n";
  // Lines of no code never become names, whatever they hold.
  file += "\xe9_T Not navy: the code's bytes are compared as they are; \x01\n"s;
  scratch_folder folder;
  folder.write("names.txt", file);
  const run_result r =
      run_teamgen(folder, {.input = "GER\nnames.txt\n4\n3 0 0 0 0 0 0 0 0 0\n1\n"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_NE(r.out.find(words::too_few_names(1)), std::string::npos);
  EXPECT_EQ(names_in_whole_rows(folder.read("teams_GER.csv")), names);
}

TEST(Faults, A50MegabyteLineIsReadInPiecesOf100) {
  // 524288 pieces of 100 characters and no line end at all: every piece is a
  // navy line but the last, which is a land line.
  constexpr int pieces = 524288;
  std::string file;
  file.reserve(static_cast<std::size_t>(pieces) * 100);
  for (int i = 0; i < pieces; ++i) {
    std::string number = std::to_string(i);
    std::string piece =
        (i + 1 < pieces ? "N_T " : "L_T ") + std::string(8 - number.size(), '0') + number;
    piece.resize(100, '.');
    file += piece;
  }
  ASSERT_EQ(file.size(), 50u << 20);
  scratch_folder folder;
  folder.write("names.txt", file);
  const run_result r =
      run_teamgen(folder, {.input = "GER\nnames.txt\n524288\n2 0 2\n1 0 0 0 0 0 0 0\n1\n"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(occurrences(r.out, console_text(words::too_few_names(1) + "\n")),
            2u);  // navy, then land
  const std::string dots(88, '.');
  EXPECT_EQ(names_in_whole_rows(folder.read("teams_GER.csv")),
            (std::vector<std::string>{"00000000" + dots, "00000001" + dots, "00524287" + dots}));
}

TEST(Faults, AMillionLines) {
  const std::string file = numbered_names("IND", "Works ", 999999, "\r\n") + "N_T Last";
  scratch_folder folder;
  folder.write("names.txt", file);
  const run_result r =
      run_teamgen(folder, {.input = "GER\nnames.txt\n1 0 0 0 1000000\n2 0 0 0 0 0\n1\n"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_NE(r.out.find(console_text(words::too_few_names(1) + "\n")), std::string::npos);
  EXPECT_EQ(names_in_whole_rows(folder.read("teams_GER.csv")),
            (std::vector<std::string>{"Last", "Works 0", "Works 1"}));
}

TEST(Faults, TeamFileWritesFailingAtAnyPoint) {
  if (testing_windows_program()) {
    // Windows has no file-size limit; under Wine the limit given here stops
    // Wine itself with SIGXFSZ.
    GTEST_SKIP() << "a file-size limit cannot be set for a Windows program";
  }
  const std::size_t header = teamgen::header_line({'G', 'E', 'R'}).size();
  const long limits[] = {0,
                         100,
                         static_cast<long>(header) - 1,
                         static_cast<long>(header),
                         static_cast<long>(header) + 120,
                         4000};
  for (const bool seeded : {false, true}) {
    for (const bool old_file : {false, true}) {
      for (long limit : limits) {
        SCOPED_TRACE("file-size limit " + std::to_string(limit) + (seeded ? ", seeded" : "") +
                     (old_file ? ", an old team file" : ""));
        scratch_folder folder;
        folder.write("names.txt", navy_yards(100));
        if (old_file) folder.write("teams_GER.csv", old_team_file);
        const auto before = folder.contents();
        std::vector<std::string> arguments;
        if (seeded) arguments = {"--seed", "5"};
        // Standard output goes to a pipe, which the limit does not bind.
        const run_result r =
            run_teamgen(folder, {.input = "GER\nnames.txt\n100 0 0 0 0 0 0 0 0 0\n1\n",
                                 .arguments = arguments,
                                 .pipe = stdout_pipe::read,
                                 .file_size_limit = limit});
        EXPECT_EQ(r.exit_status, 1);
        EXPECT_EQ(r.err, "\nteamgen: cannot write team file \"teams_GER.csv\": File too large" +
                             std::string(old_file ? left_as_it_was : none_written) + "\n");
        EXPECT_NE(r.out.find(id_prompt), std::string::npos);
        EXPECT_EQ(r.out.find(words::done()), std::string::npos);
        EXPECT_EQ(folder.contents(), before);
      }
    }
  }
}

TEST(Faults, SeededRunShowsTheDotsOfTheWholeBlocksBeforeAFailedWrite) {
  if (testing_windows_program()) {
    GTEST_SKIP() << "a file-size limit cannot be set for a Windows program";
  }
  // About 3,000 rows of 110 bytes: several blocks. The limit falls within the
  // second block, which is cut only in the file of the run's own.
  const long limit = static_cast<long>(teamgen::header_line({'G', 'E', 'R'}).size()) + 100'000;
  scratch_folder folder;
  folder.write("names.txt", navy_yards(3000));
  folder.write("teams_GER.csv", old_team_file);
  const auto before = folder.contents();
  const run_result r = run_teamgen(folder, {.input = "GER\nnames.txt\n3000 0 0 0 0 0 0 0 0 0\n1\n",
                                            .arguments = {"--seed", "5"},
                                            .pipe = stdout_pipe::read,
                                            .file_size_limit = limit});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.err, "\nteamgen: cannot write team file \"teams_GER.csv\": File too large" +
                       std::string(left_as_it_was) + "\n");
  // The first block's dots only: its rows, 64 KiB and more, went out whole.
  const std::size_t dots = r.out.size() - r.out.find_last_not_of('.') - 1;
  EXPECT_GT(dots * 130, 64u * 1024);
  EXPECT_LT(dots * 100, static_cast<std::size_t>(limit));
  EXPECT_EQ(folder.contents(), before);
}

// A small file system mounted over a folder for the length of a test.
class small_file_system {
 public:
  explicit small_file_system(const fs::path& where) : where_(where) {
    if (::mount("tmpfs", where.c_str(), "tmpfs", 0, "size=64k") == 0) {
      mounted_ = true;
    } else {
      reason_ = std::strerror(errno);
    }
  }
  ~small_file_system() {
    if (mounted_) ::umount(where_.c_str());
  }
  small_file_system(const small_file_system&) = delete;
  small_file_system& operator=(const small_file_system&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& reason() const { return reason_; }

 private:
  fs::path where_;
  bool mounted_ = false;
  std::string reason_;
};

// The stops of a run after its answers, each during the writing of the rows:
// each leaves the folder as it was (the names file, the old team file byte
// for byte, nothing beside them), and says so. A run that finishes leaves
// the new team file alone beside the names file.
TEST(Faults, EveryStopLeavesTheFolderAsItWas) {
  struct stop_case {
    std::string what;
    bool old_file = true;
    std::vector<std::string> arguments{};  // the answers as options, else the dialogue's
    // Changes the folder once the rows' own file holds `rows` rows; false to
    // wait for more.
    std::function<bool(const fs::path& folder, std::size_t rows)> change{};
    int signal = 0;          // sent once the change is made
    std::string diagnostic;  // without "teamgen: " and the ending
    bool on_windows = true;
    std::string stdout_path{};
    bool small_disk = false;
    std::string ending_tag = "GER";
    std::string tail{};  // after the ending
  };
  const auto after_rows = [](std::size_t wanted, std::function<void(const fs::path&)> act) {
    return [wanted, act](const fs::path& folder, std::size_t rows) {
      if (rows < wanted) return false;
      act(folder);
      return true;
    };
  };
  const auto nothing = [](const fs::path&) {};
  const std::vector<std::string> two_tags = {"--tag",   "GER,ENG", "--names",    "names.txt",
                                             "--teams", "N_T=600", "--first-id", "1"};
  std::vector<stop_case> cases = {
      {.what = "a full disk",
       .diagnostic = "cannot write team file \"teams_GER.csv\": No space "
                     "left on device",
       .small_disk = true},
      {.what = "the names file removed",
       .change = after_rows(10, [](const fs::path& folder) { fs::remove(folder / "names.txt"); }),
       .diagnostic = "names file \"names.txt\" is gone (it was removed or moved)"},
      {.what = "the names file cut",
       .change = after_rows(10,
                            [](const fs::path& folder) {
                              fs::resize_file(folder / "names.txt", navy_yards(300).size());
                            }),
       .diagnostic = "names file \"names.txt\" changed during the run and now holds only 300 "
                     "N_T names, fewer than asked for"},
      {.what = "standard output full",
       .arguments = {"--tag", "GER", "--names", "names.txt", "--teams", "N_T=600", "--first-id",
                     "1"},
       .diagnostic = "cannot write to standard output: No space left on device",
       .stdout_path = "/dev/full"},
      {.what = "no old team file, the names file removed",
       .old_file = false,
       .change = after_rows(10, [](const fs::path& folder) { fs::remove(folder / "names.txt"); }),
       .diagnostic = "names file \"names.txt\" is gone (it was removed or moved)"},
      {.what = "several tags, stopped on the second",
       .arguments = two_tags,
       .change =
           [](const fs::path& folder, std::size_t) {
             // GER's file in place (its last row), ENG's begun.
             if (file_bytes(folder / "teams_GER.csv").find(";Yard 599;") == std::string::npos ||
                 !fs::exists(folder / "teams_ENG.csv.part")) {
               return false;
             }
             fs::remove(folder / "names.txt");
             return true;
           },
       .diagnostic = "names file \"names.txt\" is gone (it was removed or moved)",
       .ending_tag = "ENG",
       .tail = " (team files done: GER; stopped at ENG)"},
  };
  // Every signal that ends a program by default and can be caught.
  const std::pair<int, const char*> signals[] = {
      {SIGINT, "SIGINT"},   {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"},   {SIGQUIT, "SIGQUIT"},
      {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"}, {SIGALRM, "SIGALRM"}, {SIGVTALRM, "SIGVTALRM"},
      {SIGPROF, "SIGPROF"}, {SIGXCPU, "SIGXCPU"}};
  for (const auto& [signal, name] : signals) {
    cases.push_back({.what = std::string("signal ") + ::strsignal(signal),
                     .change = after_rows(10, nothing),
                     .signal = signal,
                     .diagnostic = std::string("stopped by ") + name,
                     .on_windows = false});
  }
  for (const stop_case& c : cases) {
    SCOPED_TRACE(c.what);
    if (testing_windows_program() && !c.on_windows) {
      std::cout << c.what << ": no POSIX signal reaches a Windows program\n";
      continue;
    }
    scratch_folder folder;
    std::optional<small_file_system> disk;
    if (c.small_disk) {
      disk.emplace(folder.path());
      if (!disk->mounted()) {
        std::cout << c.what << ": cannot mount a small tmpfs here: " << disk->reason() << "\n";
        continue;
      }
    }
    folder.write("names.txt", navy_yards(600));
    // A team file of 300 rows, as an earlier run left it.
    const std::string old_bytes =
        teamgen::header_line({'G', 'E', 'R'}) +
        teamgen::numbered_names("1", ";Old Yard ", 300, ";;5;1936;1970;x\r\n");
    if (c.old_file) folder.write("teams_GER.csv", old_bytes);
    if (c.ending_tag == "ENG") folder.write("teams_ENG.csv", old_team_file);
    auto before = folder.contents();
    const std::string rows_file = "teams_" + c.ending_tag + ".csv.part";
    const run_result r =
        run_teamgen(folder, {.input = "GER\nnames.txt\n600 0 0 0 0 0 0 0 0 0\n1\n",
                             .arguments = c.arguments,
                             .stdout_path = c.stdout_path,
                             .while_running = c.change ? std::function<bool()>([&] {
                               const std::size_t rows = occurrences(folder.read(rows_file), "\r\n");
                               return c.change(folder.path(), rows == 0 ? 0 : rows - 1);
                             })
                                                       : std::function<bool()>(),
                             .signal_after_watch = c.signal,
                             .time_limit = std::chrono::seconds(60)});
    EXPECT_FALSE(r.timed_out);
    if (c.signal != 0) {
      EXPECT_EQ(r.signal, c.signal);
    } else {
      EXPECT_EQ(r.exit_status, 1);
    }
    const std::string ending = fs::exists(folder.path() / ("teams_" + c.ending_tag + ".csv"))
                                   ? "; teams_" + c.ending_tag + ".csv was left as it was"
                                   : "; no teams_" + c.ending_tag + ".csv was written";
    // The dialogue's stop ends its prompt's line first; the options' begins
    // a line of its own.
    const std::string line_end = c.arguments.empty() ? "\n" : "";
    if (c.small_disk && testing_windows_program()) {
      // A row that fits only in part is written in part. Windows' C runtime
      // returns the short count and meets ENOSPC at the write of the rest;
      // Wine's fails the short write itself with EINVAL, and gives ENOSPC
      // only when no byte of the row fits.
      const std::string short_write = line_end +
                                      "teamgen: cannot write team file \"teams_GER.csv\": "
                                      "Invalid argument" +
                                      ending + "\n";
      EXPECT_TRUE(r.err == console_text(line_end + "teamgen: " + c.diagnostic + ending + "\n") ||
                  r.err == console_text(short_write))
          << r.err;
    } else {
      EXPECT_EQ(r.err,
                console_text(line_end + "teamgen: " + c.diagnostic + ending + c.tail + "\n"));
    }
    if (c.ending_tag == "ENG") {
      // GER was done before ENG began: its file is new, ENG's as it was.
      before.erase("teams_GER.csv");
      EXPECT_NE(r.out.find(console_text(words::closing("GER"))), std::string::npos);
      EXPECT_EQ(teamgen::expect_team_file(folder.read("teams_GER.csv"), 1).names().size(), 600u);
    } else {
      EXPECT_EQ(r.out.find(words::done()), std::string::npos);
    }
    auto after = folder.contents();
    if (c.ending_tag == "ENG") after.erase("teams_GER.csv");
    // The names file as the change left it, and nothing else changed.
    before.erase("names.txt");
    after.erase("names.txt");
    EXPECT_EQ(after, before);
  }
}

// A kill leaves only the run's own file beside the old one, which the next
// run of that tag takes over and leaves no trace of, stopped or not.
TEST(Faults, AKilledRunLeavesOnlyItsOwnFileWhichTheNextRunTakesOver) {
  for (const bool next_finishes : {false, true}) {
    SCOPED_TRACE(next_finishes ? "the next run finishes" : "the next run stops");
    scratch_folder folder;
    folder.write("names.txt", navy_yards(600));
    folder.write("teams_GER.csv", old_team_file);
    const run_result killed = run_teamgen(
        folder, {.input = "GER\nnames.txt\n600 0 0 0 0 0 0 0 0 0\n1\n",
                 .while_running =
                     [&] { return occurrences(folder.read("teams_GER.csv.part"), "\r\n") > 10; },
                 .signal_after_watch = SIGKILL});
    EXPECT_EQ(killed.signal, SIGKILL);
    EXPECT_EQ(folder.read("teams_GER.csv"), old_team_file);
    EXPECT_EQ(folder.entries(), 3u);
    ASSERT_TRUE(fs::exists(folder.path() / "teams_GER.csv.part"));
    // The next run's names tell its rows from the killed run's.
    folder.write("names.txt", teamgen::numbered_names("N_T", "Dock ", 600));
    const run_result next = run_teamgen(
        folder, {.input = "GER\nnames.txt\n" + std::string(next_finishes ? "2" : "600") +
                          " 0 0 0 0 0 0 0 0 0\n1\n",
                 .while_running = [&] {
                   if (next_finishes) return true;
                   if (folder.read("teams_GER.csv.part").find("Dock 4;") == std::string::npos) {
                     return false;
                   }
                   fs::remove(folder.path() / "names.txt");
                   return true;
                 }});
    if (next_finishes) {
      EXPECT_EQ(next.exit_status, 0);
      EXPECT_EQ(names_in_whole_rows(folder.read("teams_GER.csv")),
                (std::vector<std::string>{"Dock 0", "Dock 1"}));
      EXPECT_EQ(folder.entries(), 2u);
    } else {
      EXPECT_EQ(next.exit_status, 1);
      EXPECT_EQ(folder.read("teams_GER.csv"), old_team_file);
      EXPECT_EQ(folder.entries(), 1u);
    }
  }
}

TEST(Faults, NamesFileChangedDuringTheRun) {
  struct change_case {
    std::string what;
    // Changes the names file when `rows` rows are written; returns how many
    // rows the run can write in all (ROWS in a diagnostic).
    std::function<std::size_t(const fs::path& names, std::size_t rows)> change;
    std::string diagnostic;
  };
  const change_case cases[] = {
      {"shortened to a few lines more than are used",
       [](const fs::path& names, std::size_t rows) {
         const std::size_t kept = rows + 20;
         fs::resize_file(names, navy_yards(static_cast<int>(kept)).size());
         return kept;
       },
       "names file \"names.txt\" changed during the run and now holds only ROWS N_T names, "
       "fewer than asked for"},
      {"replaced by a folder",
       [](const fs::path& names, std::size_t) {
         fs::remove(names);
         fs::create_directory(names);
         return std::size_t{600};
       },
       "cannot open names file \"names.txt\": it is a folder"},
      {"replaced by a named pipe, which no row may wait on",
       [](const fs::path& names, std::size_t) {
         fs::remove(names);
         ::mkfifo(names.c_str(), 0644);
         return std::size_t{600};
       },
       "cannot read names file \"names.txt\": not a regular file"},
  };
  for (const change_case& c : cases) {
    SCOPED_TRACE(c.what);
    scratch_folder folder;
    folder.write("names.txt", navy_yards(600));
    std::size_t rows_then = 0;
    std::size_t most_rows = 0;
    const run_result r = run_teamgen(
        folder, {.input = "GER\nnames.txt\n600 0 0 0 0 0 0 0 0 0\n1\n",
                 .while_running =
                     [&] {
                       rows_then = occurrences(folder.read("teams_GER.csv.part"), "\r\n");
                       if (rows_then < 10) return false;  // the header and a few rows
                       most_rows = c.change(folder.path() / "names.txt", rows_then - 1);
                       return true;
                     },
                 .time_limit = std::chrono::seconds(60)});
    ASSERT_GT(most_rows, 0u) << "the run ended before the change, with status " << r.exit_status
                             << " and " << r.err;
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_status, 1);
    std::string diagnostic = c.diagnostic;
    if (const std::size_t at = diagnostic.find("ROWS"); at != std::string::npos) {
      diagnostic.replace(at, 4, std::to_string(most_rows));
    }
    EXPECT_EQ(r.err, console_text("\nteamgen: " + diagnostic + none_written + "\n"));
    EXPECT_EQ(r.out.find(words::done()), std::string::npos);
    // The names file as the change left it, and nothing beside it.
    EXPECT_EQ(folder.entries(), 1u);
  }
}

TEST(Faults, NamesFileReplacedDuringTheRunIsReadAfresh) {
  // The new file's lines stand elsewhere, so a row that went on reading from
  // where the old file's row before it stopped would take a wrong name.
  const std::string replacement = "# replaced during the run\n" + numbered_names("N_T", "Dk ", 600);
  scratch_folder folder;
  folder.write("names.txt", navy_yards(600));
  folder.write("new.txt", replacement);
  std::size_t rows_then = 0;
  const run_result r = run_teamgen(
      folder, {.input = "GER\nnames.txt\n600 0 0 0 0 0 0 0 0 0\n1\n", .while_running = [&] {
                 rows_then = occurrences(folder.read("teams_GER.csv.part"), "\r\n");
                 if (rows_then < 10) return false;
                 fs::rename(folder.path() / "new.txt", folder.path() / "names.txt");
                 return true;
               }});
  ASSERT_GT(rows_then, 0u) << "the run ended before the change, with status " << r.exit_status
                           << " and " << r.err;
  EXPECT_EQ(r.exit_status, 0);
  const std::vector<std::string> names = names_in_whole_rows(folder.read("teams_GER.csv"));
  ASSERT_EQ(names.size(), 600u);
  // The old file's names up to the change, the new file's after it.
  std::size_t old_rows = 0;
  while (old_rows < names.size() && names[old_rows] == "Yard " + std::to_string(old_rows)) {
    ++old_rows;
  }
  EXPECT_GE(old_rows, rows_then - 1);
  EXPECT_LT(old_rows, 600u);
  for (std::size_t i = old_rows; i < names.size(); ++i)
    EXPECT_EQ(names[i], "Dk " + std::to_string(i));
}

}  // namespace
}  // namespace teamgen_e2e

namespace teamgen_e2e {
namespace {

// Windows folds the case of letters beyond ASCII in file names: two such
// tags name one team file, and are refused before any row is written. On
// Linux they are two files.
TEST(Faults, TagsThatNameOneFileAreRefusedBeforeAnyRow) {
  scratch_folder folder;
  folder.write("names.txt", navy_yards(10));
  const auto before = folder.contents();
  const run_result r =
      run_teamgen(folder, {.arguments = {"--tag", "\xC3\x84g,\xC3\xA4g", "--names", "names.txt",
                                         "--teams", "N_T=2", "--first-id", "1"}});
  if (testing_windows_program()) {
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_TRUE(r.err.starts_with(console_text(
        "teamgen: --tag: \"\xC3\xA4G\": names the same file as \"\xC3\x84G\" in this folder\n")))
        << r.err;
    EXPECT_EQ(folder.contents(), before);
  } else {
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(folder.entries(), 3u);
  }
}

}  // namespace
}  // namespace teamgen_e2e
