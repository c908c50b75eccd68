#include "model/platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace teamgen {
namespace {

#ifdef _WIN32

std::string bytes_of(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// What other Windows programs do with a team file they have open decides
// whether a run may take it. (A second run meets the held file end to end.)
TEST(CreateHeldFile, IsRefusedWhileAnotherProgramCouldWriteTheFile) {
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
      {"a reader that lets others write", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, false},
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
    bool in_use = false;
    std::FILE* file = platform::create_held_file(path, in_use);
    EXPECT_EQ(in_use, c.in_use);
    EXPECT_EQ(file == nullptr, c.in_use);
    if (file != nullptr) {
      // Held now: not even a second opening in this program may write it.
      bool second_in_use = false;
      EXPECT_EQ(platform::create_held_file(path, second_in_use), nullptr);
      EXPECT_TRUE(second_in_use);
      std::fclose(file);
    }
    CloseHandle(holder);
    EXPECT_EQ(bytes_of(path), c.in_use ? old_bytes : "");
  }
  std::filesystem::remove(path);
}

#endif

}  // namespace
}  // namespace teamgen
