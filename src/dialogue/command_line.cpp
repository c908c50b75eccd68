#include "dialogue/command_line.h"

#include <array>
#include <cstddef>

#include "dialogue/rules.h"

#ifndef TEAMGEN_VERSION
#error "TEAMGEN_VERSION (the project's version) must be defined by the build"
#endif

namespace teamgen {

namespace {

constexpr std::string_view seed_option = "--seed";

command_line with_action(command_action action) {
  command_line command;
  command.action = action;
  return command;
}

command_line usage_error(std::string message) {
  command_line command = with_action(command_action::usage_error);
  command.error = std::move(message);
  return command;
}

}  // namespace

command_line parse_command_line(std::span<const std::string_view> arguments, bool slash_question) {
  bool help = false;
  bool version = false;
  std::optional<std::uint64_t> seed;
  command_line answers;
  // The answer options, in the order their absence is reported.
  const struct {
    std::string_view option;
    std::string* value;
  } answer_options[] = {{"--tag", &answers.tag},
                        {"--names", &answers.names},
                        {"--teams", &answers.teams},
                        {"--first-id", &answers.first_id}};
  std::array<bool, 4> given{};
  bool check = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    bool answer_option = false;
    for (std::size_t k = 0; k < given.size(); ++k) {
      const std::string_view option = answer_options[k].option;
      const bool with_equals = argument.size() > option.size() && argument.starts_with(option) &&
                               argument[option.size()] == '=';
      if (argument != option && !with_equals) continue;
      answer_option = true;
      if (given[k])
        return usage_error("teamgen: " + std::string(option) + ": given more than once");
      if (with_equals) {
        *answer_options[k].value = argument.substr(option.size() + 1);
      } else if (i + 1 < arguments.size()) {
        // Whatever follows is the value, also one that begins with "-" (--first-id -5).
        *answer_options[k].value = arguments[++i];
      } else {
        return usage_error("teamgen: " + std::string(option) + ": needs a value");
      }
      given[k] = true;
    }
    if (answer_option) continue;
    if (argument == "--help" || argument == "-h" || (slash_question && argument == "/?")) {
      help = true;
    } else if (argument == "--version") {
      version = true;
    } else if (argument == "--quiet") {
      answers.quiet = true;
    } else if (argument == "--check") {
      check = true;
      answers.check_files.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                 arguments.end());
      break;
    } else if (argument == seed_option || argument.starts_with("--seed=")) {
      if (seed) return usage_error("teamgen: --seed given more than once");
      std::string_view text;  // empty, and refused, when --seed ends the line
      if (argument != seed_option) {
        text = argument.substr(seed_option.size() + 1);
      } else if (i + 1 < arguments.size()) {
        text = arguments[++i];
      }
      const verdict<std::uint64_t> checked = check_seed(text);
      if (!checked.good()) return usage_error(console_message(checked.why));
      seed = checked.value;
    } else if (argument.size() > 1 && argument[0] == '-') {
      return usage_error("teamgen: unknown option '" + std::string(argument) + "'");
    } else {
      return usage_error("teamgen: unexpected argument '" + std::string(argument) + "'");
    }
  }
  if (help) return with_action(command_action::show_help);
  if (version) return with_action(command_action::show_version);
  const bool any_answer = given[0] || given[1] || given[2] || given[3];
  if (check) {
    if (any_answer || seed || answers.quiet) {
      return usage_error("teamgen: --check: takes no other options");
    }
    answers.action = command_action::check;
    return answers;
  }
  if (any_answer) {
    for (std::size_t k = 0; k < given.size(); ++k) {
      if (!given[k]) {
        return usage_error("teamgen: " + std::string(answer_options[k].option) +
                           ": missing; --tag, --names, --teams and --first-id go together");
      }
    }
    answers.action = command_action::run_answers;
    answers.seed = seed;
    return answers;
  }
  if (answers.quiet) {
    return usage_error("teamgen: --quiet: only with --tag, --names, --teams and --first-id");
  }
  command_line run = with_action(command_action::run);
  run.seed = seed;
  return run;
}

std::string usage_text(bool slash_question) {
  std::string text =
      "Usage: teamgen [--seed N]\n"
      "       teamgen --tag T[,T...] --names FILE --teams CODE=N[,...] --first-id N\n"
      "               [--seed N] [--quiet]\n"
      "       teamgen --check [FILE...]\n"
      "\n"
      "Generates research teams for a country of the game and writes them to\n"
      "teams_XXX.csv in the current folder, XXX being the country tag; an old\n"
      "file of that name is replaced. The program asks for the tag, a names file,\n"
      "how many teams of each category you want and the first team ID; the\n"
      "answers may also come from a file (teamgen < answers.txt), or as options.\n"
      "\n"
      "Options:\n"
      "  --seed N, --seed=N  take every random draw from one generator seeded\n"
      "                      with N, a whole number from 0 to 18446744073709551615,\n"
      "                      instead of from the clock, and without pauses: the\n"
      "                      same N, answers, names file and version write the\n"
      "                      same team file on Windows and on Linux\n"
      "  --tag T             the country tag, three characters; several as\n"
      "                      GER,ENG,FRA make one team file each, in that order,\n"
      "                      their IDs running on from one file to the next\n"
      "  --names FILE        the names file; {TAG} in it stands for each tag\n"
      "                      (names_{TAG}.txt), else every tag reads FILE\n"
      "  --teams LIST        how many teams of each category, as CODE=N separated\n"
      "                      by commas (N_T=5,L_T=3); codes in any case, each once,\n"
      "                      those not named get 0: N_T navy, A_T air, L_T land,\n"
      "                      COM computer/cryptography/radar, IND industry,\n"
      "                      ROC rocketry, NUK nuclear, L_D land doctrine,\n"
      "                      A_D air doctrine, N_D navy doctrine\n"
      "  --first-id N        the first team's ID\n"
      "  --quiet             write nothing to standard output\n"
      "                      The four answers go together and each is checked as\n"
      "                      the dialogue checks it; every tag's answers are\n"
      "                      checked before any file is written.\n"
      "  --check [FILE...]   check team files edited by hand: one line for each\n"
      "                      fault of a line the program could not have written,\n"
      "                      as FILE:LINE: what, then the number of faults, rows\n"
      "                      and files; IDs must differ across all the files; every\n"
      "                      argument after --check is a file (- standard input,\n"
      "                      -- ends the options); no file: every teams_*.csv here\n";
  text += slash_question ? "  -h, --help, /?      show this text\n"
                         : "  -h, --help          show this text\n";
  text +=
      "  --version           show the program's version\n"
      "\n"
      "Examples:\n"
      "  teamgen --tag GER,ENG --names names_{TAG}.txt --teams N_T=5,l_t=3 \\\n"
      "          --first-id 1000\n"
      "  teamgen --check teams_GER.csv teams_ENG.csv\n"
      "\n"
      "Exit status: 0 when the team file is written, 1 when the run stops on a\n"
      "failure (said on standard error), 2 when the command line is wrong, an\n"
      "option's value included. With --check: 0 when every file is clean, 1 when\n"
      "a fault was found, 2 when a file cannot be read or the command line is wrong.\n";
  return text;
}

std::string version_line() { return "teamgen " TEAMGEN_VERSION "\n"; }

}  // namespace teamgen
