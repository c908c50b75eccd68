#pragma once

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

struct command_line {
  command_action action = command_action::run;
  // With `run`: the seed of a reproducible run, whose draws all come from
  // seeded_draws(*seed) without pauses; without one, every draw reads the clock.
  std::optional<std::uint64_t> seed;
  // With `usage_error`: the one line that says what is wrong.
  std::string error;
  // With `run_answers`: the option values, as given (checked by the run).
  std::string tag;
  std::string names;
  std::string teams;
  std::string first_id;
  bool quiet = false;  // nothing on standard output
  // With `check`: the team files, in the order given.
  std::vector<std::string> check_files;
};

// Every option the command line takes, each declared once in
// src/dialogue/options.json, from which the build makes option_table(), the
// help text, the manual page and the Windows README.txt.
enum class option_id { seed, tag, names, teams, first_id, quiet, check, help, version };

// What an option takes: nothing; one value, the next argument or the text
// after "=" (--seed N, --seed=N); or every argument after it (--check FILE...).
enum class option_takes { none, one, rest };

struct option_declaration {
  option_id id;
  std::string_view name;          // "--seed"
  std::string_view short_name;    // "-h", or empty
  std::string_view windows_name;  // "/?", a further name where slash_question holds, or empty
  std::string_view value;         // the value's placeholder in the help ("N"), or empty
  option_takes takes;
  std::string_view help_entry;          // its lines in the help text
  std::string_view windows_help_entry;  // the same where slash_question holds
};

// One exit status of one use: "run" (the dialogue, the answers as options,
// --help, --version) or "check" (--check). `help` is what follows "N when"
// in the help text.
struct exit_status_declaration {
  std::string_view of;
  int status;
  std::string_view help;
};

// Every option, in the order the help lists them, and every exit status.
std::span<const option_declaration> option_table();
std::span<const exit_status_declaration> exit_status_table();

// The program's exit status after a usage error.
inline constexpr int usage_error_status = 2;

inline constexpr std::string_view try_help_line = "Try 'teamgen --help' for more information.";

// Reads the arguments that follow the program's name:
//   --seed N, --seed=N   N: decimal digits only (no sign or blank), 0 to 2^64-1
//   --tag T, --names F, --teams LIST, --first-id N (each also as --opt=value),
//   --quiet              the answers as options: all four together, each once,
//                        --quiet only with them; the values are not checked here
//   --check [FILE...]    every argument after it is a team file (none: those of
//                        the current folder);
//                        with no option but --help and --version
//   -h, --help           (and "/?" where slash_question is true)
//   --version
// Every argument must be one of these and --seed may be given once; the first
// argument that breaks this makes a usage_error. Otherwise help wins over
// version, and version over a run or a check.
command_line parse_command_line(std::span<const std::string_view> arguments,
                                bool slash_question = slash_question_is_help);

// The help text: what the program does, where the team file goes, the
// options and the exit statuses. Ends in a line end.
std::string usage_text(bool slash_question = slash_question_is_help);

// "teamgen X.Y.Z" and a line end: the version the program was built as.
std::string version_line();

}  // namespace teamgen
