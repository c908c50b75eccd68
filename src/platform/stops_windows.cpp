// The stops a user or the system asks of a run (the console's events), and
// the writes they never cut, for Windows.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which they need.

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "platform/windows_calls.h"

namespace teamgen::platform {

namespace {

// The console's Ctrl+C, Ctrl+Break and close events run the process's
// handlers on a thread of their own, the last one added first, until one
// returns TRUE; the default handler, last of all, calls ExitProcess
// (Microsoft, SetConsoleCtrlHandler and HandlerRoutine), which ends the other
// threads wherever they are. Outside a stop_watch this handler takes the lock
// that each write_uncut() holds, and keeps it, so that the process ends
// between two writes, never within one. During a watch it notes the event
// for the run to stop on and returns TRUE, so that the program goes on to
// stop by itself. A Ctrl+C or Ctrl+Break then ends nothing more; but after a
// close, logoff or shutdown event the system ends the process once the
// handler returns (Microsoft, "CTRL+CLOSE Signal": "Return TRUE. In this
// case, no other handler functions are called and the process terminates"),
// and ends it anyway some 5 seconds after the event (HandlerRoutine,
// Remarks, and the console's close time-out), so the handler waits there
// until the run has stopped and said so, for at most 4 seconds.
CRITICAL_SECTION writing;
std::atomic<int> stop_event{0};  // the event plus one, 0 while none came
std::atomic<bool> watching{false};
HANDLE stopped = nullptr;  // set once the run has stopped after an event

BOOL WINAPI on_console_event(DWORD event) {
  if (!watching.load()) {
    EnterCriticalSection(&writing);
    return FALSE;  // on to the default handler, which ends the process
  }
  int none = 0;
  stop_event.compare_exchange_strong(none, static_cast<int>(event) + 1);
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    WaitForSingleObject(stopped, 4000);
  }
  return TRUE;
}

void watch_console_events_once() {
  static const bool handling = [] {
    InitializeCriticalSection(&writing);
    stopped = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return SetConsoleCtrlHandler(on_console_event, TRUE) != 0;
  }();
  static_cast<void>(handling);
}

}  // namespace

std::size_t write_uncut(std::FILE* file, const char* data, std::size_t size) {
  watch_console_events_once();
  EnterCriticalSection(&writing);
  // Through the system's own call, so that a failed write says the system's
  // reason (a full disk as ERROR_DISK_FULL), not the C runtime's EINVAL after
  // a short write. The file is unbuffered: nothing waits in the C runtime.
  const HANDLE handle = handle_of(file);
  std::size_t written = 0;
  int reason = 0;
  while (written < size) {
    DWORD put = 0;
    const auto piece = static_cast<DWORD>(std::min<std::size_t>(size - written, 1u << 30));
    if (!WriteFile(handle, data + written, piece, &put, nullptr)) {
      reason = errno_of(GetLastError());
      break;
    }
    if (put == 0) {
      reason = ENOSPC;
      break;
    }
    written += put;
  }
  LeaveCriticalSection(&writing);
  if (written < size) errno = reason;
  return written;
}

stop_watch::stop_watch() {
  watch_console_events_once();
  stop_event.store(0);
  watching.store(true);
}

stop_watch::~stop_watch() { watching.store(false); }

int stop_requested() { return stop_event.load(std::memory_order_relaxed); }

std::string stop_name(int stop) {
  switch (stop - 1) {
    case CTRL_C_EVENT:
      return "Ctrl+C";
    case CTRL_BREAK_EVENT:
      return "Ctrl+Break";
    case CTRL_CLOSE_EVENT:
      return "closing the console window";
    case CTRL_LOGOFF_EVENT:
      return "the user logging off";
    case CTRL_SHUTDOWN_EVENT:
      return "the system shutting down";
    default:
      return "console event " + std::to_string(stop - 1);
  }
}

void end_as_stopped(int) {
  std::fflush(nullptr);
  // Not the status the default handler gives a Ctrl+C (0xC000013A), which
  // is negative as a batch file's errorlevel, so that `if errorlevel 1` would
  // take a stopped run for a finished one: 130, as a POSIX shell gives a
  // program ended by SIGINT, for every console stop.
  constexpr UINT stopped_status = 130;
  if (stopped != nullptr) SetEvent(stopped);
  ExitProcess(stopped_status);
}

}  // namespace teamgen::platform
