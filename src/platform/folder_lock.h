#pragma once

#include <filesystem>
#include <functional>
#include <string>

// A folder's lock against other runs that take IDs from its team files: a
// run that continues after the highest ID there holds it from the search
// until its files are in place, so that two such runs never take the same
// IDs. It creates no file in the folder, and the system lets it go when the
// program ends, however it ends.
namespace teamgen::platform {

class folder_lock {
 public:
  // Takes the lock of `folder`. When another run holds it, calls `waiting`
  // once and then waits for it. Throws `failure` when the folder cannot be
  // locked.
  folder_lock(const std::filesystem::path& folder, const std::function<void()>& waiting);
  ~folder_lock();
  folder_lock(const folder_lock&) = delete;
  folder_lock& operator=(const folder_lock&) = delete;

 private:
#ifdef _WIN32
  void* mutex_ = nullptr;
#else
  int folder_ = -1;
#endif
};

// What stops a run whose `folder` cannot be locked, naming it (the current
// folder by its full path); the system's reason follows it.
std::string cannot_lock_text(const std::filesystem::path& folder);

#ifdef _WIN32
// The name of the mutex that stands for the lock of `folder` on Windows.
// Throws `failure` when the folder cannot be told.
std::string ids_mutex_name(const std::filesystem::path& folder);
#endif

}  // namespace teamgen::platform
