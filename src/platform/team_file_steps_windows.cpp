// The team file's steps: the rows' own file and its sharing, the old file's
// hold, the sync, the replacement in one step, for Windows.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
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

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Whether an opening of the file at `path` for `access`, sharing `share`, is
// refused because another holds it (a probe, closed at once when it opens).
bool held_against(const std::filesystem::path& path, DWORD access, DWORD share) {
  const HANDLE probe = CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    CloseHandle(probe);
    return false;
  }
  return held_by_another(GetLastError());
}

// Who holds the `.part` at `path` that could not be opened for its removal:
// another run (which holds it for writing and shares only reading, so that
// neither a reading that lets no one write nor a writing gets through), or
// another program (one that looks at it, a viewer, an editor).
hold_refusal holder_of_part(const std::filesystem::path& path) {
  const bool a_writer_holds_it = held_against(path, GENERIC_READ, FILE_SHARE_READ);
  const bool no_writing_shared =
      held_against(path, FILE_WRITE_ATTRIBUTES | GENERIC_WRITE, share_all);
  return a_writer_holds_it && no_writing_shared ? hold_refusal::another_run : hold_refusal::in_use;
}

// Removes the `.part` that an earlier run left at `path`, as it is: a link
// (a reparse point) as a link, never opened through; a file once no one
// holds it (opened for deletion sharing everything, which fails while a run
// or a program has it open without sharing deletion, and marked for deletion
// on its closing). False with `refusal` set when it cannot be.
bool remove_left_part(const std::filesystem::path& path, hold_refusal& refusal) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    refusal = hold_refusal::none;
    return true;  // gone meanwhile: created afresh by the caller
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    refusal = hold_refusal::folder;
    return false;
  }
  const HANDLE handle =
      CreateFileW(path.c_str(), DELETE, share_all, nullptr, OPEN_EXISTING,
                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD reason = GetLastError();
    if (reason == ERROR_FILE_NOT_FOUND) {
      refusal = hold_refusal::none;
      return true;
    }
    refusal = held_by_another(reason) ? holder_of_part(path) : hold_refusal::unremovable;
    errno = errno_of(reason);
    return false;
  }
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  const bool marked = SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                                 sizeof disposition) != 0;
  const DWORD reason = GetLastError();
  CloseHandle(handle);
  if (!marked) {
    // A read-only file is not deleted (ERROR_ACCESS_DENIED).
    refusal = hold_refusal::unremovable;
    errno = errno_of(reason);
    return false;
  }
  refusal = hold_refusal::none;
  return true;
}

}  // namespace

std::FILE* create_part_file(const std::filesystem::path& path, hold_refusal& refusal,
                            bool& replaced_left) {
  replaced_left = false;
  refusal = hold_refusal::other;
  // Created new (CREATE_NEW), for writing, for its renaming (DELETE) and for
  // the old file's security (WRITE_DAC), sharing only reading: while it is
  // open no other program, another run included, can open it for writing,
  // nor rename or remove it ("Creating and Opening Files": an opening whose
  // access conflicts with an open handle's share mode fails with
  // ERROR_SHARING_VIOLATION), so the name leads to the file held for as long
  // as it is held, and the run renames it into place through this same
  // handle. A `.part` there already is removed first, as it is.
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (int round = 0; round < 100 && handle == INVALID_HANDLE_VALUE; ++round) {
    handle = CreateFileW(path.c_str(), GENERIC_WRITE | DELETE | WRITE_DAC, FILE_SHARE_READ, nullptr,
                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) break;
    const DWORD reason = GetLastError();
    if (reason == ERROR_FILE_EXISTS || reason == ERROR_ALREADY_EXISTS ||
        (reason == ERROR_ACCESS_DENIED &&
         GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)) {
      if (!remove_left_part(path, refusal)) return nullptr;
      replaced_left = true;
      continue;
    }
    if (reason == ERROR_ACCESS_DENIED) {
      refusal = hold_refusal::folder_not_writable;
      return nullptr;
    }
    refusal = refusal_of(reason, path, hold_refusal::another_run);
    return nullptr;
  }
  if (handle == INVALID_HANDLE_VALUE) {
    refusal = hold_refusal::another_run;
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
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD reason = GetLastError();
    if (reason == ERROR_FILE_NOT_FOUND) return true;
    refusal = refusal_of(reason, path, hold_refusal::in_use);
    return false;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    refusal = hold_refusal::folder;
    return false;
  }
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    refusal = hold_refusal::read_only;
    return false;
  }
  // Opened for deletion and closed again at once: a program that has it
  // open and shares no deletion (a spreadsheet) makes this fail with a
  // sharing violation now, before any row is made, as it would make the
  // replacement fail at the end. The file is not held during the run, so
  // that every reader (type, Notepad) may open it meanwhile.
  const HANDLE probe = CreateFileW(path.c_str(), DELETE, share_all, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe == INVALID_HANDLE_VALUE) {
    const DWORD reason = GetLastError();
    if (reason == ERROR_FILE_NOT_FOUND) return true;
    refusal = refusal_of(reason, path, hold_refusal::in_use);
    return false;
  }
  // A console, a device or a pipe is never replaced.
  const bool disk_file = GetFileType(probe) == FILE_TYPE_DISK;
  CloseHandle(probe);
  if (!disk_file) {
    refusal = hold_refusal::not_regular;
    return false;
  }
  // What is kept open for the run reads the attributes and the security
  // alone and shares everything, so that it stands in no program's way.
  const HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL, share_all,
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

