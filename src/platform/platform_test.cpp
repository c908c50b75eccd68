#include "platform/platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

#include "testing/text.h"

namespace teamgen {
namespace {

#ifdef _WIN32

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
    EXPECT_EQ(file_bytes(path), c.in_use ? old_bytes : "");
  }
  std::filesystem::remove(path);
}

#endif

#ifdef _WIN32

TEST(PathInCodePage, ReadsTheBytesInTheCodePageTheyWereTypedIn) {
  struct name_case {
    const char* what;
    unsigned code_page;
    std::string bytes;
    std::wstring name;
  };
  const name_case cases[] = {
      {"ASCII", 850, "teams_GER.csv", L"teams_GER.csv"},
      {"console of Western Europe", 850, "teams_\x8E\x99\x9A.csv", L"teams_\u00C4\u00D6\u00DC.csv"},
      {"ANSI of Western Europe", 1252, "teams_\xC4\xD6\xDC.csv", L"teams_\u00C4\u00D6\u00DC.csv"},
      {"UTF-8", 65001, "n\xC3\xA4mes.txt", L"n\u00E4mes.txt"},
      {"Shift JIS", 932, "\x96\xBC\x91\x4F.txt", L"\u540D\u524D.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto path = platform::path_in_code_page(c.bytes, c.code_page);
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(path->wstring(), c.name);
  }
}

TEST(PathInCodePage, BytesThatAreNoTextThereNameNoFile) {
  // A three-byte tag can cut a character of several bytes in two.
  EXPECT_FALSE(platform::path_in_code_page("AB\xC3", 65001).has_value());
  EXPECT_FALSE(platform::path_in_code_page("teams_AB\xC3.csv", 65001).has_value());
  EXPECT_FALSE(platform::path_in_code_page("AB\x82", 932).has_value());
  EXPECT_TRUE(platform::path_in_code_page("", 65001).has_value());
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

TEST(IsWholeText, TakesUtf8AndRefusesEveryBrokenForm) {
  struct text_case {
    const char* what;
    std::string bytes;
    bool whole;
  };
  const text_case cases[] = {
      {"nothing", "", true},
      {"ASCII", "GER", true},
      {"two bytes and one", "\xC3\x84G", true},
      {"three bytes", "\xE2\x82\xAC", true},
      {"four bytes", "\xF0\x9F\x98\x80", true},
      {"the highest character", "\xF4\x8F\xBF\xBF", true},
      {"a character cut after its lead byte", "AB\xC3", false},
      {"a character cut after two of three bytes", "A\xE2\x82", false},
      {"a lone continuation byte",
       "A\x80"
       "B",
       false},
      {"a lead byte before ASCII", "\xC3G", false},
      {"Latin-1", "\xE4\xF6\xFC", false},
      {"an overlong slash", "\xC0\xAF", false},
      {"an overlong form of three bytes", "\xE0\x80\xAF", false},
      {"a surrogate", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"a byte that never stands in UTF-8", "\xFF", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(platform::is_whole_text(c.bytes), c.whole);
  }
}

#endif

}  // namespace
}  // namespace teamgen
