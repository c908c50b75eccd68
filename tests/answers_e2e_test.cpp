// End-to-end tests of the answers given as options (one tag or several) and
// of --check, run as the built program.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "launch_teamgen.h"
#include "testing/names_files.h"
#include "testing/team_file_check.h"
#include "testing/text.h"

namespace teamgen_e2e {
namespace {

using teamgen::source_file;

// Gives the names directly inside the folder, without going into subfolders; a subfolder's own
// name is listed like a file's.
std::vector<std::string> files_in(const scratch_folder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    names.push_back(entry.path().filename().string());
  }
  // A directory iterator promises no order. Sorting lets a listing be compared with an earlier
  // one, or with a list written out in a test.
  std::sort(names.begin(), names.end());
  return names;
}

// The text must carry the tag as the team file's name has it, so callers pass "GER" even where the
// option said "ger".
std::string closing(const std::string& tag) {
  return "\nDone!\nYour tech teams are in the file called \"teams_" + tag + ".csv\"\n";
}

const std::string try_help = "Try 'teamgen --help' for more information.\n";

// A names file of `per_category` names for every category, each name
// "<prefix> <code> <i>" for i from 0, with CR LF line ends.
std::string names_file(const std::string& prefix, int per_category) {
  std::string text;
  for (const char* code : {"N_T", "A_T", "L_T", "COM", "IND", "ROC", "NUK", "L_D", "A_D", "N_D"}) {
    // The prefix and the code both go into the name itself, so a team's name tells which names
    // file and which category it was drawn from: prefix "ENG" and code "A_T" give "ENG A_T 0" as
    // the first name.
    text += teamgen::numbered_names(code, prefix + " " + code + " ", per_category, "\r\n");
  }
  return text;
}

// The team file's rows, each as its ID and name.
std::vector<std::string> ids_and_names(const std::string& team_file) {
  // The text must have a header and end in CR LF. The split then leaves the header as the first
  // piece and an empty piece as the last, and both are dropped before the rows are cut.
  std::vector<std::string> rows = teamgen::split(team_file, "\r\n");
  rows.erase(rows.begin());  // the header
  rows.pop_back();           // after the last CR LF
  for (std::string& row : rows) {
    // Finds the semicolon after the name by starting one past the first. In "10;GER N_T 0;..." the
    // first is at 2 and the second at 12, so the row is cut to its first 12 characters. With fewer
    // than two semicolons the result is npos and resize throws, so a malformed row can't pass
    // unnoticed.
    const std::size_t second = row.find(';', row.find(';') + 1);
    row.resize(second);
  }
  return rows;
}

TEST(AnswersAsOptions, WriteTheDialoguesTeamFileForTheSameAnswersAndSeed) {
  for (const char* seed : {"0", "42"}) {
    SCOPED_TRACE(seed);
    scratch_folder dialogue;
    dialogue.write("names.txt", source_file("examples/names.txt"));
    // The ten counts stand in the order of the category codes: 2 for N_T, 1 for L_T and 3 for N_D.
    // The option --teams below names the same three, and -7 is the first ID in both runs.
    const run_result asked = run_teamgen(
        dialogue,
        {.input = "ger\nnames.txt\n2 0 1 0 0 0 0 0 0 3\n-7\n", .arguments = {"--seed", seed}});
    // An assertion, because the comparisons below mean nothing without the dialogue's output and
    // team file.
    ASSERT_EQ(asked.exit_status, 0);

    for (const bool quiet : {false, true}) {
      scratch_folder options;
      options.write("names.txt", source_file("examples/names.txt"));
      // The same answers in other spellings: a value joined by "=" or given as the next argument,
      // category codes in lower case, a count with a plus sign, and a negative first ID that must
      // not be taken for an option.
      std::vector<std::string> arguments = {
          "--tag",      "ger", "--names", "names.txt", "--teams=N_T=2,l_t=1,n_d=+3",
          "--first-id", "-7",  "--seed",  seed};
      if (quiet) arguments.push_back("--quiet");
      const run_result given = run_teamgen(options, {.arguments = arguments});
      EXPECT_EQ(given.exit_status, 0);
      EXPECT_EQ(given.err, "");
      // One dot is expected for each team: 2 + 1 + 3 makes six.
      const std::string shown = console_text("\n......" + closing("GER"));
      EXPECT_EQ(given.out, quiet ? "" : shown);
      // The dialogue's output has its questions in front, so only its end can equal what the run
      // with options shows.
      EXPECT_TRUE(asked.out.ends_with(shown));
      // Compares the whole files. As this runs for both values of quiet, it also shows that
      // --quiet leaves the team file as it is.
      EXPECT_EQ(options.read("teams_GER.csv"), dialogue.read("teams_GER.csv"));
    }
  }
}

TEST(AnswersAsOptions, EachRefusedValueIsAUsageErrorAndNothingIsWritten) {
  struct refusal_case {
    std::vector<std::string> arguments;  // after --seed 1
    std::string message;                 // after "teamgen: "
  };
  const std::string together = "missing; --tag, --names, --teams and --first-id go together";
  const std::string codes =
      "not CODE=N, CODE being one of N_T, A_T, L_T, COM, IND, ROC, NUK, L_D, A_D and N_D";
  const std::string not_a_number = "That's not a number, is it?";
  auto answers = [](std::string tag, std::string names, std::string teams, std::string first) {
    return std::vector<std::string>{"--tag",   tag,   "--names",    names,
                                    "--teams", teams, "--first-id", first};
  };
  const refusal_case cases[] = {
      {answers("GE", "names.txt", "N_T=1", "1"), "--tag: \"GE\": Invalid tag"},
      {answers("GERM", "names.txt", "N_T=1", "1"), "--tag: \"GERM\": Invalid tag"},
      {answers("G/R", "names.txt", "N_T=1", "1"), "--tag: \"G/R\": Invalid tag"},
      {answers("GER,,ENG", "names.txt", "N_T=1", "1"), "--tag: \"\": Invalid tag"},
      {answers("GER,ENG,ger", "names.txt", "N_T=1", "1"), "--tag: \"ger\": GER is given twice"},
      {answers("GER", "nope.txt", "N_T=1", "1"), "--names: \"nope.txt\": No such file"},
      {answers("GER", "", "N_T=1", "1"), "--names: \"\": No such file"},
      {answers("GER", "unicode.txt", "N_T=1", "1"),
       "--names: \"unicode.txt\": That file is UTF-16 text: save it as UTF-8 or ANSI"},
      {answers("GER,ENG", "names_{TAG}.txt", "N_T=1", "1"),
       "--names: \"names_ENG.txt\": No such file"},
      {answers("GER", "teams_GER.csv", "N_T=0", "1"),
       "--names: \"teams_GER.csv\": That file is teams_GER.csv, the file this run writes: pick "
       "another"},
      {answers("ENG,GER", "./teams_GER.csv", "N_T=0", "1"),
       "--names: \"./teams_GER.csv\": That file is teams_GER.csv, the file this run writes: "
       "pick another"},
      {answers("GER", "N_T", "N_T=1", "1"), "--names: \"N_T\": No such file"},
      {answers("GER", "split.txt", "N_T=1", "1"),
       "--names: \"split.txt\": Line 2 of that file has a name with \";\", which would split its "
       "row: mend it"},
      {answers("GER", "old-mac.txt", "N_T=1", "1"),
       "--names: \"old-mac.txt\": That file's lines end in CR alone: save it with Windows or "
       "Unix line ends"},
      {answers("GER", "names.txt", "N_T", "1"), "--teams: \"N_T\": " + codes},
      {answers("GER", "names.txt", "NT=1", "1"), "--teams: \"NT=1\": " + codes},
      {answers("GER", "names.txt", "N_T=1,", "1"), "--teams: \"\": " + codes},
      {answers("GER", "names.txt", "N_T=1,a_t=1,n_t=2", "1"),
       "--teams: \"n_t=2\": N_T is given twice"},
      {answers("GER", "names.txt", "N_T=", "1"), "--teams: \"N_T=\": " + not_a_number},
      {answers("GER", "names.txt", "N_T= 1", "1"), "--teams: \"N_T= 1\": " + not_a_number},
      {answers("GER", "names.txt", "N_T=1 ", "1"), "--teams: \"N_T=1 \": " + not_a_number},
      {answers("GER", "names.txt", "N_T=1x", "1"), "--teams: \"N_T=1x\": " + not_a_number},
      {answers("GER", "names.txt", "N_T=2147483648", "1"),
       "--teams: \"N_T=2147483648\": Too large: at most 2147483647"},
      {answers("GER", "names.txt", "N_T=99999999999", "1"),
       "--teams: \"N_T=99999999999\": Too large: at most 2147483647"},
      {answers("GER", "names.txt", "", "1"), "--teams: \"\": Names no category (N_T=0 for none)"},
      {answers("GER", "names.txt", "N_T=1", "99999999999"),
       "--first-id: \"99999999999\": Too large: at most 2147483647"},
      {answers("GER", "names.txt", "N_T=1", "-2147483649"),
       "--first-id: \"-2147483649\": Too small: at least -2147483648"},
      {answers(" GE", "names.txt", "N_T=1", "1"), "--tag: \" GE\": A tag holds no blanks"},
      {answers("GER,G E", "names.txt", "N_T=1", "1"), "--tag: \"G E\": A tag holds no blanks"},
      {answers("GE\xC2\xA0", "names.txt", "N_T=1", "1"),
       "--tag: \"GE\xC2\xA0\": A tag holds no blanks"},
      {answers("GER ", "names.txt", "N_T=1", "1"), "--tag: \"GER \": A tag holds no blanks"},
      {answers(" GER", "names.txt", "N_T=1", "1"), "--tag: \" GER\": A tag holds no blanks"},
      {answers("G\xE2\x80\x89R", "names.txt", "N_T=1", "1"),
       "--tag: \"G\xE2\x80\x89R\": A tag holds no blanks"},
      // An invisible character, shown escaped.
      {answers("\xE2\x80\xAE", "names.txt", "N_T=1", "1"),
       "--tag: \"\\xE2\\x80\\xAE\": A tag holds an invisible character"},
      {answers("ENG,\xE2\x81\xA0GE", "names.txt", "N_T=1", "1"),
       "--tag: \"\\xE2\\x81\\xA0GE\": A tag holds an invisible character"},
      {answers("\xC2\xADGE", "names.txt", "N_T=1", "1"),
       "--tag: \"\\xC2\\xADGE\": A tag holds an invisible character"},
      // Bytes that are no printable UTF-8, escaped: a terminal is sent no
      // escape sequence, and a backslash stays.
      {answers("\x1B[7mREV", "names.txt", "N_T=1", "1"), "--tag: \"\\x1B[7mREV\": Invalid tag"},
      {answers("GER", "\x1B]0;title\a", "N_T=1", "1"),
       "--names: \"\\x1B]0;title\\x07\": No such file"},
      {answers("GER", "a\\b\x01.txt", "N_T=1", "1"), "--names: \"a\\b\\x01.txt\": No such file"},
      // Every tag's IDs must fit, not the last tag's alone.
      {answers("GER,ENG", "names.txt", "N_T=2", "2147483645"),
       "--first-id: \"2147483645\": The last team's ID would be above 2147483647"},
      {answers("G\xC2\xA0", "names.txt", "N_T=1", "1"),
       "--tag: \"G\xC2\xA0\": A tag holds no blanks"},
      {answers("GER", "names.txt", "N_T=6", "1"),
       "--teams: \"N_T=6\" with \"names.txt\": You need 1 more names."},
      {answers("GER", "names.txt", "COM=2,nd=1", "1"), "--teams: \"nd=1\": " + codes},
      {answers("GER", "names.txt", "N_T=1", "one"), "--first-id: \"one\": " + not_a_number},
      {answers("GER", "names.txt", "N_T=1", ""), "--first-id: \"\": " + not_a_number},
      {answers("GER", "names.txt", "N_T=1", " 1"), "--first-id: \" 1\": " + not_a_number},
      {answers("GER", "names.txt", "N_T=1", "1 2"), "--first-id: \"1 2\": " + not_a_number},
      {answers("GER", "names.txt", "N_T=2", "2147483647"),
       "--first-id: \"2147483647\": The last team's ID would be above 2147483647"},
      {{"--tag", "GER", "--names", "names.txt", "--teams", "N_T=1"}, "--first-id: " + together},
      {{"--teams", "N_T=1"}, "--tag: " + together},
      {{"--tag", "GER", "--tag", "ENG"}, "--tag: given more than once"},
      {{"--names", "a", "--teams"}, "--teams: needs a value"},
      {{"--quiet"}, "--quiet: only with --tag, --names, --teams and --first-id"},
  };
  for (const refusal_case& c : cases) {
    SCOPED_TRACE(c.message);
    scratch_folder folder;
    folder.write("names.txt", source_file("examples/names.txt"));
    folder.write("unicode.txt", std::string("\xFF\xFEN\0_\0T\0", 8));
    folder.write("names_GER.txt", source_file("examples/names.txt"));
    folder.write("teams_GER.csv", "an old team file");
    folder.write("split.txt", "N_T Harwick\nN_T Ostmere;Works\n");
    folder.write("old-mac.txt", "N_T Harwick\rN_T Ostmere\r");
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.begin(), {"--seed", "1"});
    const std::vector<std::string> before = files_in(folder);
    const run_result r = run_teamgen(folder, {.arguments = arguments});
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, console_text("teamgen: " + c.message + "\n" + try_help));
    EXPECT_EQ(files_in(folder), before);
    EXPECT_EQ(folder.read("teams_GER.csv"), "an old team file");
  }
}

