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
