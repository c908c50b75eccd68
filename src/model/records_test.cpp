/*
 * Runs count_names over in-memory names files and checks both the result it returns and what it
 * records in names_source. Each fault case starts from a fresh source. The other test carries one
 * source from a steady file to a changing one.
 */
#include "model/records.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/memory_names_folder.h"

namespace teamgen {
namespace {

using kind = names_file_fault::kind;

TEST(CountNames, TellsTheFirstLineWhoseNameWouldBreakItsRow) {
  using namespace std::string_literals;
  // "A_T " and 96 letters fill exactly 100 characters, so "N_D " begins at offset 100 of the same
  // line.
  const std::string long_line = "A_T " + std::string(96, 'a') + "N_D Doctrine;School";
  struct fault_case {
    const char* what;
    std::string bytes;
    names_file_fault fault;
  };
  // The s suffix keeps the bytes after \0, which a plain literal would lose; "\x01" ends its
  // literal because B would extend the hex escape.
  const fault_case cases[] = {
      {"none", "N_T A\tB\r\n# a;b\x01\nXYZ a;b\nN_T\n", {}},
      {"a semicolon", "N_T A\nN_T B;C\n", {kind::semicolon, 2}},
      {"the separator is no part of the name",
       "N_T;A\nN_T\x01"
       "B\n",
       {}},
      {"a NUL after a byte-order mark", "\xEF\xBB\xBF\nN_T A\0\n"s, {kind::control_character, 2}},
      {"the first in file order", "N_T A\nA_D B\x7F\nN_T C;D\n", {kind::control_character, 2}},
      {"a later piece of a long line", "\n\n" + long_line, {kind::semicolon, 3}},
      {"CR alone", "N_T A\rN_T B;C\r", {kind::cr_line_ends, 0}},
      {"a CR and then a line feed is no CR-alone file",
       "N_T A\rB\nN_T C\n",
       {kind::control_character, 1}},
  };
  for (const fault_case& c : cases) {
    // Reads of 3 bytes split lines and CR LF pairs, yet must give the same fault as large reads.
    for (std::size_t read_size : {std::size_t{3}, std::size_t{64 * 1024}}) {
      SCOPED_TRACE(std::string(c.what) + ", reads of " + std::to_string(read_size));
      memory_names_folder folder(read_size);
      folder.files["names.txt"] = c.bytes;
      names_source source;
      EXPECT_EQ(count_names(*folder.open("names.txt"), source).fault, c.fault);
    }
  }
}

TEST(CountNames, NotesTheFileItCountedOnlyWhenItStayedTheSame) {
  memory_names_folder folder;
  folder.files["names.txt"] = "N_T A\nN_T B\nA_T C\n";
  names_source source;
  const counted_names counted = count_names(*folder.open("names.txt"), source);
  EXPECT_EQ(counted.available[0], 2);
  EXPECT_EQ(counted.available[1], 1);
  EXPECT_EQ(source.known_file, folder.open("names.txt")->identity());
  EXPECT_FALSE(source.unsettled);

  // A file whose look after the counting differs from the one before.
  class changing_file final : public byte_source {
   public:
    std::size_t read(char*, std::size_t) override { return 0; }
    // The counter makes every look differ from the last, although read() reports the end at once.
    std::optional<file_identity> identity() override { return file_identity{0, 1, 0, looks_++}; }
    void seek(std::uint64_t) override {}

   private:
    std::int64_t looks_ = 0;
  } changing;
  // The source still holds the first file's identity, so this also shows that a stale one is
  // cleared.
  count_names(changing, source);
  EXPECT_EQ(source.known_file, std::nullopt);
  EXPECT_TRUE(source.unsettled);
}

}  // namespace
}  // namespace teamgen