TEST(AnswersAsOptions, SeveralTagsEachAFileWithIdsRunningOn) {
  scratch_folder folder;
  for (const char* tag : {"GER", "ENG", "FRA"}) {
    // Each tag gets its own names, so a team drawn from another tag's file would show in its name.
    folder.write(std::string("names_") + tag + ".txt", names_file(tag, 3));
  }
  folder.write("names.txt", names_file("Any", 3));
  // The runs in this test share these options. The same seed and first ID are what make their
  // files comparable.
  const std::vector<std::string> teams = {"--teams", "A_T=1,n_t=2", "--first-id",
                                          "10",      "--seed",      "7"};
  // "eng" is in lower case on purpose: the file on disk is names_ENG.txt, so where file names are
  // case-sensitive it is found only if the tag is put in capitals before it replaces {TAG}.
  std::vector<std::string> arguments = {"--tag", "GER,eng,FRA", "--names", "names_{TAG}.txt"};
  arguments.insert(arguments.end(), teams.begin(), teams.end());
  const run_result r = run_teamgen(folder, {.arguments = arguments});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");
  // Each tag shows three dots, one for each of its teams, and then its closing text, in the order
  // in which the tags were given.
  EXPECT_EQ(r.out, console_text("\n..." + closing("GER") + "\n..." + closing("ENG") + "\n..." +
                                closing("FRA")));
  // --teams names A_T before n_t, yet the N_T rows come first: the order is that of the
  // categories, not of the option. The IDs start at 10 as given.
  EXPECT_EQ(ids_and_names(folder.read("teams_GER.csv")),
            (std::vector<std::string>{"10;GER N_T 0", "11;GER N_T 1", "12;GER A_T 0"}));
  // Three teams were written for the first tag, so the second starts at 10 + 3 = 13.
  EXPECT_EQ(ids_and_names(folder.read("teams_ENG.csv")),
            (std::vector<std::string>{"13;ENG N_T 0", "14;ENG N_T 1", "15;ENG A_T 0"}));
  // Two tags of three teams come before this one: 10 + 2 * 3 = 16.
  EXPECT_EQ(ids_and_names(folder.read("teams_FRA.csv")),
            (std::vector<std::string>{"16;FRA N_T 0", "17;FRA N_T 1", "18;FRA A_T 0"}));
  // The header must have the tag in capitals too, although it was given as "eng".
  EXPECT_TRUE(folder.read("teams_ENG.csv").starts_with("ENG;Name;"));

  // The first tag's file is that of a run of that tag alone.
  scratch_folder alone;
  // The same names as in the first folder, so the two runs differ only in the number of tags and
  // in --quiet.
  alone.write("names_GER.txt", names_file("GER", 3));
  arguments = {"--tag", "GER", "--names", "names_{TAG}.txt", "--quiet"};
  arguments.insert(arguments.end(), teams.begin(), teams.end());
  ASSERT_EQ(run_teamgen(alone, {.arguments = arguments}).exit_status, 0);
  // Equal contents under one seed mean that asking for more tags changes nothing in the first
  // tag's file.
  EXPECT_EQ(alone.read("teams_GER.csv"), folder.read("teams_GER.csv"));

  // One names file read from its start for every tag.
  arguments = {"--tag", "ITA,ESP", "--names", "names.txt", "--quiet"};
  arguments.insert(arguments.end(), teams.begin(), teams.end());
  ASSERT_EQ(run_teamgen(folder, {.arguments = arguments}).exit_status, 0);
  // The second tag has the names numbered 0 and 1 again, while its IDs run on from 13. Were the
  // file read on from where ITA stopped, ESP would find one N_T name left out of three and need
  // two.
  EXPECT_EQ(ids_and_names(folder.read("teams_ESP.csv")),
            (std::vector<std::string>{"13;Any N_T 0", "14;Any N_T 1", "15;Any A_T 0"}));

  // Whatever they hold, the files written together are clean together.
  const run_result checked = run_teamgen(
      folder, {.arguments = {"--check", "teams_GER.csv", "teams_ENG.csv", "teams_FRA.csv"}});
  EXPECT_EQ(checked.exit_status, 0);
  EXPECT_EQ(checked.out, console_text("0 faults in 9 rows of 3 files\n"));
}

