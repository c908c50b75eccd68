#include "model/names_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "platform/failure.h"
#include "testing/memory_names_folder.h"
#include "testing/names_files.h"
#include "testing/scratch_folder.h"

namespace teamgen {
namespace {

std::vector<std::string> lines_of(const std::string& bytes, std::size_t read_size) {
  memory_names_folder folder(read_size);
  folder.files["f"] = bytes;
  std::vector<std::string> lines;
  for (const names_file_line& line : scan_names_file(*folder.open("f"))) lines.push_back(line.text);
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
      {"LF and CR LF line ends",
       "N_T One\nN_T Two\r\nA_T Three\n",
       {"N_T One", "N_T Two", "A_T Three"}},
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
      {"byte-order mark before the first line",
       "\xEF\xBB\xBFN_T One\r\nN_T Two",
       {"N_T One", "N_T Two"}},
      {"byte-order mark alone", "\xEF\xBB\xBF", {}},
      {"byte-order mark and an empty line", "\xEF\xBB\xBF\nx", {"", "x"}},
      {"byte-order mark and 101 characters", "\xEF\xBB\xBF" + a100 + "b", {a100, "b"}},
      {"only the first of two marks goes",
       "\xEF\xBB\xBF\xEF\xBB\xBF"
       "a",
       {"\xEF\xBB\xBF"
        "a"}},
      {"a mark after the start is part of its line",
       "x\n\xEF\xBB\xBFN_T\n",
       {"x", "\xEF\xBB\xBFN_T"}},
      {"two bytes of a mark are a line", "\xEF\xBB\nx", {"\xEF\xBB", "x"}},
      {"NUL and bytes above 127 kept",
       std::string("N_T \0\xff\xc3(", 8) + "\n",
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

TEST(NamesLineReader, GoesOnFromAnyPlaceAsFromTheStart) {
  std::mt19937 random(20240611);
  for (int file = 0; file < 300; ++file) {
    const std::string bytes = random_names_file(random);
    for (std::size_t read_size :
         {std::size_t{1}, std::size_t{7}, std::size_t{150}, std::size_t{64 * 1024}}) {
      SCOPED_TRACE("file " + std::to_string(file) + ", reads of " + std::to_string(read_size));
      memory_names_folder folder(read_size);
      folder.files["f"] = bytes;
      const std::vector<names_file_line> scanned = scan_names_file(*folder.open("f"));
      std::vector<std::string> lines;
      std::vector<names_file_place> places = {{}};  // places[i]: where lines[i] is looked for
      for (const names_file_line& line : scanned) {
        EXPECT_EQ(line.before.offset, places.back().offset);
        EXPECT_EQ(line.before.after_piece, places.back().after_piece);
        lines.push_back(line.text);
        places.push_back(line.after);
      }
      ASSERT_EQ(lines, lines_of(bytes, bytes.size() + 1));
      // From every place, the next lines are the ones that follow there, and
      // the next navy line is the one that follows there.
      for (std::size_t at = 0; at < places.size(); ++at) {
        auto source = folder.open("f");
        names_line_reader reader(*source, places[at]);
        std::string_view line;
        for (std::size_t i = at; i < std::min(at + 3, lines.size()); ++i) {
          ASSERT_TRUE(reader.next(line)) << "from line " << at;
          ASSERT_EQ(line, lines[i]) << "from line " << at;
          EXPECT_EQ(reader.place().offset, places[i + 1].offset);
          EXPECT_EQ(reader.place().after_piece, places[i + 1].after_piece);
        }
        if (at + 3 >= lines.size()) {
          EXPECT_FALSE(reader.next(line)) << "from line " << at;
        }
        // The second navy line from here on.
        const auto is_navy = [](const names_file_line& l) { return l.category == 0; };
        auto navy =
            std::find_if(scanned.begin() + static_cast<std::ptrdiff_t>(at), scanned.end(), is_navy);
        if (navy != scanned.end()) navy = std::find_if(navy + 1, scanned.end(), is_navy);
        auto again = folder.open("f");
        names_line_reader search(*again, places[at]);
        ASSERT_EQ(search.next_with_code("N_T", 1, line), navy != scanned.end())
            << "from line " << at;
        if (navy != scanned.end()) {
          EXPECT_EQ(line, navy->text) << "from line " << at;
        }
      }
    }
  }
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
  // A separator of one whole UTF-8 character of several bytes is one character.
  EXPECT_EQ(name_of_line("N_T\xC3\xA4Name"), "Name");
  EXPECT_EQ(name_of_line("N_T\xE2\x82\xAC"
                         "Euro"),
            "Euro");
  EXPECT_EQ(name_of_line("N_T\xF0\x9F\x9A\xA2Ship"), "Ship");
  EXPECT_EQ(name_of_line("N_T\xC3\xA4"), "");
  // Any other byte is one: an ANSI letter, a cut or overlong or surrogate form.
  EXPECT_EQ(name_of_line("N_T\xE4Name"), "Name");
  EXPECT_EQ(name_of_line("N_T\xE2\x82"), "\x82");
  EXPECT_EQ(name_of_line("N_T\xC0\x80x"), "\x80x");
  EXPECT_EQ(name_of_line("N_T\xED\xA0\x80x"), "\xA0\x80x");
  EXPECT_EQ(name_of_line("N_T\xF4\x90\x80\x80x"), "\x90\x80\x80x");  // above U+10FFFF
}

TEST(NamesLine, FaultsOfANameThatWouldBreakItsRow) {
  using namespace std::string_literals;
  EXPECT_EQ(fault_of_name("Works\tand \xC3\xA4 \xFF"), name_fault::none);
  EXPECT_EQ(fault_of_name("A;B"), name_fault::semicolon);
  EXPECT_EQ(fault_of_name("A\x01;B"), name_fault::semicolon);
  for (const std::string& control : {"\r"s, "\n"s, "\0"s, "\x1F"s, "\x7F"s, "\x1B[31m"s}) {
    EXPECT_EQ(fault_of_name("A" + control + "B"), name_fault::control_character);
  }
}

TEST(NamesLineReader, TellsTheFileLineOfEveryLineAndPiece) {
  const std::string a150 = std::string(150, 'a');
  memory_names_folder folder(7);
  folder.files["f"] = "\xEF\xBB\xBFone\r\n\n" + a150 + "\n" + std::string(100, 'b') + "\nlast";
  auto file = folder.open("f");
  names_line_reader reader(*file);
  std::vector<std::uint64_t> numbers;
  std::string_view line;
  while (reader.next(line)) numbers.push_back(reader.line_number());
  EXPECT_EQ(numbers, (std::vector<std::uint64_t>{1, 2, 3, 3, 4, 5}));
}

class DiskNamesFolder : public ::testing::Test {
 protected:
  std::string path(const char* name) const { return (scratch_.path() / name).string(); }

  scratch_folder scratch_;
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

TEST_F(DiskNamesFolder, TellsAChangedFileByItsIdentityAndReadsFromAPlace) {
  namespace fs = std::filesystem;
  const std::string names = path("names.txt");
  std::ofstream(names, std::ios::binary) << "N_T One\r\nN_T Two\n";
  const auto identity_now = [&] {
    auto file = folder_.open(names);
    EXPECT_NE(file, nullptr);
    return file ? file->identity() : std::nullopt;
  };
  const std::optional<file_identity> first = identity_now();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->size, 17u);
  EXPECT_EQ(identity_now(), first);

  {
    auto file = folder_.open(names);
    names_line_reader reader(*file, {9, false});
    std::string_view line;
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line, "N_T Two");
    EXPECT_FALSE(reader.next(line));
  }

  // Only touched: the same bytes, a later last write.
  fs::last_write_time(names, fs::last_write_time(names) + std::chrono::seconds(2));
  const std::optional<file_identity> touched = identity_now();
  ASSERT_TRUE(touched.has_value());
  EXPECT_NE(touched, first);
  EXPECT_EQ(touched->file, first->file);
  EXPECT_EQ(touched->size, first->size);

  // Replaced by another file of the same bytes and the same last write.
  std::ofstream(path("other.txt"), std::ios::binary) << "N_T One\r\nN_T Two\n";
  fs::last_write_time(path("other.txt"), fs::last_write_time(names));
  fs::rename(path("other.txt"), names);
  const std::optional<file_identity> replaced = identity_now();
  ASSERT_TRUE(replaced.has_value());
  EXPECT_NE(replaced->file, touched->file);
  EXPECT_EQ(replaced->size, touched->size);
  EXPECT_EQ(replaced->modified, touched->modified);

  // Grown, with its last write put back.
  const auto written = fs::last_write_time(names);
  std::ofstream(names, std::ios::binary | std::ios::app) << "N_T Three\n";
  fs::last_write_time(names, written);
  const std::optional<file_identity> grown = identity_now();
  ASSERT_TRUE(grown.has_value());
  EXPECT_EQ(grown->size, 27u);
  EXPECT_EQ(grown->file, replaced->file);
}

TEST_F(DiskNamesFolder, AFolderUnderTheNameStopsTheRun) {
  std::filesystem::create_directory(path("dir"));
  std::string diagnostic;
  try {
    folder_.open(path("dir"));
  } catch (const failure& stop) {
    diagnostic = stop.what();
  }
  EXPECT_EQ(diagnostic, "cannot open names file \"" + path("dir") + "\": it is a folder");
}

#ifdef _WIN32
// A spreadsheet or another editor that has the file open and shares no
// reading: the run stops, saying why, and goes on once the file is let go.
TEST_F(DiskNamesFolder, AFileThatAnotherProgramHoldsStopsTheRun) {
  const std::string name = path("held.txt");
  std::ofstream(name, std::ios::binary) << "N_T One\n";
  const HANDLE holder = CreateFileW(std::filesystem::path(name).c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  std::string diagnostic;
  try {
    folder_.open(name);
  } catch (const failure& stop) {
    diagnostic = stop.what();
  }
  CloseHandle(holder);
  EXPECT_EQ(diagnostic, "cannot open names file \"" + name + "\": it is open in another program");
  EXPECT_NE(folder_.open(name), nullptr);
}
#endif

}  // namespace
}  // namespace teamgen
