#pragma once

#include <filesystem>
#include <string>

// Runs of a program measured as whole processes by the small launcher
// (bench/launcher/launch.cpp), whose own pages stay far below the program's.
namespace teamgen_bench {

// What the launcher measured of one run.
struct launched_run {
  int exit_status = -1;  // -1 when the run could not be started or measured
  long peak_kb = 0;      // the child's peak resident memory
  double wall_s = 0;
  double user_s = 0;
  double system_s = 0;
};

// `program` (the program and its arguments, each quoted for the shell) run
// in `folder`, with `input` as its standard input.
launched_run launch(const std::filesystem::path& folder, const std::filesystem::path& input,
                    const std::string& program);

// The built teamgen with `arguments` after it, for launch().
std::string teamgen_command(const std::string& arguments = "");

}  // namespace teamgen_bench
