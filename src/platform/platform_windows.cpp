// The clock and the pause of the random draw, the standard streams and the
// file names read from them, the opening of files, and the console window,
// for Windows.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// windows.h first: timeapi.h needs its types.
// After windows.h, which it needs.
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <shellapi.h>
#include <sys/stat.h>
#include <timeapi.h>
#include <winternl.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sleep_planner.h"
#include "platform/text_streams.h"
#include "platform/unicode.h"

namespace teamgen::platform {

namespace {

// Windows 10 1803 and later; MinGW's headers do not have it yet.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

// What the pause rests on, from Microsoft's documentation and published
// measurements of Windows timers:
// - The performance counter (QueryPerformanceCounter) has a resolution finer
//   than 1 us, and its frequency is fixed at boot and the same on every
//   processor, so it is the clock that draws are spaced by and that the end
//   of a pause is judged by. A pause ends at a point in time, a reading of
//   the counter: the draw after a row waits only what is left of its 0.5 ms
//   once the row is written.
// - A waitable timer takes its due time either as an absolute system time
//   (UTC, which moves when the wall clock is set) or as an interval relative
//   to now. The pause asks for an interval, worked out from the counter just
//   before the timer is set, so setting the clock never stretches a pause.
// - A waitable timer made with CREATE_WAITABLE_TIMER_HIGH_RESOLUTION (Windows
//   10 version 1803 and later) is meant for waits where a few milliseconds of
//   delay are too much; measured, it rounds a request up to about 0.5 ms (a
//   1 us request takes about 450 us on average, a 1 ms request 1.5 to 2 ms).
// - Without it, a plain timer wakes on the system timer's tick: 15.6 ms by
//   default, 1 ms at best after timeBeginPeriod(1), which since Windows 10
//   version 2004 applies to the calling process only. Windows 11 may ignore
//   the raised resolution for a process whose windows are all hidden or
//   minimized; a console program owns no window of its own (the console's
//   window belongs to the console host), and the pause does not rely on the
//   tick anyway.
// - Under Wine, timers wake about 0.6 ms late.
// So on most systems the timer cannot serve what is left of a 0.5 ms pause,
// and the pause is a wait on the counter from start to end; the planner still
// tries the timer now and then and uses it where it proves good enough (under
// Wine such a probe makes one pause in up to 512 about 0.15 ms longer). The
// user's wait comes first here: one core is kept busy for the seconds of a
// run, and a sleep keeps four mean deviations beyond the timer's mean
// lateness clear of the deadline.
constexpr sleep_planner::tuning timer_tuning{std::chrono::microseconds{50}, 4.0, 512};

// FILETIME counts 100 ns intervals since 1601-01-01 00:00 UTC.
constexpr std::uint64_t filetime_ticks_at_1970 = 116'444'736'000'000'000;

std::int64_t counter_now() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

std::int64_t counter_frequency() {
  static const std::int64_t frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f.QuadPart;
  }();
  return frequency;
}

// The waitable timer of the calling thread. A high-resolution one if this
// Windows has them; otherwise a plain one, with the system timer raised to
// 1 ms once for the process, since a plain timer only wakes on its ticks
// (15.6 ms apart by default). Null if no timer could be made at all; the pause
// is then a wait on the counter from start to end.
class thread_timer {
 public:
  thread_timer() {
    handle_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                     TIMER_ALL_ACCESS);
    if (handle_ == nullptr) {
      static const bool raised = timeBeginPeriod(1) == TIMERR_NOERROR;
      static_cast<void>(raised);
      handle_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    }
  }
  ~thread_timer() {
    if (handle_ != nullptr) CloseHandle(handle_);
  }
  thread_timer(const thread_timer&) = delete;
  thread_timer& operator=(const thread_timer&) = delete;

  bool usable() const { return handle_ != nullptr; }

  // Waits about `duration`; false if the timer could not be used.
  bool wait(std::chrono::nanoseconds duration) {
    if (handle_ == nullptr) return false;
    LARGE_INTEGER due;
    due.QuadPart = -static_cast<LONGLONG>(duration.count() / 100);  // relative, in 100 ns
    if (!SetWaitableTimer(handle_, &due, 0, nullptr, nullptr, FALSE)) return false;
    return WaitForSingleObject(handle_, INFINITE) == WAIT_OBJECT_0;
  }

