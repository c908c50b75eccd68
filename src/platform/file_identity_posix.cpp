// The opening of files for reading, the listing of a folder, and what the
// file system tells of a file (its identity), for Linux and other POSIX
// systems.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/posix_files.h"

namespace teamgen::platform {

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

std::vector<std::string> file_names_in(const std::filesystem::path& folder, bool folders,
                                       std::string* failed) {
  std::vector<std::string> names;
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) {
    // No folder there (none of the name, or a file) holds no file; any
    // other reason (EACCES where the user may not read the folder) is a
    // folder that cannot be listed, never an empty one.
    if (errno != ENOENT && errno != ENOTDIR && failed != nullptr) *failed = std::strerror(errno);
    return names;
  }
  const int at = ::dirfd(listing);
  // readdir() tells its end and its failure apart only by errno.
  errno = 0;
  while (const dirent* entry = ::readdir(listing)) {
    struct stat info {};
    // What a link leads to counts, as opening the name would find it. A
    // name that cannot be looked at (a link into a folder the user may not
    // enter) is given as a file, to be refused with its reason when it is
    // opened, never passed over as if it were not there; one that leads
    // nowhere (a dangling link, or a file gone since it was listed) is.
    const std::string_view name = entry->d_name;
    const bool looked = ::fstatat(at, entry->d_name, &info, 0) == 0;
    const bool unseen = !looked && errno != ENOENT;
    if (((looked && S_ISDIR(info.st_mode) == folders) || (unseen && !folders)) && name != "." &&
        name != "..") {
      names.emplace_back(entry->d_name);
    }
    errno = 0;
  }
  const int why = errno;
  ::closedir(listing);
  if (why != 0) {
    if (failed != nullptr) *failed = std::strerror(why);
    names.clear();
  }
  return names;
}

bool is_regular_file(std::FILE* file) {
  struct stat info {};
  return ::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode);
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

}  // namespace teamgen::platform
