#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/names_folder.h"

// Where the program touches the operating system beyond the standard library:
// the clock and the pause of the draw, the standard streams and the file
// names read from them, the opening, identity and seeking of the names file,
// the team file, and the console window. Each system has its own files, one
// for each concern: clock_*, console_*, file_identity_*, team_file_steps_*
// and stops_* (*_posix.cpp, *_windows.cpp).
namespace teamgen::platform {

// The calendar date and time of day as one precise wall-clock reading:
// microseconds since 1970-01-01 00:00 UTC (so it holds the millisecond and
// the finer part of the same reading).
std::uint64_t wall_clock_microseconds();

// The monotonic clock that draws are spaced by: nanoseconds from a start of
// the system's choosing, precise to a microsecond or better, and never moved
// when the wall clock is set. It runs at the wall clock's rate (both follow
// the system's time adjustments), so an interval on it is the interval
// between two wall-clock readings.
std::chrono::nanoseconds steady_now();

// Returns once steady_now() reads `deadline` or later (at once if it already
// does), and as close to it as the platform allows: it sleeps on the system
// timer for the part of the wait that the timer, as measured so far, can
// serve without passing the deadline, and watches the clock for the rest.
void pause_until(std::chrono::nanoseconds deadline);

// The arguments that follow the program's name, as UTF-8: on Windows read
// from the UTF-16 command line that Windows keeps (`argv` holds them in the
// ANSI code page, where a character outside it is lost), elsewhere `argv`'s
// bytes.
std::vector<std::string> command_line_arguments(int argc, char* argv[]);

// Gives each of the standard streams that is closed at the start (descriptor
// 0, 1 or 2; on Windows an absent standard handle) the null device, opened
// the other way (standard input for writing, the outputs for reading), as
// gnulib's stdopen does: no file the program opens then takes a standard
// stream's place, and a read or write of a closed one still fails.
void open_absent_standard_streams();

// The program's standard input, output and error, through which text passes
// as UTF-8 on every system. Standard input skips the UTF-8 byte-order mark
// that editors put at a file's start and reads UTF-16 after its byte-order
// mark; on Windows a console is read and written in UTF-16 through the
// console's own calls, whatever its code page, and a line of redirected input
// that is not UTF-8 is read in the ANSI code page, as older programs save it.
std::istream& standard_input();
std::ostream& standard_output();
std::ostream& standard_error();

// The file that a name read from standard input (UTF-8) stands for, or
// nullopt when its bytes are not UTF-8 and so name no file that could be
// typed: on Windows they become the UTF-16 name of the wide file calls; on
// POSIX systems the bytes are the name.
std::optional<std::filesystem::path> path_of_typed_name(std::string_view typed);

// True when the typed bytes are whole text, valid UTF-8, so that a file name
// made of them shows as typed.
bool is_whole_text(std::string_view typed);

// The name of `path` as UTF-8, as it would be typed: on Windows its UTF-16
// name decoded (an unpaired surrogate as U+FFFD); on POSIX systems its bytes.
std::string typed_name_of(const std::filesystem::path& path);

// `path` led from the current folder to a whole one (from a drive or the
// root); as it is when it is whole already (POSIX), or nullopt when the
// current folder cannot be told.
std::optional<std::filesystem::path> whole_path(const std::filesystem::path& path);

// Makes the folder at `folder` the current one; 0, or errno when that failed.
int enter_folder(const std::filesystem::path& folder);

// True where a backslash separates folders in a path (Windows), so that it
// never escapes a character in a typed file name.
#ifdef _WIN32
inline constexpr bool backslash_separates_folders = true;
#else
inline constexpr bool backslash_separates_folders = false;
#endif

#ifdef _WIN32
// The UTF-16 text of `bytes` read in the given Windows code page, or nullopt
// when they are no text there.
std::optional<std::wstring> wide_in_code_page(std::string_view bytes, unsigned code_page);

// Wall-clock microseconds for a Windows without GetSystemTimePreciseAsFileTime
// (Windows 7): the performance counter, from a reading of the system time
// taken with it when first called. wall_clock_microseconds() uses it there.
std::uint64_t counter_wall_clock_microseconds();
#endif

// Why open_for_reading gave no file.
enum class open_refusal {
  none,
  other,        // errno says why
  not_regular,  // a pipe, a device or a socket, which are not read at all
  folder,
  in_use,  // another program has it open and shares no reading (Windows)
};

// Opens the file at `path` for reading without ever waiting on the opening
// (a named pipe with no writer, a terminal). Returns null with `refusal` set
// when it cannot be opened, or when what is there is not a file to read.
// Where the opening itself asks the file system what it opened (POSIX), sets
// `*identity` to that answer, as identity_of would give it then. With
// `read_once`, what is not a regular file nor a folder (a pipe, a terminal, a
// device) is opened too, to be read once from start to end, and *read_once
// says whether it is one.
std::FILE* open_for_reading(const std::filesystem::path& path, open_refusal& refusal,
                            std::optional<file_identity>* identity = nullptr,
                            bool* read_once = nullptr);

// The program's standard input as bytes, untouched (no byte-order mark
// skipped, no line end changed), for a file named "-".
std::FILE* standard_input_bytes();

// True when the open `file` is a regular file (a file given as standard
// input with <), which can be read again; false for a pipe, a terminal or
// a device, or when that cannot be told.
bool is_regular_file(std::FILE* file);

// The names (UTF-8) of the files in the folder at `folder`, folders and the
// like left out (with `folders`, the folders alone, "." and ".." left out),
// in no order; empty when it cannot be read or is not there. When a folder
// that is there cannot be listed whole (no right to list it, a link that
// leads round in a loop, or a listing that fails part way), `failed`, where
// given, is set to the system's reason, and no name is given: a part of a
// folder's list is never taken for all of it.
std::vector<std::string> file_names_in(const std::filesystem::path& folder, bool folders = false,
                                       std::string* failed = nullptr);

// True when `errno_value`, from a failed write to standard output, says
// that its reader has gone (a closed pipe).
bool output_reader_gone(int errno_value);

// What the file system tells of the open `file` (see file_identity), or
// nullopt when it cannot be told. The volume is told on Windows only
// `with_volume` (it costs most of the call there); elsewhere always.
std::optional<file_identity> identity_of(std::FILE* file, bool with_volume = false);

// The identity of the open `file` as identity_of tells it, given `earlier`,
// an earlier answer for the same open file: which file it is cannot change
// while it is open, so on Windows only its size and last write are asked
// again (the file index costs most of a look there under Wine).
std::optional<file_identity> refreshed_identity(std::FILE* file, const file_identity& earlier);

// What the file system tells of the file at `path` without opening it, as
// identity_of would tell it of the open file, where it can: on POSIX systems
// all of it (stat); on Windows its size and last write, with the file and
// volume 0 (GetFileAttributesExW, which opens nothing, so that a look never
// keeps an editor from saving the file). nullopt when there is no file.
std::optional<file_identity> look_at(const std::filesystem::path& path);

// Moves the open `file` to `offset` bytes from its start; false with errno
// set when that failed.
bool seek_to(std::FILE* file, std::uint64_t offset);

// Why a team file, or the rows' own file beside it, could not be held.
enum class hold_refusal {
  none,
  other,                // errno says why
  another_run,          // another run of this program holds it
  in_use,               // another program has it open (a spreadsheet)
  folder,               // it is a folder
  not_regular,          // a device, a FIFO or a socket, which is never replaced
  read_only,            // the file is marked read-only (Windows)
  folder_not_writable,  // nothing can be created in its folder
  other_users,          // a `.part` left there belongs to another user
  unremovable,          // a `.part` left there cannot be removed; errno says why
};

// Creates the rows' own file at `path` (teams_XXX.csv.part) new (O_EXCL and
// O_NOFOLLOW; on Windows CREATE_NEW) for writing, and holds it for this run
// alone until it is closed. A `.part` that is there already and that no run
// holds (left by a killed run, or kept by a failed replacement) is removed
// first, as it is (a link as a link, never written through), and
// `replaced_left` says so; one that a run holds gives null and
// `another_run`, having changed nothing; one that is a folder, belongs to
// another user or cannot be removed gives null and its refusal. Once held,
// the name is checked to lead to the file held still, else the creation
// starts over: a run that loses a race never holds or cuts a file another
// run has just put in its place.
std::FILE* create_part_file(const std::filesystem::path& path, hold_refusal& refusal,
                            bool& replaced_left);

// The old team file, held from the start of a run until it is replaced or
// let go: on POSIX systems open for writing under a record lock, on Windows
// open for writing and deletion with only reading shared, so that no other
// program can take it for writing in between. `handle` is -1 when there is
// no old file.
struct old_file_hold {
  std::intptr_t handle = -1;
  bool held() const { return handle != -1; }
};

// Holds the old team file at `path`, if there is one; leaves it unchanged.
// False with `refusal` set when it cannot be held: another program holds it
// (in_use), it is no regular file (not_regular, folder: nothing else is
// ever replaced), or it cannot be opened for writing (a read-only file).
bool hold_old_file(const std::filesystem::path& path, old_file_hold& hold, hold_refusal& refusal);

// True when another program has the file at `path` open so that it could
// not be replaced now (on Windows, it shares no deletion: a spreadsheet);
// false where there is no such file, and always on POSIX systems, where an
// open file is replaced all the same.
bool open_in_another_program(const std::filesystem::path& path);

// Lets the old team file go, unchanged; nothing when none is held.
void let_go(old_file_hold& hold);

// The held old file's whole identity, or nullopt when none is held.
std::optional<file_identity> identity_of(const old_file_hold& hold);

// Who a team file belonged to, and who its new file belongs to, where the
// system did not let the new one keep the old one's owner and group: a user's
// name ("alice"), with the group where that changed ("alice:mods"), or the
// number where no name can be looked up.
struct owner_change {
  std::string now;
  std::string before;
};

// Gives the open `file` the held old file's owner, group and mode (POSIX:
// root keeps both, a member of the old file's group keeps the group, the
// mode is kept where the owner is; on Windows its attributes: hidden,
// system, archive, and its security), and sets `change` where owner or group
// could not be kept. False with errno set when that failed.
bool copy_permissions(const old_file_hold& from, std::FILE* file,
                      std::optional<owner_change>& change);

// Puts what was written to the unbuffered `file` on the disk itself
// (fsync; FlushFileBuffers on Windows). False with errno set when that failed.
bool sync_to_disk(std::FILE* file);

// Why the replacement did not happen.
enum class replace_refusal {
  none,
  other,         // errno says why
  in_use,        // another program holds the team file
  part_changed,  // `part` no longer names the file written: moved, removed or replaced
};

// Puts the file `part` (open as `file`, written whole and synced) in the
// place of `target` in one step, the held old file let go, once `part` is
// seen to name the file written still (its identity, a regular file): at no
// moment is there no file under `target`'s name, nor one in part. False
// with `why` (and errno) set when that failed, and then `part` is as it was.
// Where the system can rename only a closed file, `file` is closed first
// and set to null.
bool replace_file(std::FILE*& file, const std::filesystem::path& part,
                  const std::filesystem::path& target, old_file_hold& old, replace_refusal& why);

// Puts the folder `folder`'s entries (a replacement in it) on the disk
// itself (POSIX; on Windows the replacement itself is). False with errno set
// when that failed.
bool sync_folder(const std::filesystem::path& folder);

// Removes the file at `path`; false when that failed.
bool remove_file(const std::filesystem::path& path);

// Removes the file at `path` that is open as `file` (a part file of
// create_part_file), then closes it: removed while still held, so that no
// other run takes it between the two. False when the removal failed; the
// file is closed either way.
bool remove_open_file(std::FILE* file, const std::filesystem::path& path);

// The whole identity of the file at `path`, created empty (not held) where
// there is none; `created` tells which. nullopt with errno set when it
// cannot be opened or told. Two names the system folds into one file
// (Windows folds the case of letters beyond ASCII) give the same file.
std::optional<file_identity> identity_of_created(const std::filesystem::path& path, bool& created);

// The file that `path` leads to: `path` itself, or the file at the end of
// its symbolic links when it is one (kept where it ends, however many links
// lead on, or a loop). Only links that belong to the user who runs the
// program, or to root, are followed (the kernel's protected_symlinks rule,
// in every folder): at a link that another user made it stops, returns that
// link and sets `foreign`.
std::filesystem::path link_target(const std::filesystem::path& path, bool& foreign);

// Cuts the open `file` back to its first `size` bytes; false when that failed.
bool cut_back(std::FILE* file, std::uint64_t size);

// Writes `size` bytes from `data` to the unbuffered `file` and returns how
// many were written. A Ctrl-C, or another stop of stop_watch's, that comes during the write waits
// for the write to be done, so that it never cuts a write of whole rows in part. (Nothing holds off
// SIGKILL, nor TerminateProcess on Windows.)
std::size_t write_uncut(std::FILE* file, const char* data, std::size_t size);

// The stops a user or the system asks of a run: on POSIX systems every
// signal that ends a program by default and can be caught, but SIGPIPE
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
// SIGPROF and SIGXCPU); Ctrl+C, Ctrl+Break and the closing of the
// console window (or a logoff or shutdown) on Windows. While a stop_watch
// lives, such a stop ends nothing: it is kept for stop_requested() to tell,
// so that the run can stop where it stands and leave the old team file as it
// was. A signal that was ignored when the watch began stays ignored, and
// one that had a handler of its own keeps it (POSIX). Outside
// a watch each ends the program as it always does.
class stop_watch {
 public:
  stop_watch();
  ~stop_watch();
  stop_watch(const stop_watch&) = delete;
  stop_watch& operator=(const stop_watch&) = delete;
};

// The stop asked for during the watch (a signal number on POSIX systems, the
// console event plus one on Windows), or 0 when none was.
int stop_requested();

// The stop's name as a diagnostic says it: "SIGINT"; on Windows "Ctrl+C",
// "Ctrl+Break", "closing the console window".
std::string stop_name(int stop);

// The diagnostic of a run ended by the stop: "stopped by SIGINT".
inline std::string stopped_by(int stop) { return "stopped by " + stop_name(stop); }

// Ends the program as the stop would have ended it without the watch (on
// POSIX systems by the signal itself, so its parent sees status 128 + its
// number; on Windows with the status of a Ctrl+C).
[[noreturn]] void end_as_stopped(int stop);

// What the console the program runs in is, as far as it decides whether the
// window closes with the program.
struct console_attachment {
  bool input_is_console = false;   // standard input is a console, not a file or pipe
  bool output_is_console = false;  // likewise standard output
  // The processes attached to the console, this one included, as Windows'
  // GetConsoleProcessList counts them; 0 where there is no such count (POSIX,
  // where a terminal outlives the programs started in it) or it failed.
  unsigned long processes = 0;
};

console_attachment current_console();

// Waits until the user ends a line on the console (presses Enter), or until
// the console's input ends; keys typed before the call do not count.
void wait_for_enter();

}  // namespace teamgen::platform
