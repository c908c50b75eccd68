// The team file's steps: the rows' own file and its lock, the old file's
// hold, its permissions, the sync, the replacement in one step and the
// folder's sync, for Linux and other POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/platform.h"
#include "platform/posix_files.h"

namespace teamgen::platform {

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
  // Opened for writing: a file the user may not write (read-only), or
  // cannot, is refused before any row is made, since it could not be
  // replaced by the user's wish.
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

}  // namespace teamgen::platform
