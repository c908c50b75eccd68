#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "testing/text.h"

namespace teamgen {
namespace {

#ifdef _WIN32

// A file of the temporary folder that no other test process takes:
// teamgen-<what>-<process id><ending>.
std::filesystem::path scratch_path(const std::string& what, const std::string& ending) {
  return std::filesystem::temp_directory_path() /
         ("teamgen-" + what + "-" + std::to_string(GetCurrentProcessId()) + ending);
}

// A run's steps before its first row: the old team file at `target` (of
// old rows, with `attributes` where they are given) held in `hold`, and its
// `.part` at `part` made; the `.part`, or null when a step failed.
std::FILE* begin_replacement(const std::filesystem::path& target, const std::filesystem::path& part,
                             platform::old_file_hold& hold,
                             DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
  std::ofstream(target, std::ios::binary) << "old rows\r\n";
  if (attributes != FILE_ATTRIBUTE_NORMAL) {
    EXPECT_TRUE(SetFileAttributesW(target.c_str(), attributes));
  }
  platform::hold_refusal refusal = platform::hold_refusal::none;
  if (!platform::hold_old_file(target, hold, refusal)) {
    ADD_FAILURE() << "the old team file was not held";
    return nullptr;
  }
  bool replaced_left = false;
  std::FILE* file = platform::create_part_file(part, refusal, replaced_left);
  EXPECT_NE(file, nullptr);
  return file;
}

// What other Windows programs do with a team file they have open decides
// whether a run may take it: one that shares no deletion (which the
// replacement needs: a spreadsheet) is found before any row is made. The
// old file is not held during the run: every reader may open it meanwhile.
TEST(HoldOldFile, IsRefusedOnlyWhileAnotherProgramKeepsItFromBeingReplaced) {
  struct holder_case {
    const char* what;
    DWORD access;
    DWORD share;
    bool in_use;
  };
  const DWORD all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const holder_case cases[] = {
      {"a spreadsheet: open for writing, sharing reading", GENERIC_READ | GENERIC_WRITE,
       FILE_SHARE_READ, true},
      {"a reader that lets no one write", GENERIC_READ, FILE_SHARE_READ, true},
      {"a reader that lets others write but not delete", GENERIC_READ,
       FILE_SHARE_READ | FILE_SHARE_WRITE, true},
      {"a reader that shares everything", GENERIC_READ, all, false},
      {"a writer that shares everything", GENERIC_WRITE, all, false},
  };
  const std::filesystem::path path = scratch_path("held", ".csv");
  const std::string old_bytes = "an old team file\r\n";
  for (const holder_case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(path, std::ios::binary) << old_bytes;
    const HANDLE holder = CreateFileW(path.c_str(), c.access, c.share, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_EQ(platform::open_in_another_program(path), c.in_use);
    platform::old_file_hold hold;
    platform::hold_refusal refusal = platform::hold_refusal::none;
    EXPECT_EQ(platform::hold_old_file(path, hold, refusal), !c.in_use);
    EXPECT_EQ(refusal, c.in_use ? platform::hold_refusal::in_use : platform::hold_refusal::none);
    CloseHandle(holder);
    if (hold.held()) {
      // Held for the run, and still open to a reader that shares no writing.
      const HANDLE reader = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      EXPECT_NE(reader, INVALID_HANDLE_VALUE);
      if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
      platform::let_go(hold);
    }
    EXPECT_EQ(file_bytes(path), old_bytes);
  }
  // A read-only file is refused as such.
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
  platform::old_file_hold hold;
  platform::hold_refusal refusal = platform::hold_refusal::none;
  EXPECT_FALSE(platform::hold_old_file(path, hold, refusal));
  EXPECT_EQ(refusal, platform::hold_refusal::read_only);
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  std::filesystem::remove(path);
}

// The replacement of a team file that a reader has open: one that shares
// deletion does not stand in the way, and a short hold of one that does not
// is waited out; one that keeps it throughout makes the replacement fail,
// the new file kept where it was written.
TEST(ReplaceTeamFile, WaitsOutAShortHoldAndFailsOnAHoldThatStays) {
  const std::filesystem::path target = scratch_path("replace", ".csv");
  const std::filesystem::path part = scratch_path("replace", ".csv.part");
  const DWORD all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  struct reader_case {
    const char* what;
    DWORD share;
    DWORD held_ms;  // INFINITE: until the replacement is over
    bool replaced;
  };
  // Under Wine, and before Windows 10 1709, there is no POSIX-semantics
  // renaming (FileRenameInfoEx, 22): there even a reader that shares
  // deletion keeps the older renaming from replacing the file.
  const bool posix_renaming = [&] {
    const std::filesystem::path probe = scratch_path("probe", "");
    const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE | DELETE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    const std::wstring name = scratch_path("probed", "").wstring();
    std::vector<unsigned char> block(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t) + 2);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(block.data());
    const DWORD flags = 0x3;  // replace if exists, POSIX semantics
    std::memcpy(block.data(), &flags, sizeof flags);
    rename->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::copy(name.begin(), name.end(), rename->FileName);
    const bool renamed =
        SetFileInformationByHandle(file, static_cast<FILE_INFO_BY_HANDLE_CLASS>(22), rename,
                                   static_cast<DWORD>(block.size())) != 0;
    CloseHandle(file);
    std::filesystem::remove(probe);
    std::filesystem::remove(scratch_path("probed", ""));
    return renamed;
  }();
  if (!posix_renaming) std::cout << "no POSIX-semantics renaming on this system\n";
  const reader_case cases[] = {
      {"a reader that shares deletion", all, INFINITE, posix_renaming},
      {"a short hold of a reader that shares no deletion", FILE_SHARE_READ, 300, true},
      {"a reader that shares no deletion and stays", FILE_SHARE_READ, INFINITE, false},
  };
  for (const reader_case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::old_file_hold hold;
    std::FILE* file = begin_replacement(target, part, hold);
    ASSERT_NE(file, nullptr);
    std::setvbuf(file, nullptr, _IONBF, 0);
    ASSERT_EQ(platform::write_uncut(file, "new rows\r\n", 10), 10u);
    const HANDLE reader = CreateFileW(target.c_str(), GENERIC_READ, c.share, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    HANDLE letting_go = nullptr;
    if (c.held_ms != INFINITE) {
      struct closing {
        HANDLE handle;
        DWORD after;
      };
      static closing later;
      later = {reader, c.held_ms};
      letting_go = CreateThread(
          nullptr, 0,
          [](LPVOID) -> DWORD {
            Sleep(later.after);
            CloseHandle(later.handle);
            return 0;
          },
          nullptr, 0, nullptr);
    }
    platform::replace_refusal why = platform::replace_refusal::none;
    EXPECT_EQ(platform::replace_file(file, part, target, hold, why), c.replaced);
    EXPECT_EQ(why,
              c.replaced ? platform::replace_refusal::none : platform::replace_refusal::in_use);
    if (letting_go != nullptr) {
      WaitForSingleObject(letting_go, INFINITE);
      CloseHandle(letting_go);
    } else {
      CloseHandle(reader);
    }
    if (file != nullptr) std::fclose(file);
    EXPECT_EQ(file_bytes(target), c.replaced ? "new rows\r\n" : "old rows\r\n");
    EXPECT_EQ(std::filesystem::exists(part), !c.replaced);
    std::filesystem::remove(part);
  }
  std::filesystem::remove(target);
}

// The new file keeps the old one's hidden, system and archive attributes.
TEST(CopyPermissions, KeepsTheOldFilesAttributes) {
  const std::filesystem::path target = scratch_path("hidden", ".csv");
  const std::filesystem::path part = scratch_path("hidden", ".csv.part");
  const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
  platform::old_file_hold hold;
  std::FILE* file = begin_replacement(target, part, hold, kept);
  ASSERT_NE(file, nullptr);
  std::optional<platform::owner_change> change;
  EXPECT_TRUE(platform::copy_permissions(hold, file, change));
  EXPECT_FALSE(change);
  platform::replace_refusal why = platform::replace_refusal::none;
  EXPECT_TRUE(platform::replace_file(file, part, target, hold, why));
  if (file != nullptr) std::fclose(file);
  EXPECT_EQ(GetFileAttributesW(target.c_str()) & kept, kept);
  SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
  std::filesystem::remove(target);
}

// A `.part` that no run holds is removed and made new; one that a run holds
// is refused as another run's, and one that another program has open (the
// user looking at it) as that program's.
TEST(CreatePartFile, ReplacesALeftPartAndTellsWhoHoldsOne) {
  const std::filesystem::path path = scratch_path("left", ".csv.part");
  std::ofstream(path, std::ios::binary) << "kept rows\r\n";
  platform::hold_refusal refusal = platform::hold_refusal::other;
  bool replaced_left = false;
  std::FILE* held = platform::create_part_file(path, refusal, replaced_left);
  ASSERT_NE(held, nullptr);
  EXPECT_TRUE(replaced_left);
  EXPECT_EQ(file_bytes(path), "");
  bool left = false;
  EXPECT_EQ(platform::create_part_file(path, refusal, left), nullptr);
  EXPECT_EQ(refusal, platform::hold_refusal::another_run);
  EXPECT_TRUE(platform::remove_open_file(held, path));
  std::ofstream(path, std::ios::binary) << "kept rows\r\n";
  const HANDLE viewer = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(viewer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(platform::create_part_file(path, refusal, left), nullptr);
  EXPECT_EQ(refusal, platform::hold_refusal::in_use);
  CloseHandle(viewer);
  EXPECT_EQ(file_bytes(path), "kept rows\r\n");
  std::filesystem::create_directory(path.string() + ".folder");
  std::filesystem::remove(path);
  std::filesystem::rename(path.string() + ".folder", path);
  EXPECT_EQ(platform::create_part_file(path, refusal, left), nullptr);
  EXPECT_EQ(refusal, platform::hold_refusal::folder);
  std::filesystem::remove(path);
}

#endif

#ifdef _WIN32

// Lines of redirected input that are not UTF-8 are read in the ANSI code
// page; typed file names, UTF-8 inside, become the wide calls' UTF-16.
TEST(WideInCodePage, ReadsTheBytesInTheCodePageTheyWereSavedIn) {
  struct text_case {
    const char* what;
    unsigned code_page;
    std::string bytes;
    std::wstring text;
  };
  const text_case cases[] = {
      {"ASCII", 1252, "teams_GER.csv", L"teams_GER.csv"},
      {"ANSI of Western Europe", 1252, "teams_\xC4\xD6\xDC.csv", L"teams_\u00C4\u00D6\u00DC.csv"},
      {"UTF-8", CP_UTF8, "n\xC3\xA4mes.txt", L"n\u00E4mes.txt"},
      {"Shift JIS", 932, "\x96\xBC\x91\x4F.txt", L"\u540D\u524D.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto text = platform::wide_in_code_page(c.bytes, c.code_page);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, c.text);
  }
  // A three-byte tag can cut a character of several bytes in two.
  EXPECT_FALSE(platform::wide_in_code_page("AB\xC3", CP_UTF8).has_value());
  EXPECT_FALSE(platform::wide_in_code_page("AB\x82", 932).has_value());
}

TEST(PathOfTypedName, UnicodeNamesReachTheWideCalls) {
  const auto path = platform::path_of_typed_name("Dossier \xC3\xBC\\\xC3\xA9quipe \xC3\xB1.txt");
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(path->wstring(), L"Dossier \u00FC\\\u00E9quipe \u00F1.txt");
  EXPECT_FALSE(platform::path_of_typed_name("teams_\xC4\xD6\xDC.csv").has_value());
}

#else

TEST(PathOfTypedName, TheBytesAreTheName) {
  for (const std::string bytes :
       {"teams_GER.csv", "n\xC3\xA4mes.txt", "teams_\xC4\xD6\xDC.csv", "teams_AB\xC3.csv"}) {
    SCOPED_TRACE(bytes);
    const auto path = platform::path_of_typed_name(bytes);
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(path->native(), bytes);
  }
}

// The rows' own file is held by one process at a time: another that opens it
// meanwhile is told another run holds it, and changes nothing.
TEST(CreatePartFile, IsRefusedWhileAnotherRunHoldsIt) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("teamgen-part-" + std::to_string(::getpid()) + ".csv.part");
  platform::hold_refusal refusal = platform::hold_refusal::other;
  bool replaced_left = true;
  std::FILE* held = platform::create_part_file(path, refusal, replaced_left);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(refusal, platform::hold_refusal::none);
  ASSERT_EQ(std::fwrite("rows", 1, 4, held), 4u);
  std::fflush(held);
  // Record locks belong to a process: the second opening is a child's.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    platform::hold_refusal second = platform::hold_refusal::none;
    bool left = false;
    std::FILE* again = platform::create_part_file(path, second, left);
    ::_exit(again == nullptr && second == platform::hold_refusal::another_run ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(file_bytes(path), "rows");
  EXPECT_TRUE(platform::remove_open_file(held, path));
  EXPECT_FALSE(std::filesystem::exists(path));
}

// The sync asks the system to put the file on the disk (fsync), and says
// when it could not: a pipe cannot be synced.
TEST(SyncToDisk, SaysWhenTheSystemCouldNotPutTheFileOnTheDisk) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("teamgen-sync-" + std::to_string(::getpid()) + ".csv");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(std::fwrite("rows\r\n", 1, 6, file), 6u);
  EXPECT_TRUE(platform::sync_to_disk(file));
  std::fclose(file);
  std::filesystem::remove(path);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  std::FILE* pipe = ::fdopen(ends[1], "wb");
  ASSERT_NE(pipe, nullptr);
  errno = 0;
  EXPECT_FALSE(platform::sync_to_disk(pipe));
  EXPECT_EQ(errno, EINVAL);
  std::fclose(pipe);
  ::close(ends[0]);
}

// A child writes 1 MB into a pipe, far more than the pipe holds, so the write
// waits on the reader; it is sent SIGTERM while it waits. Held back, the
// signal ends the child only once the whole megabyte is written.
TEST(WriteUncut, ASignalToEndTheProgramWaitsForTheWriteToBeDone) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  constexpr std::size_t size = 1 << 20;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ends[0]);
    std::FILE* out = ::fdopen(ends[1], "wb");
    std::setvbuf(out, nullptr, _IONBF, 0);
    const std::string megabyte(size, 'r');
    platform::write_uncut(out, megabyte.data(), megabyte.size());
    ::_exit(0);  // only if no signal ended it
  }
  ::close(ends[1]);
  char buffer[4096];
  std::size_t got = 0;
  // The first bytes show that the write has begun; the child is now in it.
  ssize_t n = ::read(ends[0], buffer, sizeof buffer);
  ASSERT_GT(n, 0);
  got += static_cast<std::size_t>(n);
  ASSERT_EQ(::kill(child, SIGTERM), 0);
  while ((n = ::read(ends[0], buffer, sizeof buffer)) > 0) got += static_cast<std::size_t>(n);
  ::close(ends[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(got, size);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the signal was lost";
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

#endif

// The tag becomes part of the team file's name: whole UTF-8 on every system.
TEST(IsWholeText, IsUtf8OnEverySystem) {
  EXPECT_TRUE(platform::is_whole_text("\xC3\x84G"));
  EXPECT_FALSE(platform::is_whole_text("AB\xC3"));
  EXPECT_FALSE(platform::is_whole_text("\xE4\xF6\xFC"));
}

}  // namespace
}  // namespace teamgen
