// The clock and the pause of the random draw, typed file names, the opening
// of files, and the console window, for Linux and other POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#ifdef __linux__
#include <sys/prctl.h>  // Linux only: the timer slack
#endif
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <iterator>
#include <string>

#include "platform/platform.h"
#include "platform/sleep_planner.h"
#include "platform/text_streams.h"
#include "platform/unicode.h"

namespace teamgen::platform {

namespace {

using steady = std::chrono::steady_clock;

// How the pause shares its time between a sleep and a wait on the steady
// clock. With the timer slack at 1 ns, a sleep on this kind of machine wakes
// 10-55 us late (median ~25 us, 99th percentile ~55 us), and a virtual
// machine now and then wakes it a millisecond or more late, which no margin
// can cover. The sleep keeps four mean deviations beyond the mean lateness
// clear of the deadline (a margin of 45-65 us), so the wait on the clock is
// some 20-35 us of a 500 us pause (the draws' CPU stays near 5 % of their
// wall time) and the pause nearly always ends within a microsecond of its
// deadline. A sleep of less than 50 us is not worth its wake-up.
constexpr sleep_planner::tuning timer_tuning{std::chrono::microseconds{50}, 4.0, 512};

// The kernel lets a sleep end up to the thread's timer slack (50 us by
// default) late so that wake-ups can be grouped. A slack of 1 ns asks for the
// wake-up at the time given. The slack belongs to the thread, so each thread
// that pauses sets it once. If the call fails the pause only lasts longer.
// Linux only: other POSIX systems have no timer slack to lower.
void lower_timer_slack_once() {
#ifdef __linux__
  thread_local const bool lowered = prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
  static_cast<void>(lowered);
#endif
}

// Sleeps until the steady clock reads `until` or later (or a little earlier if
// a signal cuts the sleep short and the caller goes on to wait the rest).
void sleep_until(std::chrono::nanoseconds until) {
  // steady_clock is CLOCK_MONOTONIC on Linux, so its readings are this clock's.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(until);
  timespec wake_at{};
  wake_at.tv_sec = static_cast<time_t>(seconds.count());
  wake_at.tv_nsec = static_cast<long>((until - seconds).count());
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake_at, nullptr) == EINTR) {
  }
}

}  // namespace

std::uint64_t wall_clock_microseconds() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(since_epoch).count());
}

std::chrono::nanoseconds steady_now() { return steady::now().time_since_epoch(); }

void pause_until(std::chrono::nanoseconds deadline) {
  if (steady_now() >= deadline) return;
  lower_timer_slack_once();
  thread_local sleep_planner planner(timer_tuning);
  const auto sleep = planner.sleep_for(deadline - steady_now());
  if (sleep > std::chrono::nanoseconds::zero()) {
    const auto wake_at = steady_now() + sleep;
    sleep_until(wake_at);
    planner.woke_late_by(steady_now() - wake_at);
  }
  while (steady_now() < deadline) {
  }
}

std::vector<std::string> command_line_arguments(int argc, char* argv[]) {
  return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

std::optional<std::filesystem::path> path_of_typed_name(std::string_view typed) {
  return std::filesystem::path(typed);
}

bool is_whole_text(std::string_view typed) { return is_utf8(typed); }

std::istream& standard_input() {
  static decoded_input_buffer buffer(
      [](char* bytes, std::size_t size) -> std::size_t {
        for (;;) {
          const ssize_t got = ::read(STDIN_FILENO, bytes, size);
          if (got >= 0) return static_cast<std::size_t>(got);
          // A closed or unreadable standard input ends the input.
          if (errno != EINTR) return 0;
        }
      },
      input_rules{});
  static std::istream in(&buffer);
  return in;
}

std::ostream& standard_output() { return std::cout; }

std::ostream& standard_error() { return std::cerr; }

namespace {

// Closes `fd` and returns null, keeping the errno of the step that failed.
std::FILE* give_up(int fd) {
  const int reason = errno;
  ::close(fd);
  errno = reason;
  return nullptr;
}

file_identity identity_from(const struct stat& info) {
  return file_identity{
      static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
      static_cast<std::uint64_t>(info.st_size),
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

}  // namespace

std::FILE* open_for_reading(const std::filesystem::path& path, open_refusal& refusal,
                            std::optional<file_identity>* identity, bool* read_once) {
  refusal = open_refusal::other;
  // Without O_NONBLOCK, opening a named pipe waits for a writer; O_NOCTTY
  // keeps a terminal from becoming the program's controlling one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // A socket cannot be opened, nor a device whose driver is missing.
    if (errno == ENXIO) refusal = open_refusal::not_regular;
    return nullptr;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) return give_up(fd);
  const bool once = !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode) && read_once != nullptr;
  if (!S_ISREG(info.st_mode) && !once) {
    // A folder opens for reading here, but its first read would fail.
    refusal = S_ISDIR(info.st_mode) ? open_refusal::folder : open_refusal::not_regular;
    ::close(fd);
    return nullptr;
  }
  if (read_once != nullptr) *read_once = once;
  if (identity != nullptr) *identity = identity_from(info);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return give_up(fd);
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) return give_up(fd);
  refusal = open_refusal::none;
  return file;
}