bool open_in_another_program(const std::filesystem::path& path) {
  return held_against(path, DELETE, share_all);
}

void let_go(old_file_hold& hold) {
  if (hold.held()) CloseHandle(handle_of(hold));
  hold.handle = -1;
}

std::optional<file_identity> identity_of(const old_file_hold& hold) {
  if (!hold.held()) return std::nullopt;
  return whole_identity(handle_of(hold));
}

// The old file's attributes (hidden, system, archive) and its access rules
// (DACL) are copied onto the `.part` before the replacement, rather than
// through ReplaceFileW: that needs the `.part` closed, which would let
// another run take it in between, and when it fails with
// ERROR_UNABLE_TO_MOVE_REPLACEMENT it leaves no file under the name. The
// DACL is taken as it is where it is the file's own (protected); one that
// the old file inherited from its folder is inherited by the new file as
// well, where it is renamed. What Wine cannot show (its files have no
// Windows ACLs) is built from Microsoft's documentation of GetSecurityInfo
// and SetSecurityInfo; a DACL that cannot be read or set is left as the
// folder gives it, the run not stopped.
bool copy_permissions(const old_file_hold& from, std::FILE* file,
                      std::optional<owner_change>& change) {
  change.reset();
  if (!from.held()) return true;
  FILE_BASIC_INFO old_info{};
  if (!GetFileInformationByHandleEx(handle_of(from), FileBasicInfo, &old_info, sizeof old_info)) {
    errno = errno_of(GetLastError());
    return false;
  }
  constexpr DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
  const HANDLE part = handle_of(file);
  FILE_BASIC_INFO new_info{};
  if (!GetFileInformationByHandleEx(part, FileBasicInfo, &new_info, sizeof new_info)) {
    errno = errno_of(GetLastError());
    return false;
  }
  // 0 leaves the times as the system keeps them.
  new_info.CreationTime.QuadPart = 0;
  new_info.LastAccessTime.QuadPart = 0;
  new_info.LastWriteTime.QuadPart = 0;
  new_info.ChangeTime.QuadPart = 0;
  new_info.FileAttributes = (old_info.FileAttributes & kept) != 0 ? old_info.FileAttributes & kept
                                                                  : FILE_ATTRIBUTE_NORMAL;
  if (!SetFileInformationByHandle(part, FileBasicInfo, &new_info, sizeof new_info)) {
    errno = errno_of(GetLastError());
    return false;
  }
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(handle_of(from), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                      &dacl, nullptr, &descriptor) == ERROR_SUCCESS) {
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (dacl != nullptr && GetSecurityDescriptorControl(descriptor, &control, &revision) &&
        (control & SE_DACL_PROTECTED) != 0) {
      SetSecurityInfo(part, SE_FILE_OBJECT,
                      DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                      nullptr, dacl, nullptr);
    }
    LocalFree(descriptor);
  }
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

