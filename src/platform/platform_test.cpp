#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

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

// What other Windows programs do with a team file they have open decides
// whether a run may take it: one that could write it, or that shares no
// deletion (which the replacement needs), is found before any row is made.
// (A second run meets the rows' own file end to end.)
TEST(HoldOldFile, IsRefusedWhileAnotherProgramCouldWriteOrKeepTheFile) {
  struct holder_case {
    const char* what;
    DWORD access;
    DWORD share;
    bool in_use;
  };
  const holder_case cases[] = {
      {"a spreadsheet: open for writing, sharing reading", GENERIC_READ | GENERIC_WRITE,
       FILE_SHARE_READ, true},
      {"a writer that shares everything", GENERIC_WRITE,
       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
      {"a reader that lets no one write", GENERIC_READ, FILE_SHARE_READ, true},
      {"a reader that lets others write but not delete", GENERIC_READ,
       FILE_SHARE_READ | FILE_SHARE_WRITE, true},
      {"a reader that shares everything", GENERIC_READ,
       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, false},
  };
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("teamgen-held-" + std::to_string(GetCurrentProcessId()) + ".csv");
  const std::string old_bytes = "an old team file\r\n";
  for (const holder_case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(path, std::ios::binary) << old_bytes;
    const HANDLE holder = CreateFileW(path.c_str(), c.access, c.share, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    platform::old_file_hold hold;
    platform::hold_refusal refusal = platform::hold_refusal::none;
    EXPECT_EQ(platform::hold_old_file(path, hold, refusal), !c.in_use);
    EXPECT_EQ(refusal, c.in_use ? platform::hold_refusal::in_use : platform::hold_refusal::none);
    if (hold.held()) {
      // Held now: not even a second opening in this program may write it.
      platform::old_file_hold second;
      EXPECT_FALSE(platform::hold_old_file(path, second, refusal));
      EXPECT_EQ(refusal, platform::hold_refusal::in_use);
      platform::let_go(hold);
    }
    CloseHandle(holder);
    EXPECT_EQ(file_bytes(path), old_bytes);
  }
  std::filesystem::remove(path);
}

// The rows' own file shares reading alone: another program may look at it,
// but none may write it (its bytes would end up in the team file) or take
// it away while the run holds it.
TEST(CreatePartFile, LetsOthersReadButNotWriteNorRemove) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("teamgen-shared-" + std::to_string(GetCurrentProcessId()) + ".csv.part");
  platform::hold_refusal refusal = platform::hold_refusal::other;
  bool replaced_left = true;
  std::FILE* held = platform::create_part_file(path, refusal, replaced_left);
  ASSERT_NE(held, nullptr);
  const DWORD all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  for (const DWORD access : {DWORD{GENERIC_WRITE}, DWORD{DELETE}}) {
    SCOPED_TRACE(access == DELETE ? "a remover" : "a writer");
    const HANDLE other = CreateFileW(path.c_str(), access, all, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(other, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
  }
  const HANDLE reader = CreateFileW(path.c_str(), GENERIC_READ, all, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE);
  if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
  EXPECT_TRUE(platform::remove_open_file(held, path));
  EXPECT_FALSE(std::filesystem::exists(path));
}

// The sync asks the system to put the file on the disk, and says when it
// could not: a file open for reading alone cannot be flushed.
TEST(SyncToDisk, SaysWhenTheSystemCouldNotPutTheFileOnTheDisk) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("teamgen-sync-" + std::to_string(GetCurrentProcessId()) + ".csv");
  std::ofstream(path, std::ios::binary) << "rows\r\n";
  std::FILE* written = _wfopen(path.c_str(), L"ab");
  ASSERT_NE(written, nullptr);
  EXPECT_TRUE(platform::sync_to_disk(written));
  std::fclose(written);
  std::FILE* read_only = _wfopen(path.c_str(), L"rb");
  ASSERT_NE(read_only, nullptr);
  EXPECT_FALSE(platform::sync_to_disk(read_only));
  std::fclose(read_only);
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
