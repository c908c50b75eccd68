// The opening of files for reading, the listing of a folder, and what the
// file system tells of a file (its identity), for Windows.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which they need.
#include <io.h>
#include <winternl.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/unicode.h"
#include "platform/windows_calls.h"

namespace teamgen::platform {

std::FILE* open_for_reading(const std::filesystem::path& path, open_refusal& refusal,
                            std::optional<file_identity>* /*identity*/, bool* read_once) {
  refusal = open_refusal::other;
  // The C runtime's opening, whose share modes (reading and writing) let
  // the user's editor keep the file open and save it while the program runs.
  std::FILE* file = _wfopen(path.c_str(), L"rb");
  if (file == nullptr) {
    // Both reach the C runtime as "Permission denied"; the system's own
    // error, and what is there, tell them apart.
    const unsigned long system_reason = _doserrno;
    if (held_by_another(system_reason)) {
      refusal = open_refusal::in_use;
    } else if (errno == EACCES && is_folder(path)) {
      refusal = open_refusal::folder;
    }
    return nullptr;
  }
  // A console (CON), a device (NUL, COM1) or a pipe opens at once, but reading
  // it would wait for input or never end.
  const auto handle = handle_of(file);
  const bool once = GetFileType(handle) != FILE_TYPE_DISK;
  if (once && read_once == nullptr) {
    refusal = open_refusal::not_regular;
    std::fclose(file);
    return nullptr;
  }
  if (read_once != nullptr) *read_once = once;
  refusal = open_refusal::none;
  return file;
}

std::vector<std::string> file_names_in(const std::filesystem::path& folder, bool folders,
                                       std::string* failed) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found{};
  const HANDLE listing = FindFirstFileW((folder / L"*").c_str(), &found);
  if (listing == INVALID_HANDLE_VALUE) {
    // ERROR_FILE_NOT_FOUND: nothing matches *, a drive's empty root, which
    // has no "." or "..". No folder there (none of the name, a file, a name
    // no file can have) holds no file. Any other reason (ERROR_ACCESS_DENIED
    // where the user may not list the folder) is a folder that cannot be
    // listed, never an empty one.
    const DWORD why = GetLastError();
    const bool none = why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND ||
                      why == ERROR_DIRECTORY || why == ERROR_INVALID_NAME;
    if (!none && failed != nullptr) *failed = system_text(why);
    return names;
  }
  do {
    if (((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) != folders) continue;
    const std::wstring_view name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    names.push_back(utf8_of_wide(name));
  } while (FindNextFileW(listing, &found));
  // ERROR_NO_MORE_FILES is the list's end; anything else broke it off.
  const DWORD why = GetLastError();
  FindClose(listing);
  if (why != ERROR_NO_MORE_FILES) {
    if (failed != nullptr) *failed = system_text(why);
    names.clear();
  }
  return names;
}

bool is_regular_file(std::FILE* file) {
  const HANDLE handle = handle_of(file);
  return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK;
}

// A file's identity from three cheap questions rather than one
// GetFileInformationByHandle: that call also asks the volume for its serial
// number, which costs about 0.4 ms a call under Wine (measured here: 385 us
// against 5 us for the times and size and 50 us for the file index), most of a
// row's time besides its draws there; on Windows all of them are cheap. The
// volume is left at 0: a file reached by the same name that lies on another
// volume and has the same file index, size and last write to 100 ns is not a
// case worth that cost.
namespace {

bool size_and_times_of(HANDLE handle, FILE_BASIC_INFO& times, FILE_STANDARD_INFO& sizes) {
  return GetFileInformationByHandleEx(handle, FileBasicInfo, &times, sizeof times) &&
         GetFileInformationByHandleEx(handle, FileStandardInfo, &sizes, sizeof sizes);
}

}  // namespace

std::optional<file_identity> identity_of(std::FILE* file, bool with_volume) {
  const auto handle = handle_of(file);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  if (with_volume) return whole_identity(handle);
  FILE_BASIC_INFO times{};
  FILE_STANDARD_INFO sizes{};
  if (!size_and_times_of(handle, times, sizes)) return std::nullopt;
  // The file index (FileInternalInformation, 6), the nFileIndex of
  // GetFileInformationByHandle; declared here since not every SDK's
  // winternl.h names it.
  struct {
    LARGE_INTEGER index;
  } internal{};
  IO_STATUS_BLOCK status{};
  if (NtQueryInformationFile(handle, &status, &internal, sizeof internal,
                             static_cast<FILE_INFORMATION_CLASS>(6)) < 0) {
    return std::nullopt;
  }
  return file_identity{0, static_cast<std::uint64_t>(internal.index.QuadPart),
                       static_cast<std::uint64_t>(sizes.EndOfFile.QuadPart),
                       static_cast<std::int64_t>(times.LastWriteTime.QuadPart)};
}

std::optional<file_identity> refreshed_identity(std::FILE* file, const file_identity& earlier) {
  const auto handle = handle_of(file);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  FILE_BASIC_INFO times{};
  FILE_STANDARD_INFO sizes{};
  if (!size_and_times_of(handle, times, sizes)) return std::nullopt;
  return file_identity{earlier.volume, earlier.file,
                       static_cast<std::uint64_t>(sizes.EndOfFile.QuadPart),
                       static_cast<std::int64_t>(times.LastWriteTime.QuadPart)};
}

std::optional<file_identity> look_at(const std::filesystem::path& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  // The same last write as FILE_BASIC_INFO's LastWriteTime, in 100 ns.
  return file_identity{0, 0, joined(data.nFileSizeHigh, data.nFileSizeLow),
                       static_cast<std::int64_t>(ticks_of(data.ftLastWriteTime))};
}

bool seek_to(std::FILE* file, std::uint64_t offset) {
  return _fseeki64(file, static_cast<__int64>(offset), SEEK_SET) == 0;
}

}  // namespace teamgen::platform
