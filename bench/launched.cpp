/*
 * Runs a program through the launcher in a shell command, reads the five figures it prints from a
 * pipe, and returns them; teamgen_command builds the quoted program text that launch expects.
 */
#include "launched.h"

#include <cstdio>

namespace teamgen_bench {

launched_run launch(const std::filesystem::path& folder, const std::filesystem::path& input,
                    const std::string& program) {
  const std::string command = std::string("'") + TEAMGEN_LAUNCH + "' '" + folder.string() + "' '" +
                              input.string() + "' " + program;
  launched_run run;
  std::FILE* out = ::popen(command.c_str(), "r");
  if (out == nullptr) return run;
  if (std::fscanf(out, "%d %ld %lf %lf %lf", &run.exit_status, &run.peak_kb, &run.wall_s,
                  &run.user_s, &run.system_s) != 5) {
    // A partial read may already have stored a status of 0, so it is set back to the value that
    // callers take as failure.
    run.exit_status = -1;
  }
  ::pclose(out);
  return run;
}

std::string teamgen_command(const std::string& arguments) {
  std::string command(1, '\'');
  command += TEAMGEN_EXE;
  command += '\'';
  if (!arguments.empty()) (command += ' ') += arguments;
  return command;
}

}  // namespace teamgen_bench
