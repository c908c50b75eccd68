#include "dialogue/command_line.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "intake/intake.h"
#include "intake/rules.h"
#include "platform/failure.h"

#ifndef TEAMGEN_VERSION
#error "TEAMGEN_VERSION (the project's version) must be defined by the build"
#endif

namespace teamgen {

namespace {

// declared_options, declared_exit_statuses, declared_uses, help_usage_lines
// and help_exit_status_lines, made by the build from src/dialogue/options.json.
#include "option_table.inc"

constexpr std::size_t index_of(option_id id) { return static_cast<std::size_t>(id); }

constexpr bool declares_every_option_once() {
  for (std::size_t id = 0; id < option_count; ++id) {
    int declarations = 0;
    for (const option_declaration& option : declared_options) {
      if (index_of(option.id) == id) ++declarations;
    }
    if (declarations != 1) return false;
  }
  return std::size(declared_options) == option_count;
}
static_assert(declares_every_option_once(), "options.json declares every option_id once");

// The use that needs no option, chosen when no other is: there is one.
constexpr bool has_one_plain_use() {
  int plain = 0;
  for (const use_declaration& use : declared_uses) {
    if (use.needs.empty()) ++plain;
  }
  return plain == 1;
}
static_assert(has_one_plain_use(), "options.json has one use that needs no option");

// Under the assertion above the search finds every enumerator. In a constant expression, reaching
// the throw would stop the build.
constexpr const option_declaration& declared(option_id id) {
  for (const option_declaration& option : declared_options) {
    if (option.id == id) return option;
  }
  throw "an option_id that options.json does not declare";
}

std::string name_of(option_id id) { return std::string(declared(id).name); }

bool holds(std::span<const option_id> ids, option_id id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// "--tag, --names, --teams and --first-id"
std::string names_together(std::span<const option_id> ids) {
  std::string together;
  for (std::size_t k = 0; k < ids.size(); ++k) {
    together += (k == 0 ? "" : k + 1 == ids.size() ? " and " : ", ");
    together += name_of(ids[k]);
  }
  return together;
}

// The option an argument names, and the value that follows its "=" (--seed=N).
struct named_option {
  const option_declaration* option = nullptr;
  std::optional<std::string_view> inline_value;
};

// A null option in the result means that no entry matches. The inline value is a view into the
// argument, so it lives no longer than the argument's text.
named_option option_named(std::string_view argument, bool slash_question) {
  for (const option_declaration& option : declared_options) {
    if (argument == option.name || (!option.short_name.empty() && argument == option.short_name) ||
        (slash_question && !option.windows_name.empty() && argument == option.windows_name)) {
      return {&option, std::nullopt};
    }
    // Only an option with one value may carry "=", so "--help=yes" matches nothing. For
    // "--seed=42" the name has 6 characters, character 6 is "=", and the value starts at 7;
    // "--seed5" fails at character 6. "--seed=" gives an empty value, which is not the same as
    // none.
    if (option.takes == option_takes::one && argument.size() > option.name.size() &&
        argument.starts_with(option.name) && argument[option.name.size()] == '=') {
      return {&option, argument.substr(option.name.size() + 1)};
    }
  }
  return {};
}

// What the arguments give, before it is known which use they make.
struct given_options {
  std::array<bool, option_count> present{};
  std::array<std::string, option_count> value{};  // of each option that takes one
  std::vector<std::string> rest;                  // after the option that takes the rest
  std::vector<option_id> order;                   // each option once, as first given
  bool has(option_id id) const { return present[index_of(id)]; }
};

// ---- step 1: each argument in turn ----

// Whether `id` makes a use that wins over any other (--help, --version).
bool wins(option_id id) {
  return std::any_of(std::begin(declared_uses), std::end(declared_uses),
                     [&](const use_declaration& use) { return use.wins && holds(use.needs, id); });
}

// An argument as a usage error quotes it: between single quotes, its bytes
// shown as every quoted value's are (shown_text), so none reaches the
// terminal raw.
std::string quoted_argument(std::string_view argument) {
  std::string quoted(1, '\'');
  quoted += shown_text(argument);
  quoted += '\'';
  return quoted;
}

std::string not_an_option(std::string_view argument) {
  if (argument.size() > 1 && argument[0] == '-') {
    return "teamgen: unknown option " + quoted_argument(argument);
  }
  return "teamgen: unexpected argument " + quoted_argument(argument);
}

std::string given_twice(const option_declaration& option) {
  // --seed's words have always been these; scripts may look for them.
  if (option.id == option_id::seed) return "teamgen: --seed given more than once";
  return "teamgen: " + std::string(option.name) + ": given more than once";
}

// Whether `argument` can only be items of a list of `kind`, and so goes on
// with it: none begins with "-", and each of its comma-separated items is a
// tag the front door takes, or a CODE=N. Any other argument is not the
// list's, as before.
bool is_list_item(option_list kind, std::string_view argument) {
  if (argument.empty() || argument.front() == '-') return false;
  for (;;) {
    const std::size_t comma = argument.find(',');
    const std::string_view item = argument.substr(0, comma);
    switch (kind) {
      case option_list::none:
        return false;
      case option_list::tag:
        if (!accept_tag(item, front_end::command_line).good()) return false;
        break;
      case option_list::count:
        if (item.empty() || item.front() == '=' || item.find('=') == std::string_view::npos) {
          return false;
        }
        break;
    }
    if (comma == std::string_view::npos) return true;
    argument.remove_prefix(comma + 1);
  }
}

// The words that refuse `value` (absent when the command line ends after the
// option) at once, or none: --seed's value is checked as it is read, the
// others' by the run.
std::optional<std::string> refused_value(const option_declaration& option,
                                         std::optional<std::string_view> value) {
  if (option.id == option_id::seed) {
    const verdict<std::uint64_t> checked = check_seed(value.value_or(""));
    if (!checked.good()) return refusal_words(checked.why, front_end::command_line);
    return std::nullopt;
  }
  if (!value) return "teamgen: " + std::string(option.name) + ": needs a value";
  return std::nullopt;
}

// Reads every argument into `given`; returns the words of the first one
// refused.
std::optional<std::string> read_arguments(std::span<const std::string_view> arguments,
                                          bool slash_question, given_options& given) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const named_option named = option_named(arguments[i], slash_question);
    if (named.option == nullptr) return not_an_option(arguments[i]);
    const option_declaration& option = *named.option;
    const std::size_t k = index_of(option.id);
    if (given.present[k]) {
      if (option.takes != option_takes::none) return given_twice(option);
    } else {
      given.present[k] = true;
      given.order.push_back(option.id);
    }
    switch (option.takes) {
      case option_takes::none:
        break;
      case option_takes::rest: {
        // Right after it, an option of a use that wins is still an option
        // (--check --help); from the first other argument on, all are values.
        std::size_t from = i + 1;
        for (; from < arguments.size(); ++from) {
          const named_option next = option_named(arguments[from], slash_question);
          if (next.option == nullptr || next.inline_value || !wins(next.option->id)) break;
          if (!given.has(next.option->id)) given.order.push_back(next.option->id);
          given.present[index_of(next.option->id)] = true;
        }
        given.rest.assign(arguments.begin() + static_cast<std::ptrdiff_t>(from), arguments.end());
        i = arguments.size();
        break;
      }
      case option_takes::one: {
        // Whatever follows is the value, also one that begins with "-" (--first-id -5).
        std::optional<std::string_view> value = named.inline_value;
        if (!value && i + 1 < arguments.size()) value = arguments[++i];
        if (std::optional<std::string> refused = refused_value(option, value)) return refused;
        given.value[k] = std::string(value.value_or(""));
        // A list split into arguments (PowerShell passes GER,ENG as GER ENG)
        // goes on with every argument that can only be an item of it.
        while (option.list != option_list::none && i + 1 < arguments.size() &&
               is_list_item(option.list, arguments[i + 1])) {
          given.value[k] += ',';
          given.value[k] += arguments[++i];
        }
        break;
      }
    }
  }
  return std::nullopt;
}

// ---- step 2: the use they make ----

bool any_given(const given_options& given, std::span<const option_id> ids) {
  return std::any_of(ids.begin(), ids.end(), [&](option_id id) { return given.has(id); });
}

const use_declaration& use_of(const given_options& given) {
  for (const use_declaration& use : declared_uses) {
    if (use.wins && any_given(given, use.needs)) return use;
  }
  for (const use_declaration& use : declared_uses) {
    if (use.alone && any_given(given, use.needs)) return use;
  }
  for (const use_declaration& use : declared_uses) {
    if (any_given(given, use.needs)) return use;
  }
  const use_declaration* plain = declared_uses;
  while (!plain->needs.empty()) ++plain;
  return *plain;
}

// ---- step 3: the use's rules ----

// The words for `id`, given with a use that does not take it: the uses it
// goes with ("only with --tag, --names, --teams and --first-id"), or else
// the options of `use` it does not go with.
std::string not_taken(option_id id, const use_declaration& use) {
  std::string with;
  for (const use_declaration& other : declared_uses) {
    if (other.needs.empty() || !holds(other.may_take, id)) continue;
    with += (with.empty() ? "" : " or ") + names_together(other.needs);
  }
  if (with.empty()) return "teamgen: " + name_of(id) + ": not with " + names_together(use.needs);
  return "teamgen: " + name_of(id) + ": only with " + with;
}

std::optional<std::string> broken_rule(const use_declaration& use, const given_options& given) {
  if (use.wins) return std::nullopt;
  const auto taken = [&](option_id id) { return holds(use.needs, id) || holds(use.may_take, id); };
  if (use.alone) {
    for (const option_id id : given.order) {
      if (!taken(id)) return "teamgen: " + name_of(use.needs.front()) + ": takes no other options";
    }
  }
  for (const option_id id : use.needs) {
    if (!given.has(id)) {
      return "teamgen: " + name_of(id) + ": missing; " + names_together(use.needs) + " go together";
    }
  }
  for (const option_id id : given.order) {
    if (!taken(id)) return not_taken(id, use);
  }
  return std::nullopt;
}

// ---- then: the command ----

command_line command_of(const use_declaration& use, given_options& given) {
  command_line command;
  command.action = use.action;
  command.given = given.order;
  if (use.wins) return command;
  for (const option_id id : given.order) {
    std::string& value = given.value[index_of(id)];
    switch (id) {
      case option_id::seed:
        command.seed = check_seed(value).value;
        break;
      case option_id::tag:
        command.tag = std::move(value);
        break;
      case option_id::names:
        command.names = std::move(value);
        break;
      case option_id::teams:
        command.teams = std::move(value);
        break;
      case option_id::first_id:
        command.first_id = std::move(value);
        break;
      case option_id::quiet:
        command.quiet = true;
        break;
      case option_id::summary:
        command.summary = true;
        break;
      case option_id::check:
        command.check_files = std::move(given.rest);
        break;
      case option_id::help:
      case option_id::version:
        break;
    }
  }
  return command;
}

command_line usage_error(std::string message) {
  command_line command;
  command.action = command_action::usage_error;
  command.error = std::move(message);
  return command;
}

}  // namespace

std::span<const option_declaration> option_table() { return declared_options; }

std::span<const use_declaration> use_table() { return declared_uses; }

std::span<const exit_status_declaration> exit_status_table() { return declared_exit_statuses; }

command_line parse_command_line(std::span<const std::string_view> arguments, bool slash_question) {
  given_options given;
  if (std::optional<std::string> refused = read_arguments(arguments, slash_question, given)) {
    return usage_error(std::move(*refused));
  }
  const use_declaration& use = use_of(given);
  if (std::optional<std::string> broken = broken_rule(use, given)) {
    return usage_error(std::move(*broken));
  }
  return command_of(use, given);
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

// The literals are joined at compile time, so TEAMGEN_VERSION has to be a quoted string.
std::string version_line() { return "teamgen " TEAMGEN_VERSION "\n"; }

}  // namespace teamgen
