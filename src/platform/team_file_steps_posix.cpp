// The team file's steps: the rows' own file and its lock, the old file's
// hold, its owner and mode, the sync, the replacement in one step and the
// folder's sync, for Linux and other POSIX systems.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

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

// True when a file or link owned by `owner` is the user's own to trust: the
// user who runs the program, or root (the kernel's protected_symlinks rule).
bool trusted_owner(uid_t owner) { return owner == ::geteuid() || owner == 0; }

bool same_inode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when a `.part` left with owner `owner` is this user's to remove:
// their own, or any for root. Another user's is never taken away, even where
// the folder would let it be.
bool own_to_remove(uid_t owner) { return owner == ::geteuid() || ::geteuid() == 0; }

// Why a `.part` that is there cannot be taken away, from what lstat told of
// it and the errno of the failed removal.
hold_refusal unremovable(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return hold_refusal::folder;
  if (!own_to_remove(info.st_uid)) return hold_refusal::other_users;
  return hold_refusal::unremovable;
}

// Removes the `.part` that an earlier run left at `path` (what lstat told of
// it is `info`): a link or any other entry that is not a regular file is
// removed as it is, never opened; a regular file is opened (never through a
// link) and locked first, so that one that a run still holds stays. True
// when it was removed; false with `refusal` set (errno for `unremovable`).
bool remove_left_part(const std::filesystem::path& path, const struct stat& info,
                      hold_refusal& refusal) {
  if (S_ISDIR(info.st_mode) || !own_to_remove(info.st_uid)) {
    refusal = unremovable(info);
    return false;
  }
  int fd = -1;
  if (S_ISREG(info.st_mode)) {
    fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat held {};
    // Gone or changed since the look: looked at afresh by the caller.
    if (fd < 0 || ::fstat(fd, &held) != 0 || !same_inode(held, info)) {
      if (fd >= 0) ::close(fd);
      refusal = hold_refusal::none;
      return true;
    }
    if (!lock_whole(fd)) {
      ::close(fd);
      refusal = hold_refusal::another_run;
      return false;
    }
  }
  // Unlinked under the lock: a run that opened it meanwhile finds its name
  // gone once it holds it, and starts over.
  const bool removed = ::unlink(path.c_str()) == 0 || errno == ENOENT;
  const int reason = errno;
  if (fd >= 0) ::close(fd);
  errno = reason;
  refusal = removed ? hold_refusal::none : unremovable(info);
  return removed;
}

}  // namespace

std::FILE* create_part_file(const std::filesystem::path& path, hold_refusal& refusal,
                            bool& replaced_left) {
  refusal = hold_refusal::other;
  replaced_left = false;
  // A run that put its file in place between this run's creation and its
  // lock, or took this run's new file for a left one, leaves this run
  // holding a file under no name or another's: the name is looked at again,
  // and the creation made afresh. Each round is another run's whole
  // replacement, so a few are plenty.
  for (int round = 0; round < 100; ++round) {
    // Created new, never opened through a link nor taken over: what is there
    // already is removed first, as it is.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EACCES || errno == EROFS) {
        refusal = errno == EACCES ? hold_refusal::folder_not_writable : hold_refusal::other;
        return nullptr;
      }
      if (errno != EEXIST) return nullptr;
      struct stat there {};
      if (::lstat(path.c_str(), &there) != 0) {
        if (errno == ENOENT) continue;
        return nullptr;
      }
      if (!remove_left_part(path, there, refusal)) return nullptr;
      replaced_left = true;
      continue;
    }
    if (!lock_whole(fd)) {
      refusal = hold_refusal::another_run;
      ::close(fd);
      return nullptr;
    }
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) != 0) return give_up(fd);
    if (::lstat(path.c_str(), &named) != 0 || !same_inode(named, held)) {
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
  // Only a regular file is replaced: a device, a FIFO or a socket is refused
  // before it is opened (opening a FIFO or a device may itself act).
  struct stat there {};
  if (::lstat(path.c_str(), &there) != 0) {
    if (errno == ENOENT) return true;
    refusal = hold_refusal::other;
    return false;
  }
  if (S_ISDIR(there.st_mode)) {
    // The system's own words for it.
    refusal = hold_refusal::other;
    errno = EISDIR;
    return false;
  }
  if (!S_ISREG(there.st_mode) && !S_ISLNK(there.st_mode)) {
    refusal = hold_refusal::not_regular;
    return false;
  }
  // Opened for writing: a file the user may not write (read-only), or
  // cannot, is refused before any row is made. Never through a link: the
  // name is the file's own, the links before it followed already.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    refusal = hold_refusal::other;
    return false;
  }
  struct stat held {};
  if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
    const int reason = errno;
    ::close(fd);
    errno = reason;
    refusal = hold_refusal::not_regular;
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

