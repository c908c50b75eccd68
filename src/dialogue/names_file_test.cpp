#include "dialogue/names_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/failure.h"

namespace teamgen {
namespace {

std::vector<std::string> lines_of(const std::string& bytes, std::size_t read_size) {
  memory_names_folder folder(read_size);
  folder.files["f"] = bytes;
  auto file = folder.open("f");
  names_line_reader reader(*file);
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.next(line)) lines.emplace_back(line);
  return lines;
}

TEST(NamesLineReader, SplitsLinesAsTheProgramReadsThem) {
  const std::string a100(100, 'a');
  const std::string b50(50, 'b');
  struct line_case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const line_case cases[] = {
      {"empty file", "", {}},
      {"LF and CR LF line ends", "N_T One\nN_T Two\r\nA_T Three\n", {"N_T One", "N_T Two", "A_T Three"}},
      {"last line without line feed", "N_T One\nN_T Two", {"N_T One", "N_T Two"}},
      {"empty lines are lines", "\n\r\nx\n", {"", "", "x"}},
      {"carriage return not before a line feed stays", "a\rb\nc\r", {"a\rb", "c\r"}},
      {"only carriage returns: one line", "ab\rcd\r", {"ab\rcd\r"}},
      {"150 characters: pieces of 100 and 50", a100 + b50 + "\n", {a100, b50}},
      {"exactly 100 characters: no empty rest", a100 + "\nx\n", {a100, "x"}},
      {"exactly 100 characters and CR LF", a100 + "\r\nx", {a100, "x"}},
      {"99 characters and CR LF", std::string(99, 'a') + "\r\n", {std::string(99, 'a')}},
      {"100 characters then CR not before LF", a100 + "\rz\n", {a100, "\rz"}},
      {"250 characters", a100 + a100 + b50, {a100, a100, b50}},
      {"NUL and bytes above 127 kept", std::string("N_T \0\xff\xc3(", 8) + "\n",
       {std::string("N_T \0\xff\xc3(", 8)}},
  };
  for (const auto& c : cases) {
    for (std::size_t read_size : {std::size_t{1}, std::size_t{7}, std::size_t{64 * 1024}}) {
      SCOPED_TRACE(std::string(c.what) + ", reads of " + std::to_string(read_size));
      EXPECT_EQ(lines_of(c.bytes, read_size), c.lines);
    }
  }
}

TEST(NamesLineReader, LongLineAcrossManyBlocks) {
  // A 300,001-character line is 3,001 lines, read with a buffer of one block.
  std::string bytes(300'001, 'x');
  bytes += "\nN_T Last\n";
  std::vector<std::string> lines = lines_of(bytes, 64 * 1024);
  ASSERT_EQ(lines.size(), 3002u);
  EXPECT_EQ(lines[3000], "x");
  EXPECT_EQ(lines[3001], "N_T Last");
}

TEST(NamesLine, CodeIsComparedRaisedAndNameFollowsTheSeparator) {
  EXPECT_TRUE(line_has_code("n_t Alpha", "N_T"));
  EXPECT_TRUE(line_has_code("N_t", "N_T"));
  EXPECT_TRUE(line_has_code("cOMx", "COM"));
  EXPECT_FALSE(line_has_code("N_", "N_T"));
  EXPECT_FALSE(line_has_code("NT_ x", "N_T"));
  EXPECT_FALSE(line_has_code("\xee_T x", "N_T"));  // only a to z are raised

  EXPECT_EQ(name_of_line("N_T Example Works"), "Example Works");
  EXPECT_EQ(name_of_line("N_T;Works"), "Works");
  EXPECT_EQ(name_of_line("N_TAlpha"), "lpha");
  EXPECT_EQ(name_of_line("N_T "), "");
  EXPECT_EQ(name_of_line("N_T"), "");
  EXPECT_EQ(name_of_line("n_t  Two  Blanks "), " Two  Blanks ");
}

class DiskNamesFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("teamgen-names-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string path(const char* name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_;
  disk_names_folder folder_;
};

TEST_F(DiskNamesFolder, ReadsAFileAndTellsAMissingOneApart) {
  std::ofstream(path("names.txt"), std::ios::binary) << "N_T One\r\nN_T Two\n";
  auto file = folder_.open(path("names.txt"));
  ASSERT_NE(file, nullptr);
  names_line_reader reader(*file);
  std::string_view line;
  ASSERT_TRUE(reader.next(line));
  EXPECT_EQ(line, "N_T One");

  EXPECT_EQ(folder_.open(path("missing.txt")), nullptr);
  EXPECT_EQ(folder_.open(path("names.txt/below")), nullptr);
  EXPECT_EQ(folder_.open(""), nullptr);
  // A NUL would make the C library open "names.txt" instead.
  EXPECT_EQ(folder_.open(path("names.txt") + std::string(1, '\0') + "x"), nullptr);
}

TEST_F(DiskNamesFolder, AFolderUnderTheNameStopsTheRun) {
  std::filesystem::create_directory(path("dir"));
  std::string diagnostic;
  try {
    auto file = folder_.open(path("dir"));
    ASSERT_NE(file, nullptr);
    char buffer[16];
    file->read(buffer, sizeof buffer);
  } catch (const failure& stop) {
    diagnostic = stop.what();
  }
#ifdef _WIN32
  EXPECT_EQ(diagnostic, "cannot open names file \"" + path("dir") + "\": Permission denied");
#else
  // POSIX opens a folder for reading; the first read fails.
  EXPECT_EQ(diagnostic, "cannot read names file \"" + path("dir") + "\": Is a directory");
#endif
}

}  // namespace
}  // namespace teamgen
