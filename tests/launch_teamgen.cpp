/*
 * Starts the program under test with fork and execv, its standard streams redirected to files or
 * pipes, and turns how it ended and what it wrote into a run_result. Pipe ends, input bytes and
 * argument strings are prepared before the fork; the child rewires its descriptors, applies limits
 * and user, and becomes the program. The parent meanwhile feeds held input, drains pipes on
 * threads and polls or waits until the child is reaped. A second launcher keeps a holder program
 * alive for an object's lifetime, over a pair of pipes. Both build their command line from the
 * same environment variables, as do the helpers that adapt paths and expected text.
 */
#include "launch_teamgen.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "testing/text.h"

namespace teamgen_e2e {

namespace {

// Atomic, so that runs started from several threads still get different numbers and thus different
// stream folders.
std::atomic<int> run_number{0};

// The program under test: TEAMGEN_EXE overrides the one this build made, and
// TEAMGEN_RUNNER, when set, is a program that runs it (such as an emulator).
std::vector<std::string> command(bool this_build = false) {
  if (this_build) return {TEAMGEN_EXE};
  std::vector<std::string> argv;
  if (const char* runner = std::getenv("TEAMGEN_RUNNER"); runner != nullptr && *runner != '\0') {
    argv.emplace_back(runner);
  }
  const char* exe = std::getenv("TEAMGEN_EXE");
  // A variable that is set but empty counts as unset. The program is the last element, after the
  // runner if there is one; other code here relies on that place.
  argv.emplace_back(exe != nullptr && *exe != '\0' ? exe : TEAMGEN_EXE);
  return argv;
}

}  // namespace

bool testing_windows_program() {
  // back() is the program, not its runner. The answer is worked out at the first call and kept, so
  // a later change of TEAMGEN_EXE does not alter it.
  static const bool windows = command().back().ends_with(".exe");
  return windows;
}

std::string program_path(const std::filesystem::path& path) {
  const std::string whole = std::filesystem::absolute(path).string();
  if (!testing_windows_program()) return whole;
  std::string windows = "Z:";
  // For example, /tmp/a b/names.txt becomes Z:\tmp\a b\names.txt.
  for (const char c : whole) windows += c == '/' ? '\\' : c;
  return windows;
}

std::string console_text(const std::string& text) {
  if (!testing_windows_program()) return text;
  std::string converted;
  for (char c : text) {
    // Expects text with bare LF: "a\n" becomes "a\r\n", while a CR LF already there would become
    // CR CR LF.
    if (c == '\n') converted += '\r';
    converted += c;
  }
  return converted;
}

run_result run_teamgen(const scratch_folder& folder, const run_options& options) {
  // The child's standard streams live beside its folder, not in it.
  // One of their own for every run, so that runs in one folder may overlap.
  const std::filesystem::path io = folder.path().string() + "-io" + std::to_string(run_number++);
  std::filesystem::create_directories(io);
  const std::string in_path = (io / "stdin").string();
  const std::string out_path =
      options.stdout_path.empty() ? (io / "stdout").string() : options.stdout_path;
  // The temporary stream closes at the end of this statement, so the whole input is on disk before
  // the child opens it.
  std::ofstream(in_path, std::ios::binary) << options.input;

  std::vector<std::string> args = command(options.this_build);
  args.insert(args.end(), options.arguments.begin(), options.arguments.end());
  // Under a file-size limit standard error goes through a pipe, so that the
  // limit cannot swallow the diagnostic.
  const bool err_piped = options.file_size_limit >= 0;
  const std::string err_path =
      options.stderr_path.empty() ? (io / "stderr").string() : options.stderr_path;
  int err_pipe[2] = {-1, -1};
  int out_pipe[2] = {-1, -1};
  if ((err_piped && ::pipe(err_pipe) != 0) ||
      (options.pipe != stdout_pipe::none && ::pipe(out_pipe) != 0)) {
    throw std::runtime_error("pipe failed");
  }
  int in_pipe[2] = {-1, -1};
  if (options.held_input) {
    if (::pipe(in_pipe) != 0) throw std::runtime_error("pipe failed");
    // A program that stopped reading must not end the test with SIGPIPE.
    ::signal(SIGPIPE, SIG_IGN);
  }
  // A pipe may take fewer bytes than offered, so the rest is offered again from `at`. Any failure
  // but an interrupted call ends the writing quietly, as when the child has closed its input.
  const auto write_input = [&](const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
      const ssize_t put = ::write(in_pipe[1], bytes.data() + at, bytes.size() - at);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) break;
      at += static_cast<std::size_t>(put);
    }
  };
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    // The child leaves through _exit, so it neither flushes stream buffers copied from the test
    // nor runs the test's exit handlers. Status 126 means the folder could not be entered, 125 the
    // user could not be changed, 127 the program could not be started.
    if (::chdir(folder.path().c_str()) != 0) ::_exit(126);
    if (options.close_stdin) {
      ::close(0);
    } else if (in_pipe[0] >= 0) {
      ::dup2(in_pipe[0], 0);
      ::close(in_pipe[0]);
      ::close(in_pipe[1]);
    } else {
      int in = ::open(in_path.c_str(), O_RDONLY);
      ::dup2(in, 0);
      ::close(in);
    }
    // A writer to a pipe nobody reads must meet the default action of SIGPIPE,
    // whatever the test runner does with the signal.
    ::signal(SIGPIPE, SIG_DFL);
    if (options.close_stdout) {
      ::close(1);
    } else if (out_pipe[1] >= 0) {
      ::dup2(out_pipe[1], 1);
      ::close(out_pipe[0]);
      ::close(out_pipe[1]);
    } else {
      // Opened after the chdir, so a relative stdout_path counts from the run's folder, and before
      // the change of user, so that user needs no rights to this path.
      int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(out, 1);
      ::close(out);
    }
    if (err_piped) {
      ::dup2(err_pipe[1], 2);
      ::close(err_pipe[0]);
      ::close(err_pipe[1]);
    } else {
      int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(err, 2);
      ::close(err);
    }
    if (options.file_size_limit >= 0) {
      rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                   static_cast<rlim_t>(options.file_size_limit)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.as_user) {
      // The user is changed last: once root is given up, the process may no longer set its groups.
      // Without as_group, the user's number serves as the group's too.
      if (::setgroups(0, nullptr) != 0 ||
          ::setgid(options.as_group.value_or(*options.as_user)) != 0 ||
          ::setuid(*options.as_user) != 0) {
        ::_exit(125);
      }
    }
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }

  if (in_pipe[0] >= 0) {
    ::close(in_pipe[0]);
    write_input(options.input);
  }
  const auto hand_over_held_input = [&] {
    if (in_pipe[1] < 0) return;
    write_input(*options.held_input);
    ::close(in_pipe[1]);
    // Marks the end as closed, so the clean-up after the loop does not close that number again.
    in_pipe[1] = -1;
  };
  run_result result;
  // Reading on a thread keeps the child from blocking on a full pipe while the parent waits for
  // it. With a limit of 5000, the reads ask for at most 4096 and then 904 bytes, after which the
  // end is closed and the child's further writes meet a broken pipe.
  auto read_all = [](int from, std::string& into, std::size_t limit) {
    return std::thread([from, &into, limit] {
      char block[4096];
      while (into.size() < limit) {
        const ssize_t got = ::read(from, block, std::min(sizeof block, limit - into.size()));
        if (got == 0 || (got < 0 && errno != EINTR)) break;
        if (got > 0) into.append(block, static_cast<std::size_t>(got));
      }
      ::close(from);
    });
  };
  std::thread err_reader;
  if (err_piped) {
    ::close(err_pipe[1]);
    // The parent's copy of the writing end had to be closed first, or this reader would never see
    // the end of the pipe.
    err_reader = read_all(err_pipe[0], result.err, static_cast<std::size_t>(-1));
  }
  std::thread out_reader;
  if (options.pipe != stdout_pipe::none) {
    ::close(out_pipe[1]);
    if (options.pipe == stdout_pipe::read) {
      out_reader = read_all(out_pipe[0], result.out, options.stdout_read_limit);
    } else {
      ::close(out_pipe[0]);
    }
  }

  int status = 0;
  bool watching = static_cast<bool>(options.while_running);
  const auto deadline = std::chrono::steady_clock::now() + options.time_limit;
  bool timing = options.time_limit.count() > 0;
  for (;;) {
    // Blocks when there is nothing to watch or time; otherwise it returns at once and the loop
    // comes round about every 10 ms.
    pid_t done = ::waitpid(child, &status, watching || timing ? WNOHANG : 0);
    if (done == child) break;
    if (done < 0 && errno != EINTR) {
      ::kill(child, SIGKILL);
      // Reported after the joins below, because destroying a thread that is still joinable would
      // end the whole test program.
      status = -1;
      break;
    }
    if (watching) {
      // The child is stopped while the test looks and changes its files, so
      // that a change made in several steps (a file removed, then a folder
      // made in its place) reaches it as one.
      ::kill(child, SIGSTOP);
      // WUNTRACED makes this return once the stop has taken effect, so while_running never looks
      // at a child that is still moving.
      done = ::waitpid(child, &status, WUNTRACED);
      if (done == child && !WIFSTOPPED(status)) break;  // it ended first
      if (options.while_running()) {
        watching = false;
        hand_over_held_input();
        // Delivered once the child goes on.
        if (options.signal_after_watch != 0) ::kill(child, options.signal_after_watch);
      }
      ::kill(child, SIGCONT);
    }
    if (timing && std::chrono::steady_clock::now() >= deadline) {
      ::kill(child, SIGKILL);
      result.timed_out = true;
      // The kill is sent once; the next rounds just reap the child.
      timing = false;
    }
    if (watching || timing) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Still open when the child ended before while_running returned true.
  if (in_pipe[1] >= 0) ::close(in_pipe[1]);
  if (err_reader.joinable()) err_reader.join();
  if (out_reader.joinable()) out_reader.join();
  if (status == -1) throw std::runtime_error("waitpid failed");

  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  using teamgen::file_bytes;
  // With stdout_path set, `out` stays empty and the caller reads that file itself; standard error
  // is read back even from stderr_path.
  if (options.pipe == stdout_pipe::none && options.stdout_path.empty())
    result.out = file_bytes(out_path);
  if (!err_piped) result.err = file_bytes(err_path);
  std::filesystem::remove_all(io);
  return result;
}