// PowerShell passes an unquoted GER,ENG as two arguments, GER and ENG: the
// split lists make the run of the comma forms, byte for byte, and so does a
// refusal. Against teamgen.exe, the arguments come through the command line
// that Windows passes as UTF-16, a tag beyond ASCII too.
TEST(AnswersAsOptions, ListsSplitIntoArgumentsMakeTheRunOfTheCommaForms) {
  struct form_case {
    std::vector<std::string> comma;
    std::vector<std::string> split;
    int status;
    std::vector<std::string> team_files;  // written by the run, besides the names files
  };
  const std::vector<std::string> none;
  const form_case cases[] = {
      {{"--tag", "GER,eng,FRA", "--teams", "A_T=1,n_t=2,L_D=1"},
       {"--tag", "GER", "eng", "FRA", "--teams", "A_T=1", "n_t=2", "L_D=1"},
       0,
       {"teams_ENG.csv", "teams_FRA.csv", "teams_GER.csv"}},
      {{"--teams=N_T=2,L_T=1", "--tag=GER,ENG"},
       {"--teams=N_T=2", "L_T=1", "--tag=GER", "ENG"},
       0,
       {"teams_ENG.csv", "teams_GER.csv"}},
      {{"--tag", "GER,ENG,FRA", "--teams", "N_T=2"},
       {"--tag", "GER", "ENG,FRA", "--teams", "N_T=2"},
       0,
       {"teams_ENG.csv", "teams_FRA.csv", "teams_GER.csv"}},
      {{"--tag", "GER,\xC3\x84x", "--teams", "N_T=2,L_T=1"},
       {"--tag", "GER", "\xC3\x84x", "--teams", "N_T=2", "L_T=1"},
       0,
       {"teams_GER.csv", "teams_\xC3\x84X.csv"}},
      // Refused alike: a tag given twice, a code the program does not know.
      {{"--tag", "GER,ger", "--teams", "N_T=2"},
       {"--tag", "GER", "ger", "--teams", "N_T=2"},
       2,
       none},
      {{"--tag", "GER", "--teams", "N_T=2,X_Y=1"},
       {"--tag", "GER", "--teams", "N_T=2", "X_Y=1"},
       2,
       none},
  };
  for (const form_case& c : cases) {
    SCOPED_TRACE(c.split[0] + " " + c.split[1] + " " + c.split[2]);
    std::vector<run_result> results;
    std::vector<std::vector<std::string>> files;
    for (const std::vector<std::string>& form : {c.comma, c.split}) {
      scratch_folder folder;
      for (const char* tag : {"GER", "ENG", "FRA", "\xC3\x84X"}) {
        folder.write(std::string("names_") + tag + ".txt", names_file(tag, 3));
      }
      std::vector<std::string> arguments = form;
      for (const char* more : {"--names", "names_{TAG}.txt", "--first-id", "10", "--seed", "7"}) {
        arguments.emplace_back(more);
      }
      results.push_back(run_teamgen(folder, {.arguments = arguments}));
      std::vector<std::string> written;
      std::vector<std::string> team_files;
      for (const std::string& name : files_in(folder)) {
        written.push_back(name + "\n" + folder.read(name));
        if (name.starts_with("teams_")) team_files.push_back(name);
      }
      files.push_back(written);
      EXPECT_EQ(team_files, c.team_files);
    }
    EXPECT_EQ(results[0].exit_status, c.status);
    EXPECT_EQ(results[1].exit_status, results[0].exit_status);
    EXPECT_EQ(results[1].out, results[0].out);
    EXPECT_EQ(results[1].err, results[0].err);
    EXPECT_EQ(files[1], files[0]);
  }
}

