/*
 * Checks how names files are split into lines, how lines are found by their code and how files on
 * disk are opened. The reader tests use files in memory with several read sizes, so that line
 * ends, byte-order marks and codes are cut at different places. Handwritten cases settle what
 * next() returns; the search tests then build on that, comparing next_with_code with a plain
 * filter over the lines from next(). The disk tests work in a temporary folder that is made before
 * each test and removed after it.
 */
#include "dialogue/names_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "model/failure.h"

namespace teamgen {
namespace {

// Copies each line into a string of its own, because the view points into the reader's block,
// whose bytes the next call may move.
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
  // The lengths sit around the reader's 101-byte window: 99 characters and CR LF fill it exactly,
  // 100 and a line feed do too, and 100 and CR LF go one byte over, which must still give no empty
  // extra line.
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
      {"byte-order mark before the first line", "\xEF\xBB\xBFN_T One\r\nN_T Two", {"N_T One", "N_T Two"}},
      {"byte-order mark alone", "\xEF\xBB\xBF", {}},
      {"byte-order mark and an empty line", "\xEF\xBB\xBF\nx", {"", "x"}},
      {"byte-order mark and 101 characters", "\xEF\xBB\xBF" + a100 + "b", {a100, "b"}},
      {"only the first of two marks goes", "\xEF\xBB\xBF\xEF\xBB\xBF" "a", {"\xEF\xBB\xBF" "a"}},
      {"a mark after the start is part of its line", "x\n\xEF\xBB\xBFN_T\n", {"x", "\xEF\xBB\xBFN_T"}},
      {"two bytes of a mark are a line", "\xEF\xBB\nx", {"\xEF\xBB", "x"}},
      {"NUL and bytes above 127 kept",
       std::string("N_T \0\xff\xc3(", 8) + "\n",
       {std::string("N_T \0\xff\xc3(", 8)}},
  };
  for (const auto& c : cases) {
    // Reads of 1 byte cut every mark and CR LF apart, reads of 7 cut lines at shifting places, and
    // with the largest size only the room in the reader's block limits a read.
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
  // The long line gives 3,000 full pieces and one last "x", and the line after it makes 3,002, so
  // the last two stand at 3000 and 3001.
  ASSERT_EQ(lines.size(), 3002u);
  EXPECT_EQ(lines[3000], "x");
  EXPECT_EQ(lines[3001], "N_T Last");
}

// What next_with_code must find: the lines next() gives that carry the code.
std::vector<std::string> lines_with_code(const std::string& bytes, std::string_view code) {
  std::vector<std::string> found;
  // A read size above the file's length leaves the reader's own block as the only limit on a read.
  for (const std::string& line : lines_of(bytes, bytes.size() + 1)) {
    if (line_has_code(line, code)) found.push_back(line);
  }
  return found;
}

// Files made of pieces that the fast search must tell apart: codes in both
// cases and near misses, CR LF, empty lines, lines around 100 characters and
// lines of several pieces, codes where a long line's pieces start, and a last
// line with or without a line feed. Codes fall on every place of the search's
// 64-byte chunks and across block boundaries.
std::string random_names_file(std::mt19937& random) {
  const std::string pieces[] = {"N_T",
                                "\nN_T x\n",
                                "\ncOm\n",
                                "n_t",
                                "N_t",
                                "A_T",
                                "N_",
                                "N",
                                "_T",
                                "x",
                                " Works",
                                "\r",
                                "\n",
                                "\r\n",
                                "\n\n",
                                std::string(64, 'y'),
                                std::string(97, 'z'),
                                std::string(100, 'w'),
                                "\n" + std::string(99, 'a') + "\n",
                                "\n" + std::string(99, 'a') + "\r\n",
                                "\n" + std::string(100, 'b') + "\n",
                                "\n" + std::string(100, 'b') + "\r\n",
                                "\n" + std::string(101, 'c') + "\n",
                                "\n" + std::string(101, 'c') + "\r\n",
                                "\n" + std::string(102, 'd') + "\n",
                                "\nN_T" + std::string(97, 'e') + "\r\n",
                                "\nN_T" + std::string(98, 'e') + "\r\n",
                                "\n" + std::string(100, 'f') + "N_T g",
                                "\n" + std::string(100, 'f') + "N_T\n",
                                "\n" + std::string(200, 'h') + "n_T i\r\n",
                                "\n" + std::string(100, 'j') + "\rN_T k\n"};
  // Both bounds of the distribution are inclusive, hence the - 1.
  std::uniform_int_distribution<std::size_t> which(0, std::size(pieces) - 1);
  // A count of 0 can occur and gives an empty file or one that holds only the mark.
  std::uniform_int_distribution<std::size_t> count(0, 400);
  std::string bytes = random() % 2 ? "\xEF\xBB\xBF" : "";
  for (std::size_t n = count(random); n > 0; --n) bytes += pieces[which(random)];
  return bytes;
}

// Gives a word for the failure trace. The return after the switch covers a value outside the
// listed ones, so that the function cannot run off its end.
const char* search_name(names_search search) {
  switch (search) {
    case names_search::fastest:
      return "fastest";
    case names_search::sse2:
      return "SSE2";
    case names_search::plain:
      return "plain";
  }
  return "?";
}

// Each search (the narrower ones are what machines without the wider vectors
// use), with reads that split lines anywhere and with whole blocks.
const std::pair<names_search, std::size_t> searches_and_reads[] = {
    {names_search::fastest, 1},   {names_search::fastest, 7},
    {names_search::fastest, 150}, {names_search::fastest, 64 * 1024},
    {names_search::sse2, 7},      {names_search::sse2, 64 * 1024},
    {names_search::plain, 150},   {names_search::plain, 64 * 1024},
};

TEST(NamesLineReader, NextWithCodeFindsWhatNextFinds) {
  // The fixed seed makes a failing file come back on the next run, though another standard library
  // may draw other files from it, as the distributions' results are left to the library.
  std::mt19937 random(20240611);
  for (int file = 0; file < 300; ++file) {
    const std::string bytes = random_names_file(random);
    const std::vector<std::string> all_lines = lines_of(bytes, bytes.size() + 1);
    // "n_t" matches no line, since a line's first three characters are raised before the
    // comparison and the code is not. Its expected list is empty, and each search for it must run
    // to the end and return false.
    for (std::string_view code : {"N_T", "A_T", "n_t", "COM"}) {
      const std::vector<std::string> expected = lines_with_code(bytes, code);
      for (const auto& [search, read_size] : searches_and_reads) {
        SCOPED_TRACE("file " + std::to_string(file) + ", code " + std::string(code) + ", " +
                     search_name(search) + " search, reads of " + std::to_string(read_size));
        memory_names_folder folder(read_size);
        folder.files["f"] = bytes;
        // On one reader, a search and then a plain next() in turn: each
        // leaves the reader just after the line it gave.
        {
          auto source = folder.open("f");
          names_line_reader reader(*source, search);
          std::vector<std::string> found;
          std::string_view line;
          std::size_t at = 0;  // into all_lines, where the reader should be
          for (;;) {
            while (at < all_lines.size() && !line_has_code(all_lines[at], code)) ++at;
            // at now stands on the next line with the code, or past the last line. With a skip of
            // 0 the search must return exactly that line, or false at the end.
            const bool searched = reader.next_with_code(code, 0, line);
            ASSERT_EQ(searched, at < all_lines.size()) << "line " << at;
            if (!searched) break;
            EXPECT_EQ(line, all_lines[at++]);
            // This step may itself take a line that carries the code. at moves past it too, so the
            // next search must not return it again.
            const bool stepped = reader.next(line);
            ASSERT_EQ(stepped, at < all_lines.size()) << "line " << at;
            if (!stepped) break;
            EXPECT_EQ(line, all_lines[at++]);
          }
        }
        // ...and each from the start with a skip, as put fetches a name.
        for (std::size_t skip = 0; skip <= expected.size(); skip += 1 + skip / 2) {
          // A reader only moves forward, so each skip starts with a newly opened file.
          auto source = folder.open("f");
          names_line_reader reader(*source, search);
          std::string_view line;
          const bool found = reader.next_with_code(code, static_cast<std::int64_t>(skip), line);
          // Passing over n lines and returning one more needs n + 1 of them. With 4 expected lines
          // the skips tried are 0, 1, 2 and 4, and the last must find nothing.
          ASSERT_EQ(found, skip < expected.size()) << "skip " << skip;
          if (found) {
            EXPECT_EQ(line, expected[skip]) << "skip " << skip;
          }
        }
      }
    }
  }
}

TEST(NamesLineReader, NextWithCodeOverALongFile) {
  // Many blocks of short lines, with the wanted lines in every block, and one
  // long line that the search must take in 100-character pieces.
  std::string bytes;
  for (int i = 0; i < 20000; ++i) {
    bytes += (i % 3 == 0 ? "n_T Team " : "A_T Team ") + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
    // The 1,000 characters are ten whole pieces, so the code after them begins a piece of its own
    // and counts as a line with that code.
    if (i == 10000) bytes += std::string(1000, 'v') + "N_T Piece\n";
  }
  const std::vector<std::string> expected = lines_with_code(bytes, "N_T");
  // The multiples of 3 from 0 to 19998 are 6,667 lines, and the piece at the end of the long line
  // is one more.
  ASSERT_EQ(expected.size(), 6668u);
  memory_names_folder folder(64 * 1024);
  folder.files["f"] = bytes;
  for (names_search search : {names_search::fastest, names_search::sse2, names_search::plain}) {
    // The skips take the first and last matches and the three around the long line. Multiples of 3
    // up to 9999 fill places 0 to 3333, so the piece is at 3334.
    for (std::size_t skip : {std::size_t{0}, std::size_t{3333}, std::size_t{3334},
                             std::size_t{3335}, std::size_t{6667}}) {
      SCOPED_TRACE(std::string(search_name(search)) + " search, skip " + std::to_string(skip));
      auto source = folder.open("f");
      names_line_reader reader(*source, search);
      std::string_view line;
      ASSERT_TRUE(reader.next_with_code("N_T", static_cast<std::int64_t>(skip), line));
      EXPECT_EQ(line, expected[skip]);
    }
  }
  EXPECT_EQ(expected[3334], "N_T Piece");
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
  // The fourth character goes whatever it is, so a line without a separator loses the first letter
  // of its name.
  EXPECT_EQ(name_of_line("N_TAlpha"), "lpha");
  EXPECT_EQ(name_of_line("N_T "), "");
  EXPECT_EQ(name_of_line("N_T"), "");
  // Only one separator is dropped; further blanks, also at the end, belong to the name.
  EXPECT_EQ(name_of_line("n_t  Two  Blanks "), " Two  Blanks ");
}

// Gives each test a folder named after the run's seed and the test, so that tests of one run do
// not meet each other's files.
class DiskNamesFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("teamgen-names-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run may have left under the same name; remove_all does not mind a
    // missing folder.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string path(const char* name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_;
  disk_names_folder folder_;
};

TEST_F(DiskNamesFolder, ReadsAFileAndTellsAMissingOneApart) {
  // Binary mode keeps Windows from writing each line feed as CR LF, which would alter the bytes
  // under test. The unnamed stream is closed at the end of the statement, so the file is complete
  // before it is opened below.
  std::ofstream(path("names.txt"), std::ios::binary) << "N_T One\r\nN_T Two\n";
  // The file is a local of the test body and is therefore closed before TearDown removes the
  // folder, which matters on Windows, where an open file generally cannot be deleted.
  auto file = folder_.open(path("names.txt"));
  ASSERT_NE(file, nullptr);
  names_line_reader reader(*file);
  std::string_view line;
  ASSERT_TRUE(reader.next(line));
  EXPECT_EQ(line, "N_T One");

  EXPECT_EQ(folder_.open(path("missing.txt")), nullptr);
  // On POSIX a path below a regular file fails with ENOTDIR instead of ENOENT; both must come back
  // as a null pointer.
  EXPECT_EQ(folder_.open(path("names.txt/below")), nullptr);
  EXPECT_EQ(folder_.open(""), nullptr);
  // A NUL would make the C library open "names.txt" instead.
  EXPECT_EQ(folder_.open(path("names.txt") + std::string(1, '\0') + "x"), nullptr);
}

TEST_F(DiskNamesFolder, AFolderUnderTheNameStopsTheRun) {
  std::filesystem::create_directory(path("dir"));
  std::string diagnostic;
  // Depending on the system the failure comes from open or from the first read, so both stand in
  // one try block. If neither throws, the diagnostic stays empty and the comparison below fails.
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