std::FILE* standard_input_bytes() { return stdin; }

bool is_regular_file(std::FILE* file) {
  struct stat info {};
  return ::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode);
}

bool output_reader_gone(int errno_value) { return errno_value == EPIPE; }

std::vector<std::string> file_names_in(const std::filesystem::path& folder, bool folders) {
  std::vector<std::string> names;
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return names;
  const int at = ::dirfd(listing);
  while (const dirent* entry = ::readdir(listing)) {
    struct stat info {};
    // What a link leads to counts, as opening the name would find it.
    const std::string_view name = entry->d_name;
    if (::fstatat(at, entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode) == folders &&
        name != "." && name != "..") {
      names.emplace_back(entry->d_name);
    }
  }
  ::closedir(listing);
  return names;
}

std::optional<file_identity> identity_of(std::FILE* file, bool /*with_volume*/) {
  struct stat info {};
  if (::fstat(::fileno(file), &info) != 0) return std::nullopt;
  return identity_from(info);
}

std::optional<file_identity> refreshed_identity(std::FILE* file, const file_identity&) {
  return identity_of(file);
}

std::optional<file_identity> look_at(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return identity_from(info);
}

bool seek_to(std::FILE* file, std::uint64_t offset) {
  return ::fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

namespace {

// Takes a POSIX record lock (fcntl) of the whole of `fd`, rather than flock:
// it is the lock POSIX defines, and network file systems carry it between
// machines. Closing any descriptor of the file gives it up, so the program
// opens each held file once. False when another process holds a lock of it; a
// file system that keeps no locks (ENOLCK, EINVAL and the like) leaves the
// file unheld rather than the run undone.
bool lock_whole(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;  // l_start and l_len 0: the whole file, however long
  return ::fcntl(fd, F_SETLK, &lock) == 0 || (errno != EACCES && errno != EAGAIN);
}

}  // namespace

std::FILE* create_part_file(const std::filesystem::path& path, hold_refusal& refusal) {
  refusal = hold_refusal::other;
  // A run that put its file in place between this run's opening and its
  // lock leaves this run holding the new team file under another name: the
  // name is looked at again, and the opening made afresh. Each round is
  // another run's whole replacement, so a few are plenty.
  for (int round = 0; round < 100; ++round) {
    // Not truncated on opening: a file that another run holds is left as it is.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    if (!lock_whole(fd)) {
      refusal = hold_refusal::another_run;
      ::close(fd);
      return nullptr;
    }
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) != 0) return give_up(fd);
    if (::stat(path.c_str(), &named) != 0 || named.st_dev != held.st_dev ||
        named.st_ino != held.st_ino) {
      ::close(fd);
      continue;
    }
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) return give_up(fd);
    refusal = hold_refusal::none;
    return file;
  }
  refusal = hold_refusal::another_run;
  return nullptr;
}

bool hold_old_file(const std::filesystem::path& path, old_file_hold& hold, hold_refusal& refusal) {
  refusal = hold_refusal::none;
  hold.handle = -1;
  // Opened for writing, as the team file was before it was written beside:
  // a file the user may not write (read-only), or cannot, is refused as then.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    refusal = hold_refusal::other;
    return false;
  }
  if (!lock_whole(fd)) {
    ::close(fd);
    refusal = hold_refusal::in_use;
    return false;
  }
  hold.handle = fd;
  return true;
}

void let_go(old_file_hold& hold) {
  if (hold.held()) ::close(static_cast<int>(hold.handle));
  hold.handle = -1;
}

std::optional<file_identity> identity_of(const old_file_hold& hold) {
  struct stat info {};
  if (!hold.held() || ::fstat(static_cast<int>(hold.handle), &info) != 0) return std::nullopt;
  return identity_from(info);
}

bool copy_permissions(const old_file_hold& from, std::FILE* file) {
  struct stat info {};
  if (!from.held()) return true;
  if (::fstat(static_cast<int>(from.handle), &info) != 0) return false;
  return ::fchmod(::fileno(file), info.st_mode & 07777) == 0;
}

bool sync_to_disk(std::FILE* file) {
  return std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
}

bool replace_file(std::FILE*&, const std::filesystem::path& part,
                  const std::filesystem::path& target, old_file_hold& old, bool& in_use) {
  in_use = false;
  // rename() puts the new file under the name in one step: a process that
  // opens the name meets the old file or the new one, never neither. The old
  // file's lock goes with its last descriptor, after the step.
  const bool replaced = ::rename(part.c_str(), target.c_str()) == 0;
  const int reason = errno;
  if (replaced) let_go(old);
  errno = reason;
  return replaced;
}