// One line of a --summary table, read back: the kind, then its numbers as
// shown ("-" for none).
struct summary_line {
  std::string kind;
  std::vector<std::string> numbers;  // teams, lowest, highest and mean skill, years
  friend bool operator==(const summary_line&, const summary_line&) = default;
};

std::ostream& operator<<(std::ostream& os, const summary_line& line) {
  os << line.kind << ":";
  for (const std::string& number : line.numbers) os << " " << number;
  return os;
}

// The lines of the table headed "Summary of FILE:" in `out`, without its
// heading lines; empty when there is none.
std::vector<summary_line> summary_of(const std::string& out, const std::string& file) {
  std::vector<summary_line> lines;
  const std::string heading = "Summary of " + file + ":\n";
  const std::size_t at = out.find(heading);
  if (at == std::string::npos) return lines;
  std::vector<std::string> text = teamgen::split(out.substr(at + heading.size()), "\n");
  for (std::size_t k = 1; k < text.size() && !text[k].empty(); ++k) {
    std::vector<std::string> words;
    for (const std::string& word : teamgen::split(text[k], " ")) {
      if (!word.empty()) words.push_back(word);
    }
    if (words.size() < 6) return {};
    summary_line line;
    line.numbers.assign(words.end() - 5, words.end());
    for (auto word = words.begin(); word != words.end() - 5; ++word) {
      line.kind += (line.kind.empty() ? "" : " ") + *word;
    }
    lines.push_back(line);
  }
  return lines;
}

