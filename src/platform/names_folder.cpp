/*
 * Opens names files on disk, reads them and tells whether one is still the same. A name passes
 * through path_of_file_name() and open_named_file(), which throws for a refusal but can give back
 * an empty result for a missing file; open() then wraps the stream in a disk_file. Looks may leave
 * the volume or file index at 0 to save time, while identity_of() and whole_identity() ask for the
 * volume too; look_agrees() compares the two kinds.
 */
#include "platform/names_folder.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "platform/failure.h"
#include "platform/platform.h"

namespace teamgen {

namespace {

// Owns the stream from construction on and closes it when destroyed; a copy would close it a
// second time.
class disk_file final : public byte_source {
 public:
  disk_file(std::FILE* file, std::string name, std::optional<file_identity> opened_as)
      : file_(file),
        name_(std::move(name)),
        last_look_(opened_as),
        opening_look_(opened_as.has_value()) {}
  ~disk_file() override { std::fclose(file_); }
  disk_file(const disk_file&) = delete;
  disk_file& operator=(const disk_file&) = delete;

  std::size_t read(char* buffer, std::size_t size) override {
    errno = 0;
    std::size_t got = std::fread(buffer, 1, size, file_);
    // Bytes that came before an error are returned first; a later call that gets none throws. At
    // the file's end there is no error, so the caller gets 0.
    if (got == 0 && std::ferror(file_)) {
      throw failure(with_reason("cannot read names file " + in_quotes(name_), errno));
    }
    return got;
  }

  // The first look is the one the opening took, where it took one: nothing
  // is read before it, and asking again would cost a row a system call.
  // Later looks ask only what can change while the file is open.
  std::optional<file_identity> identity() override {
    if (std::exchange(opening_look_, false)) return last_look_;
    // On Windows the opening hands over no identity, so the first call asks identity_of() and
    // later ones refresh its answer, keeping volume and file index. A failed refresh empties
    // last_look_, and the next call asks anew.
    last_look_ = last_look_ ? platform::refreshed_identity(file_, *last_look_)
                            : platform::identity_of(file_);
    return last_look_;
  }
  std::optional<file_identity> whole_identity() override {
    return platform::identity_of(file_, true);
  }

  void seek(std::uint64_t offset) override {
    errno = 0;
    if (!platform::seek_to(file_, offset)) {
      throw failure(with_reason("cannot read names file " + in_quotes(name_), errno));
    }
  }

 private:
  std::FILE* file_;
  std::string name_;
  std::optional<file_identity> last_look_;
  bool opening_look_;  // last_look_ is the opening's, not yet handed out
};

}  // namespace

std::optional<file_identity> names_folder::identity_of(const std::string& name) {
  try {
    const std::unique_ptr<byte_source> file = open(name);
    return file ? file->whole_identity() : std::nullopt;
  } catch (const failure&) {
    return std::nullopt;
  }
}

std::optional<file_identity> names_folder::look(const std::string& name) {
  try {
    const std::unique_ptr<byte_source> file = open(name);
    return file ? file->identity() : std::nullopt;
  } catch (const failure&) {
    return std::nullopt;
  }
}

bool look_agrees(const std::optional<file_identity>& look,
                 const std::optional<file_identity>& identity) {
  if (!look || !identity) return false;
  // 0 stands for a part that was not asked for and agrees with anything: volume 0, file 0, size
  // 120 agrees with volume 7, file 9, size 120 if the last write is equal, but not with size 121.
  const auto agree = [](std::uint64_t a, std::uint64_t b) { return a == 0 || b == 0 || a == b; };
  return look->size == identity->size && look->modified == identity->modified &&
         agree(look->file, identity->file) && agree(look->volume, identity->volume);
}

std::optional<std::filesystem::path> path_of_file_name(const std::string& name) {
  // A path handed to the system ends at its first null byte, so a name holding one would open a
  // different, shorter name.
  if (name.empty() || name.size() > longest_file_name || name.find('\0') != std::string::npos) {
    return std::nullopt;
  }
  return platform::path_of_typed_name(name);
}

std::optional<file_identity> disk_names_folder::look(const std::string& name) {
  const std::optional<std::filesystem::path> path = path_of_file_name(name);
  if (!path) return std::nullopt;
  // Asks by path without opening the file.
  return platform::look_at(*path);
}

std::chrono::milliseconds names_folder::now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(platform::steady_now());
}