namespace {

// Windows 10 1709 and later; MinGW's headers do not all have them.
constexpr auto file_rename_info_ex = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD rename_flag_replace_if_exists = 0x1;
constexpr DWORD rename_flag_posix_semantics = 0x2;

// Renames the open `handle` to `target` in one step, replacing a file there.
// With `posix`, the POSIX-semantics renaming (FileRenameInfoEx): a reader
// that has the old file open and shares its deletion keeps reading the old
// file, and does not stand in the way. Without, the older renaming
// (FileRenameInfo, ReplaceIfExists), which any open handle of the old file
// refuses. False with GetLastError() set.
bool rename_handle(HANDLE handle, const std::filesystem::path& target, bool posix) {
  // A name relative to the current folder is taken as it stands
  // (FILE_RENAME_INFO: "A path relative to the process's current directory").
  const std::wstring name = target.wstring();
  const std::size_t bytes = name.size() * sizeof(wchar_t);
  std::vector<unsigned char> block(sizeof(FILE_RENAME_INFO) + bytes + sizeof(wchar_t), 0);
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(block.data());
  if (posix) {
    // The Ex form's Flags share the place of ReplaceIfExists, as a DWORD.
    const DWORD flags = rename_flag_replace_if_exists | rename_flag_posix_semantics;
    std::memcpy(block.data(), &flags, sizeof flags);
  } else {
    rename->ReplaceIfExists = TRUE;
  }
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(bytes);
  std::copy(name.begin(), name.end(), rename->FileName);
  return SetFileInformationByHandle(handle, posix ? file_rename_info_ex : FileRenameInfo, rename,
                                    static_cast<DWORD>(block.size())) != 0;
}

// The system does not have the call, or the file system not the renaming.
bool unsupported(DWORD reason) {
  return reason == ERROR_INVALID_PARAMETER || reason == ERROR_NOT_SUPPORTED ||
         reason == ERROR_CALL_NOT_IMPLEMENTED || reason == ERROR_INVALID_FUNCTION;
}

}  // namespace

