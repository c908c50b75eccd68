#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace teamgen {

// Windows programs also take "/?" for their help; elsewhere it is a path.
#ifdef _WIN32
inline constexpr bool slash_question_is_help = true;
#else
inline constexpr bool slash_question_is_help = false;
#endif

// What the command line asks the program to do.
enum class command_action {
  run,           // the dialogue and the team file
  run_answers,   // the team files of the answers given as options, without the dialogue
  check,         // check the team files named in `check_files`
  show_help,     // usage_text() on standard output
  show_version,  // version_line() on standard output
  usage_error,   // `error`, then try_help_line, on standard error; status 2
};

// Every option the command line takes, each declared once in
// src/dialogue/options.json, from which the build makes this enum
// (`option_id`, and `option_count`), option_table(), use_table(), the help
// text, the manual page, the Windows README.txt and README.md's Options block.
#include "option_ids.inc"

struct command_line {
  command_action action = command_action::run;
  // With `run`: the seed of a reproducible run, whose draws all come from
  // seeded_draws(*seed) without pauses; without one, every draw reads the clock.
  std::optional<std::uint64_t> seed;
  // With `usage_error`: the one line that says what is wrong.
  std::string error;
  // Every option given, once each, in the order first given.
  std::vector<option_id> given;
  // With `run_answers`: the option values, as given (checked by the run).
  std::string tag;
  std::string names;
  std::string teams;
  std::string first_id;
  bool quiet = false;    // no progress and no closing message on standard output
  bool summary = false;  // each tag's summary on standard output after the run
  // With `check`: the team files, in the order given.
  std::vector<std::string> check_files;
};

// What an option takes: nothing; one value, the next argument or the text
// after "=" (--seed N, --seed=N); or every argument after it (--check FILE...).
enum class option_takes { none, one, rest };

// The list an option's value is, whose items may also come as arguments of
// their own after it (PowerShell passes GER,ENG as GER ENG): tags, or CODE=N.
enum class option_list { none, tag, count };

// What an option changes on standard output with the answers as options.
enum class option_output {
  none,
  no_progress,  // no line end, dots or closing message
  summary,      // each tag's summary after the run
};

struct option_declaration {
  option_id id;
  std::string_view name;          // "--seed"
  std::string_view short_name;    // "-h", or empty
  std::string_view windows_name;  // "/?", a further name where slash_question holds, or empty
  std::string_view value;         // the value's placeholder in the help ("N"), or empty
  option_takes takes;
  option_list list;
  option_output standard_output;
  std::string_view help_entry;          // its lines in the help text
  std::string_view windows_help_entry;  // the same where slash_question holds
};

// One use of the program and the options that go with it.
struct use_declaration {
  command_action action;
  std::span<const option_id> needs;     // all of them together
  std::span<const option_id> may_take;  // besides those
  bool wins;   // chosen whatever else is given (--help, --version), the first such winning
  bool alone;  // refused with any option but its own (--check)
};

// One exit status of one use: "run" (the dialogue, the answers as options,
// --help, --version) or "check" (--check). `help` is what follows "N when"
// in the help text.
struct exit_status_declaration {
  std::string_view of;
  int status;
  std::string_view help;
};

// Every option, in the order the help lists them, every use, in the order
// the help's Usage lines show them, and every exit status.
std::span<const option_declaration> option_table();
std::span<const use_declaration> use_table();
std::span<const exit_status_declaration> exit_status_table();

// The program's exit status after a usage error.
inline constexpr int usage_error_status = 2;

inline constexpr std::string_view try_help_line = "Try 'teamgen --help' for more information.";

// Reads the arguments that follow the program's name, in three steps:
// - each argument in turn: an option of option_table() (--opt VALUE or
//   --opt=VALUE where it takes one value, whatever follows being the value;
//   every later argument where it takes the rest, but for the options of a
//   `wins` use right after it: --check --help), none that takes a value
//   given twice; --seed's value is checked here (decimal digits only, 0 to
//   2^64-1), the others' by the run;
// - the use of use_table() they make: the first `wins` use given; else one
//   whose needed options are given (an `alone` use first); else the one that
//   needs none;
// - the use's rules: an `alone` use takes no other option, every needed
//   option goes with the others, and an option it does not take is refused.
// The first argument or rule broken makes a usage_error.
command_line parse_command_line(std::span<const std::string_view> arguments,
                                bool slash_question = slash_question_is_help);

// The help text: what the program does, where the team file goes, the
// options and the exit statuses. Ends in a line end.
std::string usage_text(bool slash_question = slash_question_is_help);

// "teamgen X.Y.Z" and a line end: the version the program was built as.
std::string version_line();

}  // namespace teamgen
