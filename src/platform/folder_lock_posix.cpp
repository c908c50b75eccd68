#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/failure.h"
#include "platform/folder_lock.h"

namespace teamgen::platform {

// flock() on the folder itself, opened for reading: no file is made in the
// user's folder, and the lock goes with the open folder, so the system drops
// it when the program ends however it ends. (A lock of fcntl() would need the
// folder open for writing, which a folder cannot be, and would be lost when
// any other open of the folder in this program closed.)
folder_lock::folder_lock(const std::filesystem::path& folder,
                         const std::function<void()>& waiting) {
  folder_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) {
    const int why = errno;
    throw failure(with_reason(cannot_lock_text(folder), why));
  }
  int got = ::flock(folder_, LOCK_EX | LOCK_NB);
  if (got != 0 && errno == EWOULDBLOCK) {
    waiting();
    do {
      got = ::flock(folder_, LOCK_EX);
    } while (got != 0 && errno == EINTR);
  }
  if (got == 0) return;
  const int why = errno;
  ::close(folder_);
  throw failure(with_reason(cannot_lock_text(folder), why));
}

folder_lock::~folder_lock() {
  // Closing the folder lets the lock go.
  ::close(folder_);
}

}  // namespace teamgen::platform
