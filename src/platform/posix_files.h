#pragma once

// What the POSIX implementation files share: the identity of a file from
// what stat tells of it, and the giving up of a descriptor on a failed step.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "platform/names_folder.h"

namespace teamgen::platform {

// Closes `fd` and returns null, keeping the errno of the step that failed.
inline std::FILE* give_up(int fd) {
  const int reason = errno;
  ::close(fd);
  errno = reason;
  return nullptr;
}

inline file_identity identity_from(const struct stat& info) {
  return file_identity{
      static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
      static_cast<std::uint64_t>(info.st_size),
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

}  // namespace teamgen::platform