file_held_by_windows_program::file_held_by_windows_program(const scratch_folder& folder,
                                                           const std::string& name) {
  const char* holder = std::getenv("TEAMGEN_HOLDER");
  if (holder == nullptr || *holder == '\0') {
    said_ = "TEAMGEN_HOLDER names no holder program";
    return;
  }
  std::vector<std::string> args = command();
  // Puts the holder in the program's place and keeps the runner before it.
  args.back() = holder;
  args.push_back(name);
  int in[2];
  int out[2];
  if (::pipe(in) != 0) throw std::runtime_error("pipe failed");
  if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    if (::chdir(folder.path().c_str()) != 0) ::_exit(126);
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(out[1], 2);
    // The holder must not keep a copy of in[1]: its own input would then never end, and the
    // destructor would wait for ever.
    for (const int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  pid_ = child;
  to_holder_ = in[1];
  // Its first line: "held", or why not.
  char c = 0;
  ssize_t got = 0;
  // Waits for the holder's answer, so the file's state is settled when the constructor returns.
  // Dropping CR lets "held\r\n" compare equal to "held"; if the output ends early, what was read
  // so far becomes the reason.
  while ((got = ::read(out[0], &c, 1)) > 0 || (got < 0 && errno == EINTR)) {
    if (got > 0 && c == '\n') break;
    if (got > 0 && c != '\r') said_ += c;
  }
  ::close(out[0]);
  holding_ = said_ == "held";
}

file_held_by_windows_program::~file_held_by_windows_program() {
  // No holder was started, so there is no pipe to close and no child to wait for.
  if (pid_ < 0) return;
  ::close(to_holder_);  // its input ends: it lets go and ends
  int status = 0;
  // Waiting for the holder's end means the file has been let go by the time the object is gone.
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace teamgen_e2e
