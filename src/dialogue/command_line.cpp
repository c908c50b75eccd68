#include "dialogue/command_line.h"

#include <array>
#include <cstddef>
#include <iterator>

#include "intake/intake.h"
#include "intake/rules.h"
#include "platform/failure.h"

#ifndef TEAMGEN_VERSION
#error "TEAMGEN_VERSION (the project's version) must be defined by the build"
#endif

namespace teamgen {

namespace {

// declared_options, declared_exit_statuses, help_usage_lines and
// help_exit_status_lines, made by the build from src/dialogue/options.json.
#include "option_table.inc"

constexpr bool declares_every_option_once() {
  for (int id = 0; id <= static_cast<int>(option_id::version); ++id) {
    int declarations = 0;
    for (const option_declaration& option : declared_options) {
      if (option.id == static_cast<option_id>(id)) ++declarations;
    }
    if (declarations != 1) return false;
  }
  return std::size(declared_options) == static_cast<std::size_t>(option_id::version) + 1;
}
static_assert(declares_every_option_once(), "options.json declares every option_id once");

constexpr const option_declaration& declared(option_id id) {
  for (const option_declaration& option : declared_options) {
    if (option.id == id) return option;
  }
  throw "an option_id that options.json does not declare";
}

// The option an argument names, and the value that follows its "=" (--seed=N).
struct named_option {
  const option_declaration* option = nullptr;
  std::optional<std::string_view> inline_value;
};

named_option option_named(std::string_view argument, bool slash_question) {
  for (const option_declaration& option : declared_options) {
    if (argument == option.name || (!option.short_name.empty() && argument == option.short_name) ||
        (slash_question && !option.windows_name.empty() && argument == option.windows_name)) {
      return {&option, std::nullopt};
    }
    if (option.takes == option_takes::one && argument.size() > option.name.size() &&
        argument.starts_with(option.name) && argument[option.name.size()] == '=') {
      return {&option, argument.substr(option.name.size() + 1)};
    }
  }
  return {};
}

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

std::span<const option_declaration> option_table() { return declared_options; }

std::span<const exit_status_declaration> exit_status_table() { return declared_exit_statuses; }

command_line parse_command_line(std::span<const std::string_view> arguments, bool slash_question) {
  bool help = false;
  bool version = false;
  std::optional<std::uint64_t> seed;
  command_line answers;
  // The answer options, in the order their absence is reported.
  const struct {
    option_id id;
    std::string* value;
  } answer_options[] = {{option_id::tag, &answers.tag},
                        {option_id::names, &answers.names},
                        {option_id::teams, &answers.teams},
                        {option_id::first_id, &answers.first_id}};
  std::array<bool, std::size(answer_options)> given{};
  // "--tag, --names, --teams and --first-id"
  std::string together;
  for (std::size_t k = 0; k < given.size(); ++k) {
    together += (k == 0 ? "" : k + 1 == given.size() ? " and " : ", ");
    together += declared(answer_options[k].id).name;
  }
  bool check = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    const named_option named = option_named(argument, slash_question);
    if (named.option == nullptr) {
      if (argument.size() > 1 && argument[0] == '-') {
        return usage_error("teamgen: unknown option '" + shown_text(argument) + "'");
      }
      return usage_error("teamgen: unexpected argument '" + shown_text(argument) + "'");
    }
    const option_declaration& option = *named.option;
    const bool value_follows = !named.inline_value && i + 1 < arguments.size();
    switch (option.id) {
      case option_id::tag:
      case option_id::names:
      case option_id::teams:
      case option_id::first_id: {
        std::size_t k = 0;
        while (answer_options[k].id != option.id) ++k;
        if (given[k])
          return usage_error("teamgen: " + std::string(option.name) + ": given more than once");
        if (named.inline_value) {
          *answer_options[k].value = *named.inline_value;
        } else if (value_follows) {
          // Whatever follows is the value, also one that begins with "-" (--first-id -5).
          *answer_options[k].value = arguments[++i];
        } else {
          return usage_error("teamgen: " + std::string(option.name) + ": needs a value");
        }
        given[k] = true;
        break;
      }
      case option_id::help:
        help = true;
        break;
      case option_id::version:
        version = true;
        break;
      case option_id::quiet:
        answers.quiet = true;
        break;
      case option_id::check:
        check = true;
        answers.check_files.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                   arguments.end());
        i = arguments.size();
        break;
      case option_id::seed: {
        if (seed) return usage_error("teamgen: --seed given more than once");
        // Empty, and refused, when --seed ends the line.
        const std::string_view text = named.inline_value ? *named.inline_value
                                      : value_follows    ? arguments[++i]
                                                         : "";
        const verdict<std::uint64_t> checked = check_seed(text);
        if (!checked.good())
          return usage_error(refusal_words(checked.why, front_end::command_line));
        seed = checked.value;
        break;
      }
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
        return usage_error("teamgen: " + std::string(declared(answer_options[k].id).name) +
                           ": missing; " + together + " go together");
      }
    }
    answers.action = command_action::run_answers;
    answers.seed = seed;
    return answers;
  }
  if (answers.quiet) {
    return usage_error("teamgen: --quiet: only with " + together);
  }
  command_line run = with_action(command_action::run);
  run.seed = seed;
  return run;
}

std::string usage_text(bool slash_question) {
  std::string text(help_usage_lines);
  text +=
      "\n"
      "Generates research teams for a country of the game and writes them to\n"
      "teams_XXX.csv in the current folder, XXX being the country tag; an old\n"
      "file of that name is replaced. The program asks for the tag, a names file,\n"
      "how many teams of each category you want and the first team ID; the\n"
      "answers may also come from a file (teamgen < answers.txt), or as options.\n"
      "The four answers as options go together and each is checked as the\n"
      "dialogue checks it; every tag's answers are checked before any file is\n"
      "written.\n"
      "\n"
      "Options:\n";
  for (const option_declaration& option : declared_options) {
    text += slash_question ? option.windows_help_entry : option.help_entry;
  }
  text += "\nExamples:\n";
  // A Windows console or batch file takes no "\" at a line's end.
  text +=
      slash_question
          ? "  teamgen --tag GER,ENG --names names_{TAG}.txt --teams N_T=5,l_t=3 --first-id 1000\n"
          : "  teamgen --tag GER,ENG --names names_{TAG}.txt --teams N_T=5,l_t=3 \\\n"
            "          --first-id 1000\n";
  text +=
      "  teamgen --check teams_GER.csv teams_ENG.csv\n"
      "\n";
  text += help_exit_status_lines;
  return text;
}

std::string version_line() { return "teamgen " TEAMGEN_VERSION "\n"; }

}  // namespace teamgen
