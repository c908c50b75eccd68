/*
 * Turns typed bytes into a Windows path by decoding them to UTF-16. path_of_typed_name picks the
 * code page and path_in_code_page converts; is_whole_text runs the same conversion and keeps just
 * its success, so the two agree.
 */
#include <windows.h>

#include <string>

#include "dialogue/typed_file_name.h"

namespace teamgen {

std::optional<std::filesystem::path> path_in_code_page(std::string_view bytes, unsigned code_page) {
  if (bytes.empty()) return std::filesystem::path();
  // This bound also keeps the cast to int below within range.
  if (bytes.size() > 64 * 1024) return std::nullopt;
  const int length = static_cast<int>(bytes.size());
  DWORD flags = MB_ERR_INVALID_CHARS;
  // Without an output buffer the call only measures; the flag makes it fail on invalid bytes
  // instead of replacing them.
  int wide_length = MultiByteToWideChar(code_page, flags, bytes.data(), length, nullptr, 0);
  if (wide_length == 0 && GetLastError() == ERROR_INVALID_FLAGS) {
    // Some code pages (the ISO 2022 ones, UTF-7) take no flags.
    flags = 0;
    wide_length = MultiByteToWideChar(code_page, flags, bytes.data(), length, nullptr, 0);
  }
  if (wide_length == 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
  MultiByteToWideChar(code_page, flags, bytes.data(), length, wide.data(), wide_length);
  return std::filesystem::path(wide);
}

std::optional<std::filesystem::path> path_of_typed_name(std::string_view typed) {
  const UINT console = GetConsoleCP();
  return path_in_code_page(typed, console != 0 ? console : GetACP());
}

bool is_whole_text(std::string_view typed) { return path_of_typed_name(typed).has_value(); }

}  // namespace teamgen
