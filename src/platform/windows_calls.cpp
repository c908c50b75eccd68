// The conversions that the Windows implementation files share.
#include "platform/windows_calls.h"
// After windows.h, which it needs.
#include <io.h>

#include <cerrno>

#include "platform/unicode.h"

namespace teamgen::platform {

HANDLE handle_of(std::FILE* file) {
  // The handle still belongs to `file`, so a caller must not close it. A result of -1 becomes
  // INVALID_HANDLE_VALUE.
  return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
}

std::string utf8_of_wide(std::wstring_view units) {
  std::string utf8;
  utf16_decoder decoder;
  // A wchar_t has 16 bits on Windows, so the cast loses nothing. One decoder takes all units, as a
  // pair spans two of them.
  for (const wchar_t unit : units) decoder.feed(static_cast<char16_t>(unit), utf8);
  decoder.finish(utf8);
  return utf8;
}

bool held_by_another(DWORD system_reason) {
  return system_reason == ERROR_SHARING_VIOLATION || system_reason == ERROR_LOCK_VIOLATION;
}

bool is_folder(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, the folder bit too: without the first test a path
  // that does not exist would pass for a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::optional<file_identity> whole_identity(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) return std::nullopt;
  return file_identity{info.dwVolumeSerialNumber, joined(info.nFileIndexHigh, info.nFileIndexLow),
                       joined(info.nFileSizeHigh, info.nFileSizeLow),
                       static_cast<std::int64_t>(ticks_of(info.ftLastWriteTime))};
}

std::string system_text(DWORD system_reason) {
  char text[256] = {};
  // No arguments are passed, so inserts such as %1 must stay as they are. The size is 0 when the
  // system has no text or it does not fit, which leads to "error N" below.
  const DWORD size = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, system_reason, 0, text, sizeof text, nullptr);
  std::string reason(text, size);
  // "Access is denied.\r\n" loses its last three characters.
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == '.' || reason.back() == ' ')) {
    reason.pop_back();
  }
  return reason.empty() ? "error " + std::to_string(system_reason) : reason;
}

int errno_of(DWORD system_reason) {
  // A file held by another program gives EACCES like a refused access, so held_by_another() must
  // be asked with the system's reason, not with this result.
  switch (system_reason) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_CANNOT_MAKE:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    default:
      return EIO;
  }
}

}  // namespace teamgen::platform