// What the summary must say of `team_file`, worked out from its rows.
std::vector<summary_line> summary_from_rows(const std::string& team_file,
                                            const std::array<char, 3>& tag) {
  const char* const kinds[] = {
      "N_T navy",         "A_T air",          "L_T land",    "COM computer/cryptography/radar",
      "IND industry",     "ROC rocketry",     "NUK nuclear", "L_D land doctrine",
      "A_D air doctrine", "N_D navy doctrine"};
  const teamgen::team_file_check file = teamgen::check_team_file(team_file, tag);
  EXPECT_TRUE(file.problems.empty());
  struct tally {
    long teams = 0, total = 0;
    int low = 99, high = 0, first = 9999, last = 0;
    void add(int skill, int start, int end) {
      ++teams;
      total += skill;
      low = std::min(low, skill);
      high = std::max(high, skill);
      first = std::min(first, start);
      last = std::max(last, end);
    }
    summary_line line(const std::string& kind) const {
      if (teams == 0) return {kind, {"0", "-", "-", "-", "-"}};
      const long tenths =
          std::lround(10.0 * static_cast<double>(total) / static_cast<double>(teams));
      return {kind,
              {std::to_string(teams), std::to_string(low), std::to_string(high),
               std::to_string(tenths / 10) + "." + std::to_string(tenths % 10),
               std::to_string(first) + "-" + std::to_string(last)}};
    }
  };
  std::array<tally, 10> each;
  tally all;
  for (const teamgen::team_row& row : file.rows) {
    const int skill = std::stoi(row.fields[3]);
    const int start = std::stoi(row.fields[4]);
    const int end = std::stoi(row.fields[5]);
    each[static_cast<std::size_t>(row.category)].add(skill, start, end);
    all.add(skill, start, end);
  }
  std::vector<summary_line> lines;
  for (std::size_t c = 0; c < each.size(); ++c) {
    if (each[c].teams > 0) lines.push_back(each[c].line(kinds[c]));
  }
  lines.push_back(all.line("All teams"));
  return lines;
}

