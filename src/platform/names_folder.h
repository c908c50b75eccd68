#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/failure.h"

// The seam between the program and the names files: a folder opens a names
// file by name and hands it out as a source of bytes. The program reads the
// real file system through disk_names_folder; tests and the web page hold
// their files in memory.
namespace teamgen {

// What a file system tells of a file that shows whether it is still the file
// it was: which file on which volume, its size and its last write. A file
// changed in any way a program saves it shows another identity.
struct file_identity {
  std::uint64_t volume = 0;  // st_dev; 0 on Windows, where asking is slow
  std::uint64_t file = 0;    // st_ino, or the file index
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // the last write, in the system's finest unit
  bool operator==(const file_identity&) const = default;
};

// True when the two identities are one file (by whatever names it was reached).
inline bool same_file(const file_identity& a, const file_identity& b) {
  return a.volume == b.volume && a.file == b.file;
}

// An open names file, read in blocks.
class byte_source {
 public:
  virtual ~byte_source() = default;
  // Reads up to `size` bytes into `buffer`; returns how many, 0 at the end.
  // Throws `failure` when reading fails.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
  // The file as it is now; asked before reading. nullopt when it cannot be
  // told, and then no place found in it is trusted later.
  virtual std::optional<file_identity> identity() { return std::nullopt; }
  // The same with the volume told on every system, where that costs more,
  // so that same_file() can tell two names for one file.
  virtual std::optional<file_identity> whole_identity() { return identity(); }
  // Moves to `offset` bytes from the start, where the next read begins.
  // Throws `failure` when that fails.
  virtual void seek(std::uint64_t offset) = 0;
};

// Opens names files by name.
class names_folder {
 public:
  virtual ~names_folder() = default;
  // The file named exactly `name`, or nullptr when no file exists under that
  // name. Throws `failure` when something exists that cannot be opened.
  virtual std::unique_ptr<byte_source> open(const std::string& name) = 0;
  // The whole identity of the file named `name`, or nullopt when there is
  // none, it cannot be read or it cannot be told.
  virtual std::optional<file_identity> identity_of(const std::string& name);
  // What the file system tells of the file named `name` without opening it
  // (its size and last write, and which file it is where that is told
  // without opening), so that a look never keeps another program from
  // saving the file; nullopt when there is none or it cannot be told. The
  // fields it cannot tell are 0. Folders that hold their files themselves
  // open the file to look.
  virtual std::optional<file_identity> look(const std::string& name);
  // How long a look at a names file is taken to hold: a row within this
  // time of the last look takes its name from the block read before, with
  // no look.
  virtual std::chrono::milliseconds look_interval() { return std::chrono::milliseconds{1}; }

  // The clock by which a names file that is being changed is waited for,
  // and the wait: the steady clock and a sleep, unless a test scripts time.
  virtual std::chrono::milliseconds now();
  virtual void wait(std::chrono::milliseconds duration);
};

// No platform the program runs on has a file name longer than this.
inline constexpr std::size_t longest_file_name = 64 * 1024;

// The path that a file name as the user gave it stands for, or nullopt when
// it can name no file: empty, longer than longest_file_name, holding a NUL
// (which the C library would take for the name's end, opening a file under a
// shorter name), or no text of the system.
std::optional<std::filesystem::path> path_of_file_name(const std::string& name);

// A file of the disk opened for reading (open_named_file).
struct opened_file {
  std::FILE* file = nullptr;  // null: no file has that name
  // Not a regular file but one to read once from start to end, which
  // cannot be sought in (a pipe, a terminal, a device).
  bool read_once = false;
  // What the opening told of the file, where it tells it (see open_for_reading).
  std::optional<file_identity> identity;
};

// How open_named_file takes what it finds.
struct file_opening {
  // What the file is to the user, as refusals name it ("names file").
  std::string_view what;
  // Whether a file that is read once (a pipe, a terminal) is opened too;
  // else it is refused as "not a regular file".
  bool read_once_too = false;
  // Whether a name that no file has is refused (with the system's reason,
  // or "no file has that name" for a name no file can have); else no file
  // is returned.
  bool missing_refused = false;
  // What the refusal of a folder says after "it is a folder", if anything
  // (": name its team files, e.g. ...").
  std::string_view folder_hint = {};
};

// True when the last part of `name` (after its last / or \\) is one of
// Windows' device names (CON, PRN, AUX, NUL, COM0 to COM9, LPT0 to LPT9,
// CONIN$, CONOUT$), in any case, before any extension, blanks or dots:
// Windows opens the device under such a name in any folder.
bool is_windows_device_name(std::string_view name);

// Opens the file named `name` as the user gave it, relative to the current
// folder, for reading, unbuffered (reads go straight into the reader's
// block), without ever waiting on the opening; on Windows a device name
// (is_windows_device_name) is not a regular file. Throws `failure` naming each
// refusal ("cannot open WHAT "NAME": it is a folder", and the like; a file
// that another program holds throws file_in_use).
opened_file open_named_file(const std::string& name, const file_opening& how);

// The names files of the real file system, named relative to the current folder.
class disk_names_folder final : public names_folder {
 public:
  std::unique_ptr<byte_source> open(const std::string& name) override;
  std::optional<file_identity> identity_of(const std::string& name) override;
  std::optional<file_identity> look(const std::string& name) override;
};

// True when a look at a file's name (names_folder::look) and an identity of
// an open file agree in everything that both tell.
bool look_agrees(const std::optional<file_identity>& look,
                 const std::optional<file_identity>& identity);

// A names file that another program holds open and shares no reading with
// (Windows): the failure that its opening throws, which a row waits out as
// it waits for a changing file.
class file_in_use : public failure {
 public:
  using failure::failure;
};

}  // namespace teamgen