bool sync_folder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // A file system that cannot sync a folder (EINVAL) keeps its entries its own way.
  const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
  const int reason = errno;
  ::close(fd);
  errno = reason;
  return synced;
}

bool remove_file(const std::filesystem::path& path) { return ::unlink(path.c_str()) == 0; }

bool remove_open_file(std::FILE* file, const std::filesystem::path& path) {
  // Unlinked under the lock: a run that opened the file meanwhile finds its
  // name gone once it holds it, and starts over.
  const bool removed = ::unlink(path.c_str()) == 0;
  std::fclose(file);
  return removed;
}

std::optional<file_identity> identity_of_created(const std::filesystem::path& path, bool& created) {
  created = false;
  int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    created = true;
  } else if (errno == EEXIST) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  }
  if (fd < 0) return std::nullopt;
  struct stat info {};
  const bool told = ::fstat(fd, &info) == 0;
  const int reason = errno;
  ::close(fd);
  errno = reason;
  if (!told) return std::nullopt;
  return identity_from(info);
}

std::filesystem::path link_target(const std::filesystem::path& path) {
  std::filesystem::path at = path;
  std::error_code error;
  // The kernel's own bound on links followed in one name.
  for (int links = 0; links < 40 && std::filesystem::is_symlink(at, error); ++links) {
    const std::filesystem::path to = std::filesystem::read_symlink(at, error);
    if (error) break;
    at = to.is_absolute() ? to : at.parent_path() / to;
  }
  return at;
}

bool cut_back(std::FILE* file, std::uint64_t size) {
  return ::ftruncate(::fileno(file), static_cast<off_t>(size)) == 0;
}

std::size_t write_uncut(std::FILE* file, const char* data, std::size_t size) {
  // A signal whose default action ends the program stops a write to a file
  // between two of its pages, and one to a pipe wherever it stands; held
  // back, it is delivered when the mask is restored, after the write.
  sigset_t ending{};
  sigemptyset(&ending);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, signal);
  sigset_t before{};
  const bool held = pthread_sigmask(SIG_BLOCK, &ending, &before) == 0;
  const std::size_t written = std::fwrite(data, 1, size, file);
  const int reason = errno;
  if (held) pthread_sigmask(SIG_SETMASK, &before, nullptr);
  errno = reason;
  return written;
}

namespace {

constexpr int stop_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The first stop signal that came during the watch.
volatile sig_atomic_t stop_signal = 0;

extern "C" void note_stop(int signal) {
  if (stop_signal == 0) stop_signal = signal;
}

struct sigaction before_watch[std::size(stop_signals)];

}  // namespace

stop_watch::stop_watch() {
  stop_signal = 0;
  for (std::size_t i = 0; i < std::size(stop_signals); ++i) {
    struct sigaction noting {};
    noting.sa_handler = note_stop;
    sigemptyset(&noting.sa_mask);
    // Interrupted calls go on: the run stops at its next row, not with a
    // failed write.
    noting.sa_flags = SA_RESTART;
    sigaction(stop_signals[i], nullptr, &before_watch[i]);
    // A signal ignored when the program started (nohup, a background job)
    // stays ignored.
    if (before_watch[i].sa_handler == SIG_IGN) continue;
    sigaction(stop_signals[i], &noting, nullptr);
  }
}

stop_watch::~stop_watch() {
  for (std::size_t i = 0; i < std::size(stop_signals); ++i) {
    sigaction(stop_signals[i], &before_watch[i], nullptr);
  }
}

int stop_requested() { return stop_signal; }

std::string stop_name(int stop) {
  switch (stop) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    case SIGQUIT:
      return "SIGQUIT";
    default:
      return "signal " + std::to_string(stop);
  }
}

void end_as_stopped(int stop) {
  std::fflush(nullptr);
  ::signal(stop, SIG_DFL);
  sigset_t only{};
  sigemptyset(&only);
  sigaddset(&only, stop);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(stop);
  ::_exit(128 + stop);  // only if the signal did not end the program
}

}  // namespace teamgen::platform

namespace teamgen::platform {

// A terminal outlives the programs started in it: there is no count of the
// processes it serves, and no window closes with the program.
console_attachment current_console() {
  return {.input_is_console = isatty(STDIN_FILENO) == 1,
          .output_is_console = isatty(STDOUT_FILENO) == 1,
          .processes = 0};
}

void wait_for_enter() {
  tcflush(STDIN_FILENO, TCIFLUSH);
  char c = 0;
  ssize_t got = 0;
  while ((got = read(STDIN_FILENO, &c, 1)) > 0 || (got < 0 && errno == EINTR)) {
    if (got > 0 && c == '\n') return;
  }
}

}  // namespace teamgen::platform