// --summary's numbers are those of the rows in the team files it wrote, for
// every mix of categories and seed; with --quiet they are all it shows.
TEST(AnswersAsOptions, TheSummaryAgreesWithTheWrittenFiles) {
  struct mix {
    std::vector<std::string> tags;
    std::string teams;
  };
  const mix mixes[] = {
      {{"GER"}, "N_T=3,L_T=2,COM=1"},
      {{"GER", "ENG"}, "a_t=4,N_D=2,NUK=1,ROC=1"},
      {{"FRA"}, "IND=5,L_D=2,A_D=3,N_T=0"},
      {{"ITA"}, "N_T=0"},
  };
  for (const char* seed : {"1", "42", "977"}) {
    for (const mix& m : mixes) {
      for (const bool quiet : {false, true}) {
        SCOPED_TRACE(std::string(seed) + " " + m.teams + (quiet ? " --quiet" : ""));
        scratch_folder folder;
        folder.write("names.txt", names_file("Any", 6));
        std::string tags;
        for (const std::string& tag : m.tags) tags += (tags.empty() ? "" : ",") + tag;
        std::vector<std::string> arguments = {"--tag",   tags,    "--names",    "names.txt",
                                              "--teams", m.teams, "--first-id", "1",
                                              "--seed",  seed,    "--summary"};
        if (quiet) arguments.emplace_back("--quiet");
        const run_result r = run_teamgen(folder, {.arguments = arguments});
        ASSERT_EQ(r.exit_status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        std::string out = r.out;
        for (std::size_t at = out.find("\r\n"); at != std::string::npos;
             at = out.find("\r\n", at)) {
          out.erase(at, 1);
        }
        // Only the tables with --quiet; else after the last closing message.
        const std::string first = "Summary of teams_" + m.tags.front() + ".csv:\n";
        if (quiet) {
          EXPECT_TRUE(out.starts_with(first)) << out;
        } else {
          EXPECT_NE(out.find(closing(m.tags.back()) + "\n" + first), std::string::npos) << out;
        }
        for (const std::string& tag : m.tags) {
          const std::string file = "teams_" + tag + ".csv";
          EXPECT_EQ(summary_of(out, file),
                    summary_from_rows(folder.read(file), {tag[0], tag[1], tag[2]}))
              << out;
        }
      }
    }
  }
}

// On Windows the command line comes as UTF-16: a name beyond ASCII is found
// as typed, whatever the console's code page.
TEST(AnswersAsOptions, ANamesFileWithAccentedLettersIsFoundAsTyped) {
  scratch_folder folder;
  // The name is written as UTF-8 bytes. The option below has the same bytes with {TAG} where this
  // name has GER.
  folder.write("n\xC3\xA4mes_GER.txt", names_file("GER", 1));
  const run_result r =
      run_teamgen(folder, {.arguments = {"--tag", "GER", "--names", "n\xC3\xA4mes_{TAG}.txt",
                                         "--teams", "N_T=1", "--first-id", "1", "--quiet"}});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(ids_and_names(folder.read("teams_GER.csv")), std::vector<std::string>{"1;GER N_T 0"});
  const run_result checked = run_teamgen(folder, {.arguments = {"--check", "teams_GER.csv"}});
  // With a count of one the summary has "row" and "file" in the singular.
  EXPECT_EQ(checked.out, console_text("0 faults in 1 row of 1 file\n"));
}

// Every tag must be checked before the first file is written. GER and ENG are in order in both
// cases, so a program that checked each tag just before writing it would leave their files behind.
TEST(AnswersAsOptions, ARefusalOfTheLastTagWritesNothing) {
  const std::string id_ceiling =
      "--first-id: \"2147483640\": The last team's ID would be above 2147483647";
  // The parts that differ between the cases: the first ID and the contents of the last tag's names
  // file. Either one can be the reason for the refusal.
  struct last_tag_case {
    std::string first_id;
    std::string fra_names;
    std::string message;
  };
  // In the first case names_FRA.txt has one N_T name where two are needed, so one more is missing.
  // The message quotes "n_t=2" as it was typed.
  const last_tag_case cases[] = {
      {"1", "N_T FRA One\r\nA_T FRA Air\r\n",
       "--teams: \"n_t=2\" with \"names_FRA.txt\": You need 1 more names."},
      // Three teams for each of three tags: the last ID is 2147483648; for
      // one tag alone it would fit.
      {"2147483640", names_file("FRA", 3), id_ceiling},
  };
  for (const last_tag_case& c : cases) {
    SCOPED_TRACE(c.message);
    scratch_folder folder;
    folder.write("names_GER.txt", names_file("GER", 3));
    folder.write("names_ENG.txt", names_file("ENG", 3));
    folder.write("names_FRA.txt", c.fra_names);
    const run_result r =
        run_teamgen(folder, {.arguments = {"--tag", "GER,ENG,FRA", "--names", "names_{TAG}.txt",
                                           "--teams", "A_T=1,n_t=2", "--first-id", c.first_id}});
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, console_text("teamgen: " + c.message + "\n" + try_help));
    // The three names files must be all there is: no team file, not even for the tags that had
    // enough names.
    EXPECT_EQ(files_in(folder),
              (std::vector<std::string>{"names_ENG.txt", "names_FRA.txt", "names_GER.txt"}));
  }
}

