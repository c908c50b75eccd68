#pragma once

// Runs the built teamgen as a child process in a folder of its own, with a
// file as its standard input, and collects what it wrote.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "testing/scratch_folder.h"

namespace teamgen_e2e {

using teamgen::scratch_folder;

// Where standard output goes when it is not a file.
enum class stdout_pipe {
  none,    // a file (or stdout_path)
  read,    // a pipe that the test reads to its end; not bound by file_size_limit
  unread,  // a pipe whose reading end is closed before the program starts
};

struct run_options {
  std::string input{};                   // standard input's bytes
  std::vector<std::string> arguments{};  // the program's arguments, after its name
  // Run this build's own program (the Linux one), whatever TEAMGEN_EXE and
  // TEAMGEN_RUNNER say.
  bool this_build = false;
  bool close_stdin = false;   // start with standard input closed
  bool close_stdout = false;  // start with standard output closed
  // When set (and the test runs as root), the program runs as this user and
  // group, with no other groups.
  std::optional<unsigned> as_user{};
  std::optional<unsigned> as_group{};
  std::string stdout_path{};  // write standard output here instead (e.g. /dev/full)
  // Write standard error here instead, where a test can read it while the
  // program runs.
  std::string stderr_path{};
  stdout_pipe pipe = stdout_pipe::none;
  // With stdout_pipe::read, the test closes its end after this many bytes.
  std::size_t stdout_read_limit = static_cast<std::size_t>(-1);
  long file_size_limit = -1;  // RLIMIT_FSIZE for the child, in bytes; stderr is spared
  // Called about every 10 ms while the child runs, until it returns true;
  // the child is stopped during each call.
  std::function<bool()> while_running{};
  // Sent to the child once while_running has returned true (SIGINT, SIGKILL).
  int signal_after_watch = 0;
  // When set, standard input is a pipe: `input` is in it from the start, and
  // this is added, and the pipe closed, once while_running has returned
  // true, so that a test can act while the program awaits an answer.
  std::optional<std::string> held_input{};
  // When above zero, the child is killed once it has run this long.
  std::chrono::milliseconds time_limit{0};
};

struct run_result {
  int exit_status = -1;  // -1 when the child did not exit normally
  int signal = 0;
  bool timed_out = false;  // killed at the time limit
  std::string out;
  std::string err;
};

// Runs teamgen with `folder` as its current folder.
run_result run_teamgen(const scratch_folder& folder, const run_options& options);

// The file `name` in `folder` held open, sharing nothing, by a Windows
// program (TEAMGEN_HOLDER, run by TEAMGEN_RUNNER) for as long as this lives.
class file_held_by_windows_program {
 public:
  file_held_by_windows_program(const scratch_folder& folder, const std::string& name);
  ~file_held_by_windows_program();
  file_held_by_windows_program(const file_held_by_windows_program&) = delete;
  file_held_by_windows_program& operator=(const file_held_by_windows_program&) = delete;
  // False when the holder could not be started or could not take the file;
  // `why` says what it wrote.
  bool holding() const { return holding_; }
  const std::string& why() const { return said_; }

 private:
  int pid_ = -1;
  int to_holder_ = -1;
  bool holding_ = false;
  std::string said_;
};

// True when the program under test is the Windows build (a .exe, run by
// TEAMGEN_RUNNER such as Wine).
bool testing_windows_program();

// The file or folder at `path` (of this system) as the program under test
// names it, as UTF-8: a Windows program under Wine sees the root folder as the
// drive Z: and separates folders by backslashes (as Explorer passes a file
// dropped on the program); elsewhere `path` itself.
std::string program_path(const std::filesystem::path& path);

// `text` as the program under test writes it to its console: a Windows
// program's standard output and error are text streams, which end lines in CR LF.
std::string console_text(const std::string& text);

}  // namespace teamgen_e2e