void names_folder::wait(std::chrono::milliseconds duration) {
  platform::pause_until(platform::steady_now() + duration);
}

std::optional<file_identity> disk_names_folder::identity_of(const std::string& name) {
  const std::optional<std::filesystem::path> path = path_of_file_name(name);
  if (!path) return std::nullopt;
  platform::open_refusal refusal = platform::open_refusal::none;
  std::FILE* file = platform::open_for_reading(*path, refusal);
  if (file == nullptr) return std::nullopt;
  // The stream was opened only for this question, so it is closed before returning, whether or not
  // an identity came back.
  const std::optional<file_identity> identity = platform::identity_of(file, true);
  std::fclose(file);
  return identity;
}

bool is_windows_device_name(std::string_view name) {
  const std::size_t slash = name.find_last_of("/\\");
  std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  // Neither folder, extension, trailing spaces nor case matters: "mods\nul .txt" is cut to "nul
  // .txt", then "nul ", then "nul", and compared as "NUL".
  base = base.substr(0, base.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  std::string upper(base);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL" || upper == "CONIN$" ||
      upper == "CONOUT$") {
    return true;
  }
  // One digit must follow, so "COM1" is a device and "COM10" is not.
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
         upper[3] >= '0' && upper[3] <= '9';
}

opened_file open_named_file(const std::string& name, const file_opening& how) {
  const std::string what(how.what);
  // Decided by name before anything is opened, and so even when read_once_too is set.
  if (platform::backslash_separates_folders && is_windows_device_name(name)) {
    throw failure("cannot read " + what + " " + in_quotes(name) + ": not a regular file");
  }
  const std::string cannot_open = "cannot open " + what + " " + in_quotes(name);
  const std::optional<std::filesystem::path> path = path_of_file_name(name);
  if (!path) {
    if (how.missing_refused) throw failure(cannot_open + ": no file has that name");
    return {};
  }
  errno = 0;
  platform::open_refusal refusal = platform::open_refusal::none;
  opened_file opened;
  // A null last argument makes the opening refuse pipes and devices; with a pointer they are
  // opened and marked in read_once.
  opened.file = platform::open_for_reading(*path, refusal, &opened.identity,
                                           how.read_once_too ? &opened.read_once : nullptr);
  if (opened.file == nullptr) {
    // Kept at once, since building the messages below may change errno.
    const int reason = errno;
    switch (refusal) {
      case platform::open_refusal::not_regular:
        // A pipe, a device or a socket could wait forever for its bytes, or never end.
        throw failure("cannot read " + what + " " + in_quotes(name) + ": not a regular file");
      case platform::open_refusal::folder:
        throw failure(cannot_open + ": " + is_a_folder + std::string(how.folder_hint));
      case platform::open_refusal::in_use:
        throw file_in_use(cannot_open + ": " + held_by_another_program);
      case platform::open_refusal::none:
      case platform::open_refusal::other:
        break;
    }
    // These reasons mean that no such file exists, which the caller may accept as an empty result;
    // others, such as EACCES, are thrown even then.
    if (!how.missing_refused &&
        (reason == ENOENT || reason == ENOTDIR || reason == ENAMETOOLONG || reason == EINVAL)) {
      return {};
    }
    throw failure(with_reason(cannot_open, reason));
  }
  // Must come before the first read. Without a buffer, each read after a seek takes its bytes from
  // the file as it is then, not from an earlier copy.
  std::setvbuf(opened.file, nullptr, _IONBF, 0);
  return opened;
}

std::unique_ptr<byte_source> disk_names_folder::open(const std::string& name) {
  opened_file opened = open_named_file(name, {.what = "names file"});
  if (opened.file == nullptr) return nullptr;
  return std::make_unique<disk_file>(opened.file, name, opened.identity);
}

}  // namespace teamgen
