#pragma once

// The conversions that the Windows implementation files share, one function
// for each: the C runtime's file to its system handle, two 32-bit halves to
// one number (sizes, file indexes, FILETIME), UTF-16 to UTF-8, and the
// system's reasons to the C runtime's errno.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/names_folder.h"
#include "platform/platform.h"

namespace teamgen::platform {

// The system's handle of the C runtime's open `file`; INVALID_HANDLE_VALUE
// when it has none.
HANDLE handle_of(std::FILE* file);

// The handle that an old_file_hold keeps, and the hold's value for one.
inline HANDLE handle_of(const old_file_hold& hold) { return reinterpret_cast<HANDLE>(hold.handle); }
inline std::intptr_t held_value_of(HANDLE handle) {
  return reinterpret_cast<std::intptr_t>(handle);
}

// The 64-bit number of which `high` and `low` are the halves, as the
// system's calls give sizes and file indexes.
constexpr std::uint64_t joined(DWORD high, DWORD low) {
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

// A FILETIME's count of 100 ns intervals since 1601-01-01 00:00 UTC.
constexpr std::uint64_t ticks_of(const FILETIME& time) {
  return joined(time.dwHighDateTime, time.dwLowDateTime);
}

// FILETIME's count at 1970-01-01 00:00 UTC.
inline constexpr std::uint64_t filetime_ticks_at_1970 = 116'444'736'000'000'000;

// The UTF-8 text of the UTF-16 `units`; a surrogate without its partner
// becomes U+FFFD.
std::string utf8_of_wide(std::wstring_view units);

// True when the system's reason says another program holds the file, by its
// sharing or by a lock.
bool held_by_another(DWORD system_reason);

// True when `path` names a folder.
bool is_folder(const std::filesystem::path& path);

// The open file's identity with its volume's serial number.
std::optional<file_identity> whole_identity(HANDLE handle);

// The system's words for `system_reason` ("Access is denied"), without
// the full stop and line end they end with; "error N" when it has none.
std::string system_text(DWORD system_reason);

// The errno of the C runtime's own openings for the system's reasons a
// team file meets, and EIO for the rest.
int errno_of(DWORD system_reason);

}  // namespace teamgen::platform
