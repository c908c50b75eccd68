// The command line, the standard streams and the names typed on them, and
// the console window, for Windows.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which they need.
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/text_streams.h"
#include "platform/unicode.h"
#include "platform/windows_calls.h"

namespace teamgen::platform {

std::optional<std::wstring> wide_in_code_page(std::string_view bytes, unsigned code_page) {
  if (bytes.empty()) return std::wstring();
  if (bytes.size() > 64 * 1024 * 1024) return std::nullopt;
  const int length = static_cast<int>(bytes.size());
  DWORD flags = MB_ERR_INVALID_CHARS;
  int wide_length = MultiByteToWideChar(code_page, flags, bytes.data(), length, nullptr, 0);
  if (wide_length == 0 && GetLastError() == ERROR_INVALID_FLAGS) {
    // Some code pages (the ISO 2022 ones, UTF-7) take no flags.
    flags = 0;
    wide_length = MultiByteToWideChar(code_page, flags, bytes.data(), length, nullptr, 0);
  }
  if (wide_length == 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
  MultiByteToWideChar(code_page, flags, bytes.data(), length, wide.data(), wide_length);
  return wide;
}

std::vector<std::string> command_line_arguments(int, char*[]) {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  // The first is the program's name.
  for (int i = 1; i < count; ++i) {
    arguments.push_back(utf8_of_wide(wide[i]));
  }
  LocalFree(wide);
  return arguments;
}

std::optional<std::filesystem::path> path_of_typed_name(std::string_view typed) {
  if (typed.size() > longest_file_name) return std::nullopt;
  std::optional<std::wstring> wide = wide_in_code_page(typed, CP_UTF8);
  if (!wide) return std::nullopt;
  return std::filesystem::path(std::move(*wide));
}

bool is_whole_text(std::string_view typed) { return is_utf8(typed); }

std::string typed_name_of(const std::filesystem::path& path) { return utf8_of_wide(path.native()); }

std::optional<std::filesystem::path> whole_path(const std::filesystem::path& path) {
  // The C runtime's, which joins a name to the current folder of its drive
  // as Windows does (C:names.txt, \\names.txt and names.txt alike).
  wchar_t* whole = _wfullpath(nullptr, path.c_str(), 0);
  if (whole == nullptr) return std::nullopt;
  std::filesystem::path made(whole);
  std::free(whole);
  return made;
}

int enter_folder(const std::filesystem::path& folder) {
  return _wchdir(folder.c_str()) == 0 ? 0 : errno;
}

namespace {

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

// A line of redirected input that is not UTF-8, in UTF-8: read in the ANSI
// code page, the one Notepad's "ANSI" and older programs save in. Bytes that
// are no text there become U+FFFD rather than being lost.
std::string utf8_of_ansi_line(std::string_view line) {
  std::optional<std::wstring> wide = wide_in_code_page(line, GetACP());
  if (!wide) {
    const int length = static_cast<int>(std::min<std::size_t>(line.size(), 64 * 1024 * 1024));
    const int wide_length = MultiByteToWideChar(CP_ACP, 0, line.data(), length, nullptr, 0);
    wide.emplace(static_cast<std::size_t>(std::max(wide_length, 0)), L'\0');
    MultiByteToWideChar(CP_ACP, 0, line.data(), length, wide->data(), wide_length);
  }
  return utf8_of_wide(*wide);
}

// Reads a console's input as UTF-16, whatever its code page. A line typed
// ends in CR LF; Ctrl-Z arrives as U+001A, which the C runtime's text mode
// takes as the end of the file ("CTRL+Z is interpreted as an end-of-file
// character on input", Microsoft's Translation Mode Constants), and so does
// console_input_buffer. Reads stay at 8 KB, well inside the 64 KB heap
// that a console's calls share before Windows 8.
std::size_t read_console(HANDLE console, char16_t* units, std::size_t size) {
  wchar_t typed[4096];
  DWORD count = 0;
  const auto asked = static_cast<DWORD>(std::min(size, std::size(typed)));
  if (ReadConsoleW(console, typed, asked, &count, nullptr) == 0) return 0;
  std::copy(typed, typed + count, units);
  return count;
}

std::size_t read_file(HANDLE file, char* bytes, std::size_t size) {
  DWORD got = 0;
  // A pipe whose writer has gone (ERROR_BROKEN_PIPE), a closed or missing
  // handle, any failure: the input has ended.
  if (ReadFile(file, bytes, static_cast<DWORD>(size), &got, nullptr) == 0) return 0;
  return got;
}

// Writes UTF-16 to a console, whatever its code page.
bool write_console(HANDLE console, std::u16string_view text) {
  const std::wstring units(text.begin(), text.end());
  std::wstring_view rest = units;
  while (!rest.empty()) {
    DWORD written = 0;
    if (WriteConsoleW(console, rest.data(), static_cast<DWORD>(rest.size()), &written, nullptr) ==
            0 ||
        written == 0) {
      errno = EIO;
      return false;
    }
    rest.remove_prefix(std::min<std::size_t>(written, rest.size()));
  }
  return true;
}

}  // namespace

void open_absent_standard_streams() {
  struct standard {
    DWORD id;
    int fd;
    std::FILE* stream;
    const wchar_t* mode;  // the other way: reads of an output, writes of the input fail
  };
  const standard streams[] = {{STD_INPUT_HANDLE, 0, stdin, L"w"},
                              {STD_OUTPUT_HANDLE, 1, stdout, L"r"},
                              {STD_ERROR_HANDLE, 2, stderr, L"r"}};
  for (const standard& s : streams) {
    // A program started without a handle (DETACHED_PROCESS, or by a parent
    // that passed none) has none: the C runtime then gives the stream no
    // descriptor (_fileno is -2, "stdout or stderr is not associated with an
    // output stream", Microsoft's _fileno), and the descriptor is free for
    // the next file it opens. Wine gives every program its standard handles,
    // so this is built from Microsoft's documentation.
    if (_get_osfhandle(s.fd) != -1 && _get_osfhandle(s.fd) != -2) continue;
    if (_wfreopen(L"NUL", s.mode, s.stream) == nullptr) continue;
    SetStdHandle(s.id, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(s.stream))));
  }
}

