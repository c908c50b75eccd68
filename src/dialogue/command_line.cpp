#include "dialogue/command_line.h"

#include "dialogue/rules.h"

#ifndef TEAMGEN_VERSION
#error "TEAMGEN_VERSION (the project's version) must be defined by the build"
#endif

namespace teamgen {

namespace {

constexpr std::string_view seed_option = "--seed";

command_line usage_error(std::string message) {
  return {.action = command_action::usage_error, .seed = std::nullopt, .error = std::move(message)};
}

}  // namespace

command_line parse_command_line(std::span<const std::string_view> arguments, bool slash_question) {
  bool help = false;
  bool version = false;
  std::optional<std::uint64_t> seed;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "--help" || argument == "-h" || (slash_question && argument == "/?")) {
      help = true;
    } else if (argument == "--version") {
      version = true;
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
  if (help) return {.action = command_action::show_help, .seed = std::nullopt, .error = {}};
  if (version) return {.action = command_action::show_version, .seed = std::nullopt, .error = {}};
  return {.action = command_action::run, .seed = seed, .error = {}};
}

std::string usage_text(bool slash_question) {
  std::string text =
      "Usage: teamgen [--seed N]\n"
      "\n"
      "Generates research teams for a country of the game and writes them to\n"
      "teams_XXX.csv in the current folder, XXX being the country tag; an old\n"
      "file of that name is replaced. The program asks for the tag, a names file,\n"
      "how many teams of each category you want and the first team ID; the\n"
      "answers may also come from a file (teamgen < answers.txt).\n"
      "\n"
      "Options:\n"
      "  --seed N, --seed=N  take every random draw from one generator seeded\n"
      "                      with N, a whole number from 0 to 18446744073709551615,\n"
      "                      instead of from the clock, and without pauses: the\n"
      "                      same N, answers, names file and version write the\n"
      "                      same team file on Windows and on Linux\n";
  text += slash_question ? "  -h, --help, /?      show this text\n"
                         : "  -h, --help          show this text\n";
  text +=
      "  --version           show the program's version\n"
      "\n"
      "Exit status: 0 when the team file is written, 1 when the run stops on a\n"
      "failure (said on standard error), 2 when the command line is wrong.\n";
  return text;
}

std::string version_line() { return "teamgen " TEAMGEN_VERSION "\n"; }

}  // namespace teamgen