bool open_in_another_program(const std::filesystem::path&) { return false; }

void let_go(old_file_hold& hold) {
  if (hold.held()) ::close(static_cast<int>(hold.handle));
  hold.handle = -1;
}

std::optional<file_identity> identity_of(const old_file_hold& hold) {
  struct stat info {};
  if (!hold.held() || ::fstat(static_cast<int>(hold.handle), &info) != 0) return std::nullopt;
  return identity_from(info);
}

namespace {

// The user's name for `uid`, or its number where none can be looked up (a
// user the system does not list, a statically linked program).
std::string user_name(uid_t uid) {
  std::vector<char> room(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(uid, &entry, room.data(), room.size(), &found) == 0 && found != nullptr) {
    return found->pw_name;
  }
  return std::to_string(uid);
}

std::string group_name(gid_t gid) {
  std::vector<char> room(16384);
  group entry{};
  group* found = nullptr;
  if (::getgrgid_r(gid, &entry, room.data(), room.size(), &found) == 0 && found != nullptr) {
    return found->gr_name;
  }
  return std::to_string(gid);
}

// "alice", or "alice:mods" where the group differs too.
std::string owner_words(const struct stat& info, bool with_group) {
  return with_group ? user_name(info.st_uid) + ":" + group_name(info.st_gid)
                    : user_name(info.st_uid);
}

}  // namespace

bool copy_permissions(const old_file_hold& from, std::FILE* file,
                      std::optional<owner_change>& change) {
  change.reset();
  struct stat old {};
  if (!from.held()) return true;
  if (::fstat(static_cast<int>(from.handle), &old) != 0) return false;
  const int fd = ::fileno(file);
  // Owner and group as the old file's where the system lets them be: root
  // gives both; another user can give the group of which they are a member.
  // What cannot be kept is said in a note, never a stop.
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  struct stat now {};
  if (::fstat(fd, &now) != 0) return false;
  const bool owner_kept = now.st_uid == old.st_uid;
  const bool group_kept = now.st_gid == old.st_gid;
  mode_t mode = old.st_mode & 07777;
  // The set-ID bits belong to the owner and group they were set for.
  if (!owner_kept) mode &= static_cast<mode_t>(~S_ISUID);
  if (!group_kept) mode &= static_cast<mode_t>(~S_ISGID);
  if (::fchmod(fd, mode) != 0) return false;
  if (!owner_kept || !group_kept) {
    const bool with_group = !group_kept;
    change = owner_change{owner_words(now, with_group), owner_words(old, with_group)};
  }
  return true;
}

bool sync_to_disk(std::FILE* file) {
  return std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
}

bool replace_file(std::FILE*& file, const std::filesystem::path& part,
                  const std::filesystem::path& target, old_file_hold& old, replace_refusal& why) {
  why = replace_refusal::other;
  // The name must still lead to the file written, a regular file: one moved
  // away, removed or put in its place by another program during the run is
  // never put in the team file's place.
  struct stat held {};
  struct stat named {};
  if (::fstat(::fileno(file), &held) != 0) return false;
  if (::lstat(part.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || !same_inode(held, named)) {
    why = replace_refusal::part_changed;
    errno = 0;
    return false;
  }
  // rename() puts the new file under the name in one step: a process that
  // opens the name meets the old file or the new one, never neither. The old
  // file's lock goes with its last descriptor, after the step.
  const bool replaced = ::rename(part.c_str(), target.c_str()) == 0;
  const int reason = errno;
  if (replaced) {
    let_go(old);
    why = replace_refusal::none;
  }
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
  // Unlinked under the lock, and only while the name still leads to the file
  // held: a run that opened the file meanwhile finds its name gone once it
  // holds it, and starts over; a file another program put there stays.
  struct stat held {};
  struct stat named {};
  const bool ours = ::fstat(::fileno(file), &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
                    same_inode(held, named);
  const bool removed = ours && ::unlink(path.c_str()) == 0;
  std::fclose(file);
  return removed;
}

std::optional<file_identity> identity_of_created(const std::filesystem::path& path, bool& created) {
  created = false;
  int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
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

std::filesystem::path link_target(const std::filesystem::path& path, bool& foreign) {
  foreign = false;
  std::filesystem::path at = path;
  // The kernel's own bound on links followed in one name.
  for (int links = 0; links < 40; ++links) {
    struct stat info {};
    if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
    if (!trusted_owner(info.st_uid)) {
      foreign = true;
      break;
    }
    std::error_code error;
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
