/*
 * Holds parse_command_line() to its contract with tables of arguments, and checks the texts of
 * usage_text() and version_line(). Each table row goes through the parser, and the resulting
 * command_line is compared field by field with what the row expects. The platform's reading of
 * "/?" is passed in as an argument, so the Windows and the POSIX behaviour are both tested on
 * whichever system runs the tests. The tests share no state but the constant seed message, and the
 * rows are independent of one another, so their order is free.
 */
#include "dialogue/command_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "intake/rules.h"

namespace teamgen {
namespace {

// The rule book's words for a seed it refuses (asserted there).
const std::string bad_seed = console_message({.kind = refusal_kind::unusable_seed});

// One row of the first table. The defaults let a row state only what differs: a row that stops
// after its action expects no seed, an empty error and the same result on both platforms.
struct parse_case {
  std::vector<std::string_view> arguments;
  command_action action;
  std::optional<std::uint64_t> seed = std::nullopt;
  std::string error = {};
  // Where "/?" means help (Windows) and where it does not (POSIX); the
  // expectation holds for the ones set.
  bool posix = true;
  bool windows = true;
};

// Brackets around each argument keep empty ones and stray blanks visible in a failure message:
// {"--seed", " 12"} becomes "arguments: [--seed] [ 12]".
std::string joined(const std::vector<std::string_view>& arguments) {
  std::string text = "arguments:";
  for (std::string_view a : arguments) text += " [" + std::string(a) + "]";
  return text;
}

TEST(ParseCommandLine, EveryKindOfArgument) {
  using enum command_action;
  // The seeds around 2^64 overflow at different steps of a digit-by-digit reading. For
  // 18446744073709551616, the first 19 digits times ten still fit and adding the 6 passes the
  // limit; for 18446744073709551620, the multiplication itself does. Unchecked, they would wrap to
  // 0 and 4, so both rows are needed. The row with many leading zeros shows that the value counts,
  // not the number of digits.
  const parse_case cases[] = {
      {{}, run},
      {{"--help"}, show_help},
      {{"-h"}, show_help},
      {{"/?"}, show_help, std::nullopt, "", false, true},
      {{"/?"}, usage_error, std::nullopt, "teamgen: unexpected argument '/?'", true, false},
      {{"--version"}, show_version},
      {{"--version", "--help"}, show_help},
      {{"--seed", "5", "--version"}, show_version},
      {{"--help", "--help"}, show_help},
      // The seed: decimal digits only, every 64-bit value, leading zeros allowed.
      {{"--seed", "0"}, run, 0},
      {{"--seed", "42"}, run, 42},
      {{"--seed=42"}, run, 42},
      {{"--seed", "007"}, run, 7},
      {{"--seed", "00000000000000000000000018446744073709551615"}, run, UINT64_MAX},
      {{"--seed", "18446744073709551615"}, run, UINT64_MAX},
      {{"--seed=18446744073709551615"}, run, UINT64_MAX},
      {{"--seed", "18446744073709551614"}, run, UINT64_MAX - 1},
      {{"--seed", "18446744073709551616"}, usage_error, std::nullopt, std::string(bad_seed)},
      {{"--seed", "18446744073709551620"}, usage_error, std::nullopt, std::string(bad_seed)},
      {{"--seed", "99999999999999999999"}, usage_error, std::nullopt, std::string(bad_seed)},
      {{"--seed=18446744073709551616"}, usage_error, std::nullopt, std::string(bad_seed)},
      {{"--seed", "-1"}, usage_error, std::nullopt, std::string(bad_seed)},
      {{"--seed", "+1"}, usage_error, std::nullopt, std::string(bad_seed)},
      {{"--seed", ""}, usage_error, std::nullopt, std::string(bad_seed)},
      {{"--seed="}, usage_error, std::nullopt, std::string(bad_seed)},
      {{"--seed"}, usage_error, std::nullopt, std::string(bad_seed)},
      {{"--seed", "12x"}, usage_error, std::nullopt, std::string(bad_seed)},
      {{"--seed", " 12"}, usage_error, std::nullopt, std::string(bad_seed)},
      {{"--seed", "12 "}, usage_error, std::nullopt, std::string(bad_seed)},
      {{"--seed", "1e3"}, usage_error, std::nullopt, std::string(bad_seed)},
      {{"--seed", "0x10"}, usage_error, std::nullopt, std::string(bad_seed)},
      {{"--seed", "--help"}, usage_error, std::nullopt, std::string(bad_seed)},
      {{"--seed", "1", "--seed", "1"},
       usage_error,
       std::nullopt,
       "teamgen: --seed given more than once"},
      {{"--seed=1", "--seed", "2"},
       usage_error,
       std::nullopt,
       "teamgen: --seed given more than once"},
      // Anything else, even beside a valid --help.
      {{"--bogus"}, usage_error, std::nullopt, "teamgen: unknown option '--bogus'"},
      {{"--help", "--bogus"}, usage_error, std::nullopt, "teamgen: unknown option '--bogus'"},
      {{"--seed5"}, usage_error, std::nullopt, "teamgen: unknown option '--seed5'"},
      {{"--help=yes"}, usage_error, std::nullopt, "teamgen: unknown option '--help=yes'"},
      {{"-H"}, usage_error, std::nullopt, "teamgen: unknown option '-H'"},
      {{"--"}, usage_error, std::nullopt, "teamgen: unknown option '--'"},
      {{"-"}, usage_error, std::nullopt, "teamgen: unexpected argument '-'"},
      {{""}, usage_error, std::nullopt, "teamgen: unexpected argument ''"},
      {{"names.txt"}, usage_error, std::nullopt, "teamgen: unexpected argument 'names.txt'"},
      {{"--seed", "3", "4"}, usage_error, std::nullopt, "teamgen: unexpected argument '4'"},
      {{"/h"}, usage_error, std::nullopt, "teamgen: unexpected argument '/h'"},
  };
  for (const parse_case& c : cases) {
    for (const bool slash_question : {false, true}) {
      // A row runs once for each platform it is set for. The two "/?" rows each switch one
      // platform off, because the same argument is help on one and an error on the other.
      if (!(slash_question ? c.windows : c.posix)) continue;
      SCOPED_TRACE(joined(c.arguments) + (slash_question ? " (Windows)" : " (POSIX)"));
      const command_line parsed = parse_command_line(c.arguments, slash_question);
      EXPECT_EQ(parsed.action, c.action);
      // This compares optionals, so a row without a seed demands that none is reported. That
      // covers more than bad seeds: "--seed 5 --version" must come back without the 5, and so must
      // "--seed 3 4", whose seed was good before the stray argument.
      EXPECT_EQ(parsed.seed, c.seed);
      EXPECT_EQ(parsed.error, c.error);
    }
  }
}

TEST(ParseCommandLine, AnswersAsOptionsAndTheCheck) {
  using enum command_action;
  // The shared end of the message for an incomplete set of answers. The option named before it is
  // the first one missing in the order listed here: with only --first-id given, three are missing
  // and --tag is named.
  const std::string together = "missing; --tag, --names, --teams and --first-id go together";
  // A row here has no seed to expect; the seed given together with answers is checked on its own
  // after the loop.
  struct answers_case {
    std::vector<std::string_view> arguments;
    command_action action;
    std::string error = {};
  };
  const answers_case cases[] = {
      {{"--tag", "GER", "--names", "n.txt", "--teams", "N_T=1", "--first-id", "-5"}, run_answers},
      {{"--first-id=-5", "--teams=", "--quiet", "--names=n.txt", "--tag=g,e", "--seed", "3"},
       run_answers},
      {{"--tag", "GER", "--names", "n.txt", "--teams", "N_T=1"},
       usage_error,
       "teamgen: --first-id: " + together},
      {{"--first-id", "1"}, usage_error, "teamgen: --tag: " + together},
      {{"--tag", "GER", "--tag", "ENG"}, usage_error, "teamgen: --tag: given more than once"},
      {{"--tag=GER", "--names", "n.txt", "--teams", "N_T=1", "--first-id"},
       usage_error,
       "teamgen: --first-id: needs a value"},
      {{"--quiet"},
       usage_error,
       "teamgen: --quiet: only with --tag, --names, --teams and --first-id"},
      {{"--seed", "1", "--quiet"},
       usage_error,
       "teamgen: --quiet: only with --tag, --names, --teams and --first-id"},
      {{"--tagGER"}, usage_error, "teamgen: unknown option '--tagGER'"},
      {{"--help", "--tag", "GER"}, show_help},
      // Every argument after --check is a team file.
      {{"--check", "a.csv", "--quiet", "-"}, check},
      // No file: those of the current folder.
      {{"--check"}, check},
      {{"--help", "--check"}, show_help},
      // Right after --check, --help and --version are still options.
      {{"--check", "--help"}, show_help},
      {{"--check", "-h", "a.csv"}, show_help},
      {{"--check", "--version"}, show_version},
      {{"--check", "--", "--help"}, check},
      {{"--check", "--quiet", "--help"}, check},
      {{"--seed", "1", "--check", "a.csv"},
       usage_error,
       "teamgen: --check: takes no other options"},
      {{"--tag", "G", "--check", "a.csv"}, usage_error, "teamgen: --check: takes no other options"},
      {{"--quiet", "--check"}, usage_error, "teamgen: --check: takes no other options"},
      {{"--quiet", "--check", "a.csv"}, usage_error, "teamgen: --check: takes no other options"},
  };
  for (const answers_case& c : cases) {
    SCOPED_TRACE(joined(c.arguments));
    const command_line parsed = parse_command_line(c.arguments, false);
    EXPECT_EQ(parsed.action, c.action);
    EXPECT_EQ(parsed.error, c.error);
  }
  // Shows how values are cut out. --names=n=1.txt splits at its first "=", leaving "n=1.txt".
  // --tag takes the next argument whatever it looks like, so its value is "--seed", and --seed=3
  // is then the first seed rather than a second one. The result owns its strings, so it may
  // outlive the temporary vector of views.
  const command_line given = parse_command_line(
      std::vector<std::string_view>{"--first-id=-5", "--teams=", "--quiet", "--names=n=1.txt",
                                    "--tag", "--seed", "--seed=3"},
      false);
  EXPECT_EQ(given.action, run_answers);
  EXPECT_EQ(given.tag, "--seed");
  EXPECT_EQ(given.names, "n=1.txt");
  // An empty value still counts as given: without --teams the action could not be run_answers.
  EXPECT_EQ(given.teams, "");
  EXPECT_EQ(given.first_id, "-5");
  EXPECT_TRUE(given.quiet);
  EXPECT_EQ(given.seed, 3u);
  // A list split into arguments, as PowerShell passes GER,ENG, goes on
  // with every argument that can only be an item of it.
  struct split_case {
    std::vector<std::string_view> arguments;
    std::string tag;
    std::string teams;
  };
  // The pieces are joined again with commas, and their case is kept. In the second row GER, eng
  // and "FRA,ITA" become "GER,eng,FRA,ITA": one argument may itself bring several items.
  const split_case splits[] = {
      {{"--tag", "GER", "ENG", "--teams", "N_T=2", "L_T=1"}, "GER,ENG", "N_T=2,L_T=1"},
      {{"--tag=GER", "eng", "FRA,ITA", "--teams=n_t=2", "L_T=1,COM=0"},
       "GER,eng,FRA,ITA",
       "n_t=2,L_T=1,COM=0"},
      {{"--tag", "GER,ENG", "--teams", "N_T=2,L_T=1"}, "GER,ENG", "N_T=2,L_T=1"},
      // Items the front door refuses stay in the list, to be refused there.
      {{"--teams", "N_T=2", "XYZ=1", "--tag", "GER", "ENG,ger"}, "GER,ENG,ger", "N_T=2,XYZ=1"},
  };
  for (const split_case& c : splits) {
    SCOPED_TRACE(joined(c.arguments));
    // The rows hold only the two lists, so the copy gets the other needed options; without them
    // each row would end as a usage error. As they come last, --names is also what ends a list
    // standing at the end of a row.
    std::vector<std::string_view> arguments = c.arguments;
    for (std::string_view rest : {"--names", "n.txt", "--first-id", "1"}) arguments.push_back(rest);
    const command_line parsed = parse_command_line(arguments, false);
    EXPECT_EQ(parsed.action, run_answers) << parsed.error;
    EXPECT_EQ(parsed.tag, c.tag);
    EXPECT_EQ(parsed.teams, c.teams);
  }
  // What can be no item of the list is no part of it, as before.
  for (const std::vector<std::string_view>& arguments :
       std::vector<std::vector<std::string_view>>{{"--tag", "GER", "names.txt"},
                                                  {"--tag", "GER", "N_T=1"},
                                                  {"--tag", "GER", "GERMANY"},
                                                  {"--tag", "GER", "ENG,"},
                                                  {"--teams", "N_T=1", "GER"},
                                                  {"--teams", "N_T=1", "=1"},
                                                  {"--names", "a.txt", "b.txt"}}) {
    SCOPED_TRACE(joined(arguments));
    const command_line parsed = parse_command_line(arguments, false);
    EXPECT_EQ(parsed.action, usage_error);
    // In each row the stray argument is the third, after an option and its value. Needed options
    // are missing as well, yet the message names the stray one, because arguments are read before
    // the rules of a use are applied.
    EXPECT_EQ(parsed.error, "teamgen: unexpected argument '" + std::string(arguments[2]) + "'");
  }
  // Once a file has followed --check, --help is a file name like any other, unlike --help directly
  // after --check.
  const command_line check_of =
      parse_command_line(std::vector<std::string_view>{"--check", "a.csv", "--help"}, false);
  EXPECT_EQ(check_of.action, check);
  // The parentheses around the expected vector keep the macro from taking the comma inside the
  // braces as the end of an argument.
  EXPECT_EQ(check_of.check_files, (std::vector<std::string>{"a.csv", "--help"}));
}

// Looks for fragments rather than the whole text, so the wording between them can change without
// touching this test. Changing an option's placeholder or the start of a status line does need a
// change here.
TEST(UsageText, NamesEveryOptionTheStatusesAndSlashQuestionOnlyOnWindows) {
  for (const bool slash_question : {false, true}) {
    SCOPED_TRACE(slash_question ? "Windows" : "POSIX");
    const std::string text = usage_text(slash_question);
    for (std::string_view part :
         {"Usage: teamgen [--seed N]\n", "teams_XXX.csv", "--seed N, --seed=N", "-h, --help",
          "--version", "--tag T", "--names FILE", "{TAG}", "--teams LIST", "--first-id N",
          "--quiet", "--check [FILE...]", "Exit status: 0 when", "1 when",
          "2 when the command line is wrong", "With --check: 0 when every file is clean"}) {
      EXPECT_NE(text.find(part), std::string::npos) << part;
    }
    // Tests both directions at once: "/?" must appear in the Windows text and must be absent from
    // the other.
    EXPECT_EQ(text.find("/?") != std::string::npos, slash_question);
    EXPECT_TRUE(text.ends_with(".\n"));
  }
}

// The prefix and the line end are asserted first, because the cut below relies on them: together
// they guarantee at least nine characters, so the subtraction cannot wrap.
TEST(VersionLine, IsTheProgramNameAndAThreePartVersion) {
  const std::string line = version_line();
  ASSERT_TRUE(line.starts_with("teamgen ")) << line;
  ASSERT_TRUE(line.ends_with("\n")) << line;
  // Eight characters are "teamgen " and the ninth is the line end: "teamgen 1.2.3\n" has 14, so
  // five are taken from position 8, giving "1.2.3".
  const std::string version = line.substr(8, line.size() - 9);
  int dots = 0;
  for (char c : version) {
    if (c == '.') {
      ++dots;
    } else {
      // Digits and dots are all that may appear, so a suffix such as "-rc1" fails here.
      EXPECT_TRUE(c >= '0' && c <= '9') << line;
    }
  }
  EXPECT_EQ(dots, 2) << line;
}

}  // namespace
}  // namespace teamgen
