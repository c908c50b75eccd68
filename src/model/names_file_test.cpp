/*
 * Checks how the bytes of a names file become lines, names and faults. Tables of fixed bytes pin
 * the rules for line ends, byte-order marks and 100-character pieces. Random files then check
 * resuming: a scan records the place before and after each line, and a new reader opened at each
 * place must give the same lines and places from there on. Read sizes run from one byte to more
 * than the reader's 4 KiB block, so line ends and marks also arrive split between reads. The last
 * tests cover code matching, separators, faults and line numbers.
 */
#include "model/names_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/failure.h"
#include "testing/memory_names_folder.h"
#include "testing/names_files.h"
#include "testing/scratch_folder.h"

namespace teamgen {
namespace {

// The result must depend on `bytes` alone; callers vary `read_size` to show that where the reads
// are cut changes nothing.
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
  // The cases around 100 characters take different paths. With LF, the feed is the 101st byte, so
  // the line ends within the reader's window. With CR LF, the 101st byte is the carriage return: a
  // piece of 100 is returned first, and the empty rest is then dropped because it follows a piece.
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
    // Reads of 1 byte make the reader fill repeatedly before it can decide on a mark or a piece;
    // 64 KiB is more than its block holds, so there the free space in the block is the limit.
    for (std::size_t read_size : {std::size_t{1}, std::size_t{7}, std::size_t{64 * 1024}}) {
      SCOPED_TRACE(std::string(c.what) + ", reads of " + std::to_string(read_size));
      EXPECT_EQ(lines_of(c.bytes, read_size), c.lines);
    }
  }
}

TEST(NamesLineReader, LongLineAcrossManyBlocks) {
  // A 300,001-character line is 3,001 lines, read with a buffer of one block.
  std::string bytes(300'001, 'x');
  // A full block of 4,096 bytes gives 40 pieces and leaves 96 bytes, too few to decide the next
  // piece, so the reader must move them to the front before reading on.
  bytes += "\nN_T Last\n";
  std::vector<std::string> lines = lines_of(bytes, 64 * 1024);
  ASSERT_EQ(lines.size(), 3002u);
  EXPECT_EQ(lines[3000], "x");
  EXPECT_EQ(lines[3001], "N_T Last");
}

TEST(NamesLineReader, GoesOnFromAnyPlaceAsFromTheStart) {
  // A fixed seed starts the generator the same way in every run.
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
        // No bytes may fall between two lines: each line starts at the very place where the one
        // before it ended.
        EXPECT_EQ(line.before.offset, places.back().offset);
        EXPECT_EQ(line.before.after_piece, places.back().after_piece);
        lines.push_back(line.text);
        places.push_back(line.after);
      }
      // One read takes the whole file here; the + 1 keeps the read size above zero for an empty
      // file.
      ASSERT_EQ(lines, lines_of(bytes, bytes.size() + 1));
      // From every place, the next lines are the ones that follow there, and
      // the next navy line is the one that follows there.
      for (std::size_t at = 0; at < places.size(); ++at) {
        // A fresh source is needed for each place, since the reader seeks only when the offset is
        // above 0 and otherwise reads from wherever the source stands.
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
        // Searched only when a first navy line was found, as `navy + 1` past the end would be
        // invalid.
        if (navy != scanned.end()) navy = std::find_if(navy + 1, scanned.end(), is_navy);
        auto again = folder.open("f");
        names_line_reader search(*again, places[at]);
        // A skip of 1 passes over the first navy line and returns the second.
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
  // The fourth character is dropped whatever it is, even a letter.
  EXPECT_EQ(name_of_line("N_TAlpha"), "lpha");
  EXPECT_EQ(name_of_line("N_T "), "");
  EXPECT_EQ(name_of_line("N_T"), "");
  EXPECT_EQ(name_of_line("n_t  Two  Blanks "), " Two  Blanks ");
  // A separator of one whole UTF-8 character of several bytes is one character.
  EXPECT_EQ(name_of_line("N_T\xC3\xA4Name"), "Name");
  // The literal is split because the E of "Euro" would otherwise be read as another hex digit of
  // the escape before it.
  EXPECT_EQ(name_of_line("N_T\xE2\x82\xAC"
                         "Euro"),
            "Euro");
  EXPECT_EQ(name_of_line("N_T\xF0\x9F\x9A\xA2Ship"), "Ship");
  EXPECT_EQ(name_of_line("N_T\xC3\xA4"), "");
  // Any other byte is one: an ANSI letter, a cut or overlong or surrogate form.
  EXPECT_EQ(name_of_line("N_T\xE4Name"), "Name");
  // Too short to be a whole character, so only \xE2 is the separator and \x82 stays in the name.
  EXPECT_EQ(name_of_line("N_T\xE2\x82"), "\x82");
  EXPECT_EQ(name_of_line("N_T\xC0\x80x"), "\x80x");
  EXPECT_EQ(name_of_line("N_T\xED\xA0\x80x"), "\xA0\x80x");
  EXPECT_EQ(name_of_line("N_T\xF4\x90\x80\x80x"), "\x90\x80\x80x");  // above U+10FFFF
}

TEST(NamesLine, FaultsOfANameThatWouldBreakItsRow) {
  using namespace std::string_literals;
  EXPECT_EQ(fault_of_name("Works\tand \xC3\xA4 \xFF"), name_fault::none);
  EXPECT_EQ(fault_of_name("A;B"), name_fault::semicolon);
  // The control character comes first but is only remembered; the pass goes on and the semicolon
  // decides.
  EXPECT_EQ(fault_of_name("A\x01;B"), name_fault::semicolon);
  // The `s` suffix keeps the length, without which the NUL would end its string and leave it
  // empty.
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
  // Both pieces of the 150-character line are 3, the 100-character line is a single 4, and the
  // last line counts as 5 without a line feed.
  EXPECT_EQ(numbers, (std::vector<std::uint64_t>{1, 2, 3, 3, 4, 5}));
}

}  // namespace
}  // namespace teamgen