TEST(AnswersAsOptions, AStopPartWaySaysWhichTagsAreDone) {
  scratch_folder folder;
  // Two names per category are just enough for L_D=2, because each tag reads the file from its
  // start.
  folder.write("names.txt", names_file("Any", 2));
  // No file can be created where a folder stands.
  std::filesystem::create_directory(folder.path() / "teams_ENG.csv");
  const run_result r =
      run_teamgen(folder, {.arguments = {"--tag", "GER,ENG,FRA", "--names", "names.txt", "--teams",
                                         "L_D=2", "--first-id", "1", "--seed", "3"}});
  EXPECT_EQ(r.exit_status, 1);
  // GER's dots and closing text are out before the stop, and nothing is shown for ENG or FRA.
  EXPECT_EQ(r.out, console_text("\n.." + closing("GER")));
  // The system's own reason stands between this start and the end below. Its wording depends on
  // the platform, so it isn't compared.
  const std::string start = console_text("teamgen: cannot create team file \"teams_ENG.csv\": ");
  const std::string end = console_text(" (team files done: GER; stopped at ENG; not begun: FRA)\n");
  EXPECT_TRUE(r.err.starts_with(start) && r.err.ends_with(end)) << r.err;
  // The finished file of the first tag stays, complete, although the run failed.
  EXPECT_EQ(ids_and_names(folder.read("teams_GER.csv")),
            (std::vector<std::string>{"1;Any L_D 0", "2;Any L_D 1"}));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "teams_FRA.csv"));
}

// What stops the dialogue stops the answers given as options the same way.
TEST(AnswersAsOptions, ANamesFileThatCannotBeReadStopsWithStatusOne) {
  scratch_folder folder;
  // The name exists, so this isn't the usage error "No such file" with status 2; the run stops
  // when it tries to use the folder as a file.
  std::filesystem::create_directory(folder.path() / "names.txt");
  const run_result r = run_teamgen(folder, {.arguments = {"--tag", "GER", "--names", "names.txt",
                                                          "--teams", "N_T=1", "--first-id", "1"}});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.out, "");
  // What follows "cannot" and the reason after the file's name are left open; only the parts that
  // must be the same everywhere are checked.
  EXPECT_TRUE(r.err.starts_with(console_text("teamgen: cannot ")) &&
              r.err.find("names file \"names.txt\": ") != std::string::npos)
      << r.err;
  EXPECT_EQ(files_in(folder), std::vector<std::string>{"names.txt"});
}

// A row of the team file from its fields 1 to 11 (ID to Speciality5).
std::string row(const std::string& first_fields) {
  std::string line = first_fields;
  for (int i = 0; i < 28; ++i) line += ';';
  return line + ";x\r\n";
}

TEST(Check, ACleanFileAndEveryKindOfFaultWithItsLine) {
  const std::string header =
      "GER;Name;Pic Name;Skill;Start Year;End Year;Speciality1;Speciality2;Speciality3;"
      "Speciality4;Speciality5;Speciality6;Speciality7;Speciality8;Speciality9;Speciality10;"
      "Speciality11;Speciality12;Speciality13;Speciality14;Speciality15;Speciality16;"
      "Speciality17;Speciality18;Speciality19;Speciality20;Speciality21;Speciality22;"
      "Speciality23;Speciality24;Speciality25;Speciality26;Speciality27;Speciality28;"
      "Speciality29;Speciality30;Speciality31;Speciality32;x\r\n";
  struct fault_case {
    std::string first_fields;  // a row's fields 1 to 11
    std::string fault;         // empty for a clean row
  };
  const fault_case cases[] = {
      {"1;Harwick;;4;1930;1970;naval_engineering;electronics;technical_efficiency;;", ""},
      {"2;Ostmere;;3;1936;1945;naval_artillery;naval_engineering;;;", ""},
      {"3;Greyholt;;6;1941;1970;mechanics;artillery;management;industrial_engineering;", ""},
      {"4;Works;;6;1941;1970;mechanics;artillery;management;industrial_engineering",
       "39 fields, where a team's row has 40"},
      {"x5;Works;;6;1941;1970;mechanics;;;;", "ID \"x5\" is not a number"},
      {"3;Works;;6;1941;1970;mechanics;;;;", "ID 3 is also the ID of teams_GER.csv:4"},
      {"7;Works;;1;1941;1970;mechanics;;;;", "skill 1 is not one of 2, 3, 4, 5, 6, 7, 8 or 9"},
      {"8;Works;;6;1935;1970;mechanics;;;;",
       "start year 1935 is not one of 1930, 1936, 1937, 1938, 1939, 1940, 1941, 1942, 1943, 1944 "
       "or 1945"},
      {"9;Works;;6;1930;1960;mechanics;;;;",
       "end year 1960 is not one of 1937, 1938, 1939, 1940, 1941, 1942, 1943, 1944, 1945 or 1970"},
      {"10;Works;;6;1942;1941;mechanics;;;;", "end year 1941 is not after the start year 1942"},
      {"11;Works;;6;1930;1970;mechanics;gunnery;;;",
       "Speciality2 \"gunnery\" is no speciality's key"},
      {"12;Works;;6;1930;1970;mechanics;artillery;mechanics;;",
       "Speciality3 \"mechanics\" is there twice"},
      {"13;Works;;6;1930;1970;mechanics;;artillery;;",
       "Speciality3 \"artillery\" follows the empty Speciality2"},
      {"14;Works;;6;1930;1970;training;;;;",
       "the first speciality \"training\" leads no category's teams"},
      {"15;Works;;6;1930;1970;mechanics;naval_engineering;;;",
       "\"naval_engineering\" is not among the specialities a team led by \"mechanics\" takes"},
      {"16;Works;;6;1930;1970;nuclear_physics;chemistry;mathematics;technical_efficiency;",
       "4 specialities, where NUK teams have 1 to 3"},
      {"17;Works;;6;1930;1970;general_equipment;training;rocketry;;",
       "\"training\" and \"rocketry\" may not stand in one team"},
  };
  std::string faulty = header;
  std::string expected;
  std::uint64_t faults = 0;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    faulty += row(cases[i].first_fields);
    if (cases[i].fault.empty()) continue;
    expected += "teams_GER.csv:" + std::to_string(i + 2) + ": " + cases[i].fault + "\n";
    ++faults;
  }
  // The clean rows, with CR LF line ends, and with LF alone: one fault of
  // the whole file, its rows judged all the same.
  std::string clean = header;
  for (std::size_t i = 0; i < 3; ++i) clean += row(cases[i].first_fields);
  std::string clean_lf = clean;
  for (std::size_t at = 0; (at = clean_lf.find("\r\n", at)) != std::string::npos;) {
    clean_lf.erase(at, 1);
  }
  for (const char* name : {"teams_GER.csv", "lf/teams_GER.csv"}) {
    SCOPED_TRACE(name);
    scratch_folder folder;
    std::filesystem::create_directory(folder.path() / "lf");
    folder.write("teams_GER.csv", clean);
    folder.write("lf/teams_GER.csv", clean_lf);
    const run_result r = run_teamgen(folder, {.arguments = {"--check", name}});
    const bool lf = std::string_view(name).starts_with("lf/");
    EXPECT_EQ(r.exit_status, lf ? 1 : 0);
    EXPECT_EQ(r.out, console_text(lf ? std::string(name) +
                                           ":1: the lines end in LF alone, where a team file's "
                                           "end in CR LF: save it with Windows line ends (CR "
                                           "LF)\n1 fault in 3 rows of 1 file\n"
                                     : std::string("0 faults in 3 rows of 1 file\n")));
    EXPECT_EQ(r.err, "");
  }
  scratch_folder folder;
  folder.write("teams_GER.csv", faulty);
  // Another file: its header's tag is not its name's, and its ID is taken.
  folder.write("teams_ENG.csv", header + row("1;Again;;4;1930;1970;aeronautics;;;;"));
  const run_result r = run_teamgen(
      folder, {.arguments = {"--check", "teams_GER.csv", "missing.csv", "teams_ENG.csv"}});
  EXPECT_EQ(r.exit_status, 2);  // a file could not be read
  EXPECT_EQ(r.out, console_text(expected +
                                "teams_ENG.csv:1: the header's tag \"GER\" differs from the file's "
                                "name, which has \"ENG\"\n"
                                "teams_ENG.csv:2: ID 1 is also the ID of teams_GER.csv:2\n" +
                                std::to_string(faults + 2) +
                                " faults in 18 rows of 2 files; 1 file could not be read\n"));
  EXPECT_EQ(r.err, console_text("teamgen: cannot open team file \"missing.csv\": No such file or "
                                "directory\n"));
  const run_result faulty_only = run_teamgen(folder, {.arguments = {"--check", "teams_GER.csv"}});
  EXPECT_EQ(faulty_only.exit_status, 1);
  EXPECT_EQ(faulty_only.out,
            console_text(expected + std::to_string(faults) + " faults in 17 rows of 1 file\n"));
}

}  // namespace
}  // namespace teamgen_e2e