 private:
  HANDLE handle_ = nullptr;
};

}  // namespace

namespace {

std::uint64_t ticks_of(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// GetSystemTimePreciseAsFileTime, which Windows 8 brought, or null on
// Windows 7: looked up when the program runs, so that Windows 7's loader,
// which refuses a program that imports a function it lacks, starts it.
using system_time_function = void(WINAPI*)(LPFILETIME);

system_time_function precise_system_time() {
  static const system_time_function function = [] {
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const FARPROC found =
        kernel != nullptr ? GetProcAddress(kernel, "GetSystemTimePreciseAsFileTime") : nullptr;
    return std::bit_cast<system_time_function>(found);
  }();
  return function;
}

}  // namespace

std::uint64_t counter_wall_clock_microseconds() {
  // The plain system time moves only on the timer tick (15.6 ms by default),
  // so it is read once, as the anchor, and the performance counter, which
  // runs at 1 MHz or faster and never goes back (Microsoft, "Acquiring
  // high-resolution time stamps"), measures the time since. The readings
  // are then to the microsecond and never fall, even when the system time is
  // set back while the program runs.
  struct anchor {
    std::uint64_t microseconds;
    std::int64_t counter;
  };
  static const anchor start = [] {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return anchor{(ticks_of(now) - filetime_ticks_at_1970) / 10, counter_now()};
  }();
  const std::int64_t frequency = counter_frequency();
  const std::int64_t elapsed = counter_now() - start.counter;
  // In two parts, so that the product cannot overflow in a long run.
  const std::int64_t microseconds =
      (elapsed / frequency) * 1'000'000 + (elapsed % frequency) * 1'000'000 / frequency;
  return start.microseconds + static_cast<std::uint64_t>(microseconds);
}

std::uint64_t wall_clock_microseconds() {
  // The precise reading where there is one: the plain system time only moves
  // on the timer tick.
  const system_time_function precise = precise_system_time();
  if (precise == nullptr) return counter_wall_clock_microseconds();
  FILETIME now;
  precise(&now);
  return (ticks_of(now) - filetime_ticks_at_1970) / 10;
}

std::chrono::nanoseconds steady_now() {
  // Whole seconds and the rest apart, so that the product never overflows.
  const std::int64_t ticks = counter_now();
  const std::int64_t frequency = counter_frequency();
  return std::chrono::seconds(ticks / frequency) +
         std::chrono::nanoseconds((ticks % frequency) * 1'000'000'000 / frequency);
}

void pause_until(std::chrono::nanoseconds deadline) {
  if (steady_now() >= deadline) return;
  thread_local thread_timer timer;
  thread_local sleep_planner planner(timer_tuning);
  if (timer.usable()) {
    const auto now = steady_now();
    const auto sleep = planner.sleep_for(deadline - now);
    if (sleep > std::chrono::nanoseconds::zero() && timer.wait(sleep)) {
      planner.woke_late_by(steady_now() - now - sleep);
    }
  }
  while (steady_now() < deadline) {
    YieldProcessor();  // the pause instruction: spares the core's other thread
  }
}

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
    std::string argument;
    utf16_decoder decoder;
    for (const wchar_t* unit = wide[i]; *unit != L'\0'; ++unit) {
      decoder.feed(static_cast<char16_t>(*unit), argument);
    }
    decoder.finish(argument);
    arguments.push_back(std::move(argument));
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
  std::string utf8;
  utf16_decoder decoder;
  for (const wchar_t unit : *wide) decoder.feed(static_cast<char16_t>(unit), utf8);
  decoder.finish(utf8);
  return utf8;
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

namespace {

// Another program holds the file, by its sharing or by a lock.
bool held_by_another(DWORD system_reason) {
  return system_reason == ERROR_SHARING_VIOLATION || system_reason == ERROR_LOCK_VIOLATION;
}

bool is_folder(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The open file's identity with its volume's serial number.
std::optional<file_identity> whole_identity(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) return std::nullopt;
  return file_identity{info.dwVolumeSerialNumber,
                       (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                       (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
                       static_cast<std::int64_t>(
                           (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                           info.ftLastWriteTime.dwLowDateTime)};
}

}  // namespace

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
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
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

std::FILE* standard_input_bytes() {
  // Bytes as they come: the C runtime's text mode would end lines at CR LF
  // and stop at a Ctrl-Z.
  _setmode(_fileno(stdin), _O_BINARY);
  return stdin;
}

bool is_regular_file(std::FILE* file) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK;
}

// The C runtime gives a write to a pipe whose reader has closed it EINVAL
// (the pipe is no longer connected), at times EPIPE.
bool output_reader_gone(int errno_value) { return errno_value == EPIPE || errno_value == EINVAL; }

std::vector<std::string> file_names_in(const std::filesystem::path& folder, bool folders) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found{};
  const HANDLE listing = FindFirstFileW((folder / L"*").c_str(), &found);
  if (listing == INVALID_HANDLE_VALUE) return names;
  do {
    if (((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) != folders) continue;
    if (std::wstring_view(found.cFileName) == L"." || std::wstring_view(found.cFileName) == L"..") {
      continue;
    }
    std::string name;
    utf16_decoder decoder;
    for (const wchar_t* unit = found.cFileName; *unit != L'\0'; ++unit) {
      decoder.feed(static_cast<char16_t>(*unit), name);
    }
    decoder.finish(name);
    names.push_back(std::move(name));
  } while (FindNextFileW(listing, &found));
  FindClose(listing);
  return names;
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
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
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
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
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
  return file_identity{0, 0,
                       (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
                       static_cast<std::int64_t>(
                           (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                           data.ftLastWriteTime.dwLowDateTime)};
}

bool seek_to(std::FILE* file, std::uint64_t offset) {
  return _fseeki64(file, static_cast<__int64>(offset), SEEK_SET) == 0;
}

namespace {

// The errno of the C runtime's own openings for the system's reasons a
// team file meets, and EIO for the rest.
int errno_of(DWORD system_reason) {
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

// Why an opening failed, from the system's reason: a sharing violation is a
// holder, an access denied on a folder is the folder; errno set for the rest.
hold_refusal refusal_of(DWORD system_reason, const std::filesystem::path& path,
                        hold_refusal holder) {
  if (held_by_another(system_reason)) return holder;
  if (system_reason == ERROR_ACCESS_DENIED && is_folder(path)) return hold_refusal::folder;
  errno = errno_of(system_reason);
  return hold_refusal::other;
}

HANDLE handle_of(std::FILE* file) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
}

}  // namespace

std::FILE* create_part_file(const std::filesystem::path& path, hold_refusal& refusal) {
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
  // Writing is asked for, as when the team file was written in place, so
  // that a read-only file is refused as it was then.
  const HANDLE handle =
      CreateFileW(path.c_str(), GENERIC_WRITE | DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD reason = GetLastError();
    if (reason == ERROR_FILE_NOT_FOUND) return true;
    refusal = refusal_of(reason, path, hold_refusal::in_use);
    return false;
  }
  hold.handle = reinterpret_cast<std::intptr_t>(handle);
  return true;
}

void let_go(old_file_hold& hold) {
  if (hold.held()) CloseHandle(reinterpret_cast<HANDLE>(hold.handle));
  hold.handle = -1;
}

std::optional<file_identity> identity_of(const old_file_hold& hold) {
  if (!hold.held()) return std::nullopt;
  return whole_identity(reinterpret_cast<HANDLE>(hold.handle));
}

// A new file takes its security from its folder, as the old one did when it
// was made; its read-only attribute would have refused the run.
bool copy_permissions(const old_file_hold&, std::FILE*) { return true; }

bool sync_to_disk(std::FILE* file) {
  if (std::fflush(file) != 0) return false;
  // FlushFileBuffers writes the file's data and metadata to the device
  // (Microsoft, FlushFileBuffers).
  if (FlushFileBuffers(handle_of(file))) return true;
  errno = errno_of(GetLastError());
  return false;
}

bool replace_file(std::FILE*& file, const std::filesystem::path& part,
                  const std::filesystem::path& target, old_file_hold& old, bool& in_use) {
  in_use = false;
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
      return true;
    }
    reason = GetLastError();
  }
  in_use = held_by_another(reason) || (reason == ERROR_ACCESS_DENIED && !is_folder(target));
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
std::filesystem::path link_target(const std::filesystem::path& path) { return path; }

namespace {

// The console's Ctrl+C, Ctrl+Break and close events run the process's
// handlers on a thread of their own, the last one added first, until one
// returns TRUE; the default handler, last of all, calls ExitProcess
// (Microsoft, SetConsoleCtrlHandler and HandlerRoutine), which ends the other
// threads wherever they are. Outside a stop_watch this handler takes the lock
// that each write_uncut() holds, and keeps it, so that the process ends
// between two writes, never within one. During a watch it notes the event
// for the run to stop on and returns TRUE, so that the program goes on to
// stop by itself. A Ctrl+C or Ctrl+Break then ends nothing more; but after a
// close, logoff or shutdown event the system ends the process once the
// handler returns (Microsoft, "CTRL+CLOSE Signal": "Return TRUE. In this
// case, no other handler functions are called and the process terminates"),
// and ends it anyway some 5 seconds after the event (HandlerRoutine,
// Remarks, and the console's close time-out), so the handler waits there
// until the run has stopped and said so, for at most 4 seconds.
CRITICAL_SECTION writing;
std::atomic<int> stop_event{0};  // the event plus one, 0 while none came
std::atomic<bool> watching{false};
HANDLE stopped = nullptr;  // set once the run has stopped after an event

BOOL WINAPI on_console_event(DWORD event) {
  if (!watching.load()) {
    EnterCriticalSection(&writing);
    return FALSE;  // on to the default handler, which ends the process
  }
  int none = 0;
  stop_event.compare_exchange_strong(none, static_cast<int>(event) + 1);
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    WaitForSingleObject(stopped, 4000);
  }
  return TRUE;
}

void watch_console_events_once() {
  static const bool handling = [] {
    InitializeCriticalSection(&writing);
    stopped = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return SetConsoleCtrlHandler(on_console_event, TRUE) != 0;
  }();
  static_cast<void>(handling);
}

}  // namespace

std::size_t write_uncut(std::FILE* file, const char* data, std::size_t size) {
  watch_console_events_once();
  EnterCriticalSection(&writing);
  const std::size_t written = std::fwrite(data, 1, size, file);
  const int reason = errno;
  LeaveCriticalSection(&writing);
  errno = reason;
  return written;
}

stop_watch::stop_watch() {
  watch_console_events_once();
  stop_event.store(0);
  watching.store(true);
}

stop_watch::~stop_watch() { watching.store(false); }

int stop_requested() { return stop_event.load(std::memory_order_relaxed); }

std::string stop_name(int stop) {
  switch (stop - 1) {
    case CTRL_C_EVENT:
      return "Ctrl+C";
    case CTRL_BREAK_EVENT:
      return "Ctrl+Break";
    case CTRL_CLOSE_EVENT:
      return "closing the console window";
    case CTRL_LOGOFF_EVENT:
      return "the user logging off";
    case CTRL_SHUTDOWN_EVENT:
      return "the system shutting down";
    default:
      return "console event " + std::to_string(stop - 1);
  }
}

void end_as_stopped(int) {
  std::fflush(nullptr);
  // The status the default handler's ExitProcess gives a Ctrl+C.
  constexpr UINT control_c_exit = 0xC000013A;
  if (stopped != nullptr) SetEvent(stopped);
  ExitProcess(control_c_exit);
}

bool cut_back(std::FILE* file, std::uint64_t size) {
  return _chsize_s(_fileno(file), static_cast<long long>(size)) == 0;
}

}  // namespace teamgen::platform

namespace teamgen::platform {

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