std::istream& standard_input() {
  static const HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
  static const std::unique_ptr<std::streambuf> buffer =
      is_console(handle)
          ? std::unique_ptr<std::streambuf>(
                new console_input_buffer([](char16_t* units, std::size_t size) {
                  return read_console(handle, units, size);
                }))
          : std::unique_ptr<std::streambuf>(new decoded_input_buffer(
                [](char* bytes, std::size_t size) { return read_file(handle, bytes, size); },
                input_rules{.legacy_line = utf8_of_ansi_line, .ctrl_z_ends_input = true}));
  static std::istream in(buffer.get());
  return in;
}

// A console is written in UTF-16 through the console's own call; a file or a
// pipe gets the UTF-8 bytes through the C runtime, which ends lines in CR LF.
std::ostream& standard_output() {
  static const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
  if (!is_console(handle)) return std::cout;
  static console_output_buffer buffer(
      [](std::u16string_view text) { return write_console(handle, text); });
  static std::ostream out(&buffer);
  return out;
}

std::ostream& standard_error() {
  static const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  if (!is_console(handle)) return std::cerr;
  static console_output_buffer buffer(
      [](std::u16string_view text) { return write_console(handle, text); });
  static std::ostream err(&buffer);
  // Each write is put out at once, as std::cerr's are.
  static const bool unbuffered = (err.setf(std::ios::unitbuf), true);
  static_cast<void>(unbuffered);
  return err;
}

std::FILE* standard_input_bytes() {
  // Bytes as they come: the C runtime's text mode would end lines at CR LF
  // and stop at a Ctrl-Z.
  _setmode(_fileno(stdin), _O_BINARY);
  return stdin;
}

// The C runtime gives a write to a pipe whose reader has closed it EINVAL
// (the pipe is no longer connected), at times EPIPE.
bool output_reader_gone(int errno_value) { return errno_value == EPIPE || errno_value == EINVAL; }

console_attachment current_console() {
  DWORD mode = 0;
  console_attachment console;
  console.input_is_console = GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
  console.output_is_console = GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
  // Room for two: all that matters is whether a second process is attached.
  DWORD processes[2];
  console.processes = GetConsoleProcessList(processes, 2);
  return console;
}

void wait_for_enter() {
  // Read from the console itself: the buffer of standard input may still
  // hold the rest of the last answer's line, and keys pressed while
  // the teams were made are dropped, so that only a new Enter ends the wait.
  const HANDLE console = GetStdHandle(STD_INPUT_HANDLE);
  FlushConsoleInputBuffer(console);
  wchar_t typed[64];
  DWORD count = 0;
  while (ReadConsoleW(console, typed, 64, &count, nullptr) != 0 && count > 0) {
    if (std::find(typed, typed + count, L'\n') != typed + count) return;
  }
}

}  // namespace teamgen::platform