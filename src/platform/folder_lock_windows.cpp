#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/failure.h"
#include "platform/folder_lock.h"
#include "platform/wildcards.h"
#include "platform/windows_calls.h"

namespace teamgen::platform {

namespace {

// What stops a run whose folder cannot be locked, naming it: the current
// folder by its full path.
std::string cannot_lock(const std::filesystem::path& folder) {
  const std::u8string written = folder.u8string();
  const std::string name =
      folder == "." ? current_folder_name() : std::string(written.begin(), written.end());
  return "cannot lock the folder " + in_quotes(name) + " against another run taking its IDs";
}

[[noreturn]] void refuse(const std::filesystem::path& folder, DWORD error) {
  throw failure(cannot_lock(folder) + ": " + system_text(error));
}

}  // namespace

// A named mutex whose name is the folder's identity, its volume's serial
// number and its file index (the same folder by any path, a mapped drive or
// a link), in the Global namespace so that runs in every session of the
// machine meet it. Windows locks no folder the way it locks a file's bytes,
// and a lock file would be a file left in the user's folder; the mutex is
// no file, and Windows lets it go (abandoned) when the program ends however
// it ends. Runs on other machines sharing the folder are not kept apart.
folder_lock::folder_lock(const std::filesystem::path& folder,
                         const std::function<void()>& waiting) {
  // Opened to be asked which folder it is, and closed again at once, so that
  // the folder itself is never held.
  const HANDLE opened = CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (opened == INVALID_HANDLE_VALUE) refuse(folder, GetLastError());
  BY_HANDLE_FILE_INFORMATION information{};
  const bool told = GetFileInformationByHandle(opened, &information) != 0;
  const DWORD told_error = GetLastError();
  CloseHandle(opened);
  if (!told) refuse(folder, told_error);
  char name[96];
  std::snprintf(name, sizeof name, "Global\\teamgen-ids-%08lx-%08lx%08lx",
                static_cast<unsigned long>(information.dwVolumeSerialNumber),
                static_cast<unsigned long>(information.nFileIndexHigh),
                static_cast<unsigned long>(information.nFileIndexLow));
  // ERROR_ACCESS_DENIED: another user's run made it and holds it.
  mutex_ = CreateMutexA(nullptr, FALSE, name);
  if (mutex_ == nullptr) refuse(folder, GetLastError());
  DWORD got = WaitForSingleObject(mutex_, 0);
  if (got == WAIT_TIMEOUT) {
    waiting();
    got = WaitForSingleObject(mutex_, INFINITE);
  }
  // WAIT_ABANDONED: the run that held it ended without letting it go, and
  // it is this run's now.
  if (got == WAIT_OBJECT_0 || got == WAIT_ABANDONED) return;
  const DWORD error = GetLastError();
  CloseHandle(mutex_);
  refuse(folder, error);
}

folder_lock::~folder_lock() {
  ReleaseMutex(mutex_);
  CloseHandle(mutex_);
}

}  // namespace teamgen::platform
