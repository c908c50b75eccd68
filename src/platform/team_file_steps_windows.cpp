// The team file's steps: the rows' own file and its sharing, the old file's
// hold, the sync, the replacement in one step, for Windows.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which they need.
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/platform.h"
#include "platform/windows_calls.h"

namespace teamgen::platform {

namespace {

// Why an opening failed, from the system's reason: a sharing violation is a
// holder, an access denied on a folder is the folder; errno set for the rest.
hold_refusal refusal_of(DWORD system_reason, const std::filesystem::path& path,
                        hold_refusal holder) {
  if (held_by_another(system_reason)) return holder;
  if (system_reason == ERROR_ACCESS_DENIED && is_folder(path)) return hold_refusal::folder;
  errno = errno_of(system_reason);
  return hold_refusal::other;
}

}  // namespace

std::FILE* create_part_file(const std::filesystem::path& path, hold_refusal& refusal,
                            bool& replaced_left) {
  replaced_left = false;
  // Opened for writing and for its renaming (DELETE), sharing only reading:
  // while it is open no other program, another run included, can open it for
  // writing, nor rename or remove it ("Creating and Opening Files": an
  // opening whose access conflicts with an open handle's share mode fails
  // with ERROR_SHARING_VIOLATION), so the name leads to the file held for as
  // long as it is held, and the run renames it into place through this same
  // handle. OPEN_ALWAYS leaves what an earlier run's file holds.
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    refusal = refusal_of(GetLastError(), path, hold_refusal::another_run);
    return nullptr;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    refusal = hold_refusal::other;
    errno = EMFILE;
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, "wb");
  if (file == nullptr) {
    const int failed = errno;
    _close(fd);
    errno = failed;
    refusal = hold_refusal::other;
    return nullptr;
  }
  refusal = hold_refusal::none;
  return file;
}

bool hold_old_file(const std::filesystem::path& path, old_file_hold& hold, hold_refusal& refusal) {
  refusal = hold_refusal::none;
  hold.handle = -1;
  // Opened for writing and deletion with only reading shared: a program that
  // has it open for writing (a spreadsheet), or that shares no writing or
  // deletion, makes this fail with a sharing violation now, before any row
  // is made, as such a program would make the replacement fail at the end
  // (MoveFileEx and a renaming with ReplaceIfExists cannot replace a file
  // that is open); and while it is held, no program can take it for writing.
  // Writing is asked for so that a read-only file is refused before any
  // row is made.
  const HANDLE handle =
      CreateFileW(path.c_str(), GENERIC_WRITE | DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD reason = GetLastError();
    if (reason == ERROR_FILE_NOT_FOUND) return true;
    refusal = refusal_of(reason, path, hold_refusal::in_use);
    return false;
  }
  hold.handle = held_value_of(handle);
  return true;
}

void let_go(old_file_hold& hold) {
  if (hold.held()) CloseHandle(handle_of(hold));
  hold.handle = -1;
}

std::optional<file_identity> identity_of(const old_file_hold& hold) {
  if (!hold.held()) return std::nullopt;
  return whole_identity(handle_of(hold));
}

// A new file takes its security from its folder, as the old one did when it
// was made; its read-only attribute would have refused the run.
bool copy_permissions(const old_file_hold&, std::FILE*, std::optional<owner_change>& change) {
  change.reset();
  return true;
}

bool sync_to_disk(std::FILE* file) {
  if (std::fflush(file) != 0) return false;
  // FlushFileBuffers writes the file's data and metadata to the device
  // (Microsoft, FlushFileBuffers).
  if (FlushFileBuffers(handle_of(file))) return true;
  errno = errno_of(GetLastError());
  return false;
}

bool replace_file(std::FILE*& file, const std::filesystem::path& part,
                  const std::filesystem::path& target, old_file_hold& old, replace_refusal& why) {
  why = replace_refusal::other;
  // A file that is open cannot be replaced, even by a handle that shares
  // deletion ("Moving and Replacing Files": a file must be closed before it
  // is moved), so the old file's hold is let go just before the step. The
  // new file is renamed through the handle it was written by, still held
  // (FILE_RENAME_INFO with ReplaceIfExists, Windows Vista and later): no
  // other run can open it between its closing and its renaming. The
  // renaming is a single entry change in the folder, which NTFS logs, so at
  // no moment is there no file under the name. MOVEFILE_WRITE_THROUGH
  // matters only to a move made as a copy and a delete (to another
  // volume), which this never is.
  let_go(old);
  // A name relative to the current folder is taken as it stands
  // (FILE_RENAME_INFO: "A path relative to the process's current directory").
  const std::wstring name = target.wstring();
  const std::size_t bytes = name.size() * sizeof(wchar_t);
  std::vector<unsigned char> block(sizeof(FILE_RENAME_INFO) + bytes + sizeof(wchar_t), 0);
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(block.data());
  rename->ReplaceIfExists = TRUE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(bytes);
  std::copy(name.begin(), name.end(), rename->FileName);
  if (SetFileInformationByHandle(handle_of(file), FileRenameInfo, rename,
                                 static_cast<DWORD>(block.size()))) {
    why = replace_refusal::none;
    return true;
  }
  DWORD reason = GetLastError();
  if (reason == ERROR_INVALID_PARAMETER || reason == ERROR_NOT_SUPPORTED ||
      reason == ERROR_CALL_NOT_IMPLEMENTED) {
    // A file system that renames no open file: by its name, once closed,
    // MoveFileExW in one step (MOVEFILE_REPLACE_EXISTING). The move opens the
    // file for its deletion, which this handle, sharing only reading, would
    // refuse, so it is closed first; another run could then open it before
    // the move, and the move fails with a sharing violation.
    std::fclose(file);
    file = nullptr;
    if (MoveFileExW(part.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      why = replace_refusal::none;
      return true;
    }
    reason = GetLastError();
  }
  if (held_by_another(reason) || (reason == ERROR_ACCESS_DENIED && !is_folder(target))) {
    why = replace_refusal::in_use;
  }
  errno = errno_of(reason);
  return false;
}

bool sync_folder(const std::filesystem::path&) { return true; }

bool remove_file(const std::filesystem::path& path) { return DeleteFileW(path.c_str()) != 0; }

bool remove_open_file(std::FILE* file, const std::filesystem::path& path) {
  // Marked for deletion through its own handle, opened with DELETE access
  // (FILE_DISPOSITION_INFO): the file goes when that handle closes, and no
  // other run can open it in between.
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  const bool marked = SetFileInformationByHandle(handle_of(file), FileDispositionInfo, &disposition,
                                                 sizeof disposition) != 0;
  std::fclose(file);
  return marked || DeleteFileW(path.c_str()) != 0;
}

std::optional<file_identity> identity_of_created(const std::filesystem::path& path, bool& created) {
  // Opened for its attributes alone, sharing everything, so that it never
  // conflicts with a run that holds the file.
  const HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = errno_of(GetLastError());
    created = false;
    return std::nullopt;
  }
  // OPEN_ALWAYS tells an existing file by ERROR_ALREADY_EXISTS.
  created = GetLastError() != ERROR_ALREADY_EXISTS;
  std::optional<file_identity> identity = whole_identity(handle);
  CloseHandle(handle);
  return identity;
}

// Windows programs meet symbolic links seldom; the team file's name is
// renamed over as it is.
std::filesystem::path link_target(const std::filesystem::path& path, bool& foreign) {
  foreign = false;
  return path;
}

bool cut_back(std::FILE* file, std::uint64_t size) {
  return _chsize_s(_fileno(file), static_cast<long long>(size)) == 0;
}

}  // namespace teamgen::platform