bool replace_file(std::FILE*& file, const std::filesystem::path& part,
                  const std::filesystem::path& target, old_file_hold& old, replace_refusal& why) {
  why = replace_refusal::other;
  // The old file's own handle (attributes and security alone) is let go
  // first: the older renaming refuses any open handle of the file it
  // replaces. The new file is renamed through the handle it was written by,
  // still held, so that no other run can open it between its closing and
  // its renaming. The renaming is a single entry change in the folder, which
  // NTFS logs, so at no moment is there no file under the name. A sharing
  // violation, or the access denied that a program holding the old file
  // gives, is a reader's short hold (an indexer, an antivirus, a sync
  // client) as often as a spreadsheet's: it is tried again for about two
  // seconds before the run says the file is open in another program.
  // The `.part` needs no look before the step, unlike on POSIX systems: its
  // handle, open since its creation and sharing only reading, lets no other
  // program rename, remove or replace it meanwhile.
  let_go(old);
  static bool posix = true;  // until this Windows shows it has no such renaming
  DWORD reason = 0;
  bool held = false;
  for (int attempt = 0; attempt < 40; ++attempt) {
    if (attempt > 0) Sleep(50);
    if (file != nullptr) {
      if (posix && rename_handle(handle_of(file), target, true)) {
        why = replace_refusal::none;
        return true;
      }
      reason = GetLastError();
      if (posix && unsupported(reason)) {
        posix = false;
      }
      if (!posix && rename_handle(handle_of(file), target, false)) {
        why = replace_refusal::none;
        return true;
      }
      if (!posix) reason = GetLastError();
      if (unsupported(reason)) {
        // A file system that renames no open file: by its name, once closed,
        // MoveFileExW in one step (MOVEFILE_REPLACE_EXISTING). The move opens
        // the file for its deletion, which this handle, sharing only reading,
        // would refuse, so it is closed first; another run could then open it
        // before the move, and the move fails with a sharing violation.
        std::fclose(file);
        file = nullptr;
      }
    }
    if (file == nullptr) {
      if (MoveFileExW(part.c_str(), target.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        why = replace_refusal::none;
        return true;
      }
      reason = GetLastError();
    }
    held = held_by_another(reason) || (reason == ERROR_ACCESS_DENIED && !is_folder(target));
    if (!held) break;
  }
  why = held ? replace_refusal::in_use : replace_refusal::other;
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
namespace {

// True when the security descriptor's owner `owner` is the user who runs the
// program, or stands for root: the Administrators group (an administrator's
// files are owned by it) or the system.
bool trusted_owner(PSID owner) {
  if (owner == nullptr) return false;
  if (IsWellKnownSid(owner, WinBuiltinAdministratorsSid) ||
      IsWellKnownSid(owner, WinLocalSystemSid)) {
    return true;
  }
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  std::vector<unsigned char> room(256);
  DWORD size = 0;
  bool same = false;
  if (GetTokenInformation(token, TokenUser, room.data(), static_cast<DWORD>(room.size()), &size) ||
      (GetLastError() == ERROR_INSUFFICIENT_BUFFER &&
       (room.resize(size), GetTokenInformation(token, TokenUser, room.data(), size, &size)))) {
    same = EqualSid(reinterpret_cast<TOKEN_USER*>(room.data())->User.Sid, owner) != 0;
  }
  CloseHandle(token);
  return same;
}

}  // namespace

// A symbolic link (a reparse point with IO_REPARSE_TAG_SYMLINK) of the
// user's own, the Administrators' or the system's is followed to the file at
// the end of its links (GetFinalPathNameByHandleW, which resolves every link
// of the name at once); one that another user made is refused, its owner
// read from its own security descriptor (the link opened itself, with
// FILE_FLAG_OPEN_REPARSE_POINT). Only the first link of a chain is asked:
// a link on Windows needs the right to make links, which administrators and
// developer mode give. What Wine cannot show (its links are the Linux
// system's, with no Windows owner) is built from Microsoft's documentation of
// CreateSymbolicLinkW, GetSecurityInfo and GetFinalPathNameByHandleW.
std::filesystem::path link_target(const std::filesystem::path& path, bool& foreign) {
  foreign = false;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return path;
  }
  const HANDLE link = CreateFileW(
      path.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES, share_all, nullptr, OPEN_EXISTING,
      FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (link == INVALID_HANDLE_VALUE) return path;
  FILE_ATTRIBUTE_TAG_INFO tag{};
  const bool symlink = GetFileInformationByHandleEx(link, FileAttributeTagInfo, &tag, sizeof tag) &&
                       tag.ReparseTag == IO_REPARSE_TAG_SYMLINK;
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const bool told =
      symlink && GetSecurityInfo(link, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                                 nullptr, nullptr, &descriptor) == ERROR_SUCCESS;
  const bool trusted = told && trusted_owner(owner);
  if (descriptor != nullptr) LocalFree(descriptor);
  CloseHandle(link);
  if (!symlink) return path;
  if (!trusted) {
    foreign = true;
    return path;
  }
  const HANDLE target = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, share_all, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (target == INVALID_HANDLE_VALUE) return path;
  std::wstring final_path(MAX_PATH, L'\0');
  DWORD length = GetFinalPathNameByHandleW(
      target, final_path.data(), static_cast<DWORD>(final_path.size()), FILE_NAME_NORMALIZED);
  if (length >= final_path.size()) {
    final_path.resize(length + 1);
    length = GetFinalPathNameByHandleW(target, final_path.data(),
                                       static_cast<DWORD>(final_path.size()), FILE_NAME_NORMALIZED);
  }
  CloseHandle(target);
  if (length == 0 || length >= final_path.size()) return path;
  final_path.resize(length);
  return std::filesystem::path(final_path);
}

bool cut_back(std::FILE* file, std::uint64_t size) {
  return _chsize_s(_fileno(file), static_cast<long long>(size)) == 0;
}

}  // namespace teamgen::platform
