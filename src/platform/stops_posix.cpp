// The stops a user or the system asks of a run (signals), and the writes
// they never cut, for Linux and other POSIX systems.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iterator>
#include <string>

#include "platform/platform.h"

namespace teamgen::platform {

namespace {

// Every signal whose default action ends the program and that a program may
// catch, but SIGPIPE and SIGXFSZ, which the program ignores so that the
// failed write says what happened.
constexpr int stop_signals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1,
                                SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};

}  // namespace

std::size_t write_uncut(std::FILE* file, const char* data, std::size_t size) {
  // A signal whose default action ends the program stops a write to a file
  // between two of its pages, and one to a pipe wherever it stands; held
  // back, it is delivered when the mask is restored, after the write.
  sigset_t ending{};
  sigemptyset(&ending);
  for (const int signal : stop_signals) sigaddset(&ending, signal);
  sigset_t before{};
  const bool held = pthread_sigmask(SIG_BLOCK, &ending, &before) == 0;
  const std::size_t written = std::fwrite(data, 1, size, file);
  const int reason = errno;
  if (held) pthread_sigmask(SIG_SETMASK, &before, nullptr);
  errno = reason;
  return written;
}

namespace {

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
    // stays ignored, and one that already has a handler (a profiler's
    // SIGPROF, a fuzzer's SIGALRM, in a program that embeds the run) stays
    // that handler's: only a signal that would end the program is watched.
    if (before_watch[i].sa_handler != SIG_DFL) continue;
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
    case SIGUSR1:
      return "SIGUSR1";
    case SIGUSR2:
      return "SIGUSR2";
    case SIGALRM:
      return "SIGALRM";
    case SIGVTALRM:
      return "SIGVTALRM";
    case SIGPROF:
      return "SIGPROF";
    case SIGXCPU:
      return "SIGXCPU";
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
