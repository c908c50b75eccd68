#include <windows.h>
// After windows.h, which it needs.
#include <sddl.h>

#include <cstdio>
#include <string>

#include "platform/failure.h"
#include "platform/folder_lock.h"
#include "platform/windows_calls.h"

namespace teamgen::platform {

namespace {

[[noreturn]] void refuse(const std::filesystem::path& folder, DWORD error) {
  throw failure(cannot_lock_text(folder) + ": " + system_text(error));
}

}  // namespace

// The mutex's name: the folder's identity, its volume's serial number and
// its file index (the same folder by any path, a mapped drive or a link), in
// the Global namespace so that runs in every session of the machine meet it.
std::string ids_mutex_name(const std::filesystem::path& folder) {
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
  return name;
}

namespace {

// What every run needs of the mutex: to wait for it and own it
// (SYNCHRONIZE), and to let it go (ReleaseMutex needs MUTEX_MODIFY_STATE).
constexpr DWORD mutex_use = SYNCHRONIZE | MUTEX_MODIFY_STATE;

// Made with no security descriptor, a named mutex takes the default DACL of
// its maker's token, which grants access to that user, SYSTEM and the
// administrators alone; another user's run then fails to open it ("Access is
// denied", as Microsoft's CreateMutex documentation says of a caller with
// limited access rights). So it is made with a DACL that lets everyone of
// the machine (Everyone, WD) wait for it and let it go, and nothing more:
// no one else can change its security or take it over.
HANDLE made_or_opened_mutex(const std::string& name) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(
          "D:(A;;0x00100001;;;WD)", SDDL_REVISION_1, &descriptor, nullptr)) {
    return nullptr;
  }
  SECURITY_ATTRIBUTES attributes{
      .nLength = sizeof attributes, .lpSecurityDescriptor = descriptor, .bInheritHandle = FALSE};
  // CreateMutexEx, unlike CreateMutex, asks for no more than it needs when
  // the mutex is there already (CreateMutex asks for MUTEX_ALL_ACCESS, which
  // the DACL grants no other user).
  HANDLE mutex = CreateMutexExA(&attributes, name.c_str(), 0, mutex_use);
  const DWORD error = GetLastError();
  LocalFree(descriptor);
  if (mutex == nullptr && error == ERROR_ACCESS_DENIED) {
    // Made by another user's run without this DACL: waiting for it is all
    // it allows. The run that owns it then cannot release it, but Windows
    // lets it go (abandoned) when the run's thread ends, as the program does
    // once its files are in place.
    return OpenMutexA(SYNCHRONIZE, FALSE, name.c_str());
  }
  SetLastError(error);
  return mutex;
}

}  // namespace

// A named mutex (ids_mutex_name). Windows locks no folder the way it locks
// a file's bytes, and a lock file would be a file left in the user's folder;
// the mutex is no file, and Windows lets it go (abandoned) when the program
// ends however it ends. Runs on other machines sharing the folder are not
// kept apart.
folder_lock::folder_lock(const std::filesystem::path& folder,
                         const std::function<void()>& waiting) {
  mutex_ = made_or_opened_mutex(ids_mutex_name(folder));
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
