#include "model/names_counter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "model/memory_file.h"
#include "testing/memory_names_folder.h"

namespace teamgen {
namespace {

using kind = names_file_fault::kind;

TEST(CountNames, TellsTheFirstLineWhoseNameWouldBreakItsRow) {
  using namespace std::string_literals;
  const std::string long_line = "A_T " + std::string(96, 'a') + "N_D Doctrine;School";
  struct fault_case {
    const char* what;
    std::string bytes;
    names_file_fault fault;
  };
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
    std::optional<file_identity> identity() override { return file_identity{0, 1, 0, looks_++}; }
    void seek(std::uint64_t) override {}

   private:
    std::int64_t looks_ = 0;
  } changing;
  count_names(changing, source);
  EXPECT_EQ(source.known_file, std::nullopt);
  EXPECT_TRUE(source.unsettled);
}

// The counting as the line reader and the rules of a line give it, one line
// at a time: what the counting's own scan must agree with.
counted_names plain_count(std::string_view bytes, names_source& source) {
  memory_file file(bytes, {});
  names_line_reader reader(file);
  counted_names counted;
  std::string_view line;
  bool carriage_return = false;
  for (names_file_place before = reader.place(); reader.next(line); before = reader.place()) {
    if (line.find('\r') != std::string_view::npos) carriage_return = true;
    for (std::size_t i = 0; i < categories.size(); ++i) {
      if (!line_has_code(line, categories[i].code)) continue;
      if (counted.available[i]++ == 0) source.places[i] = {0, before};
      const name_fault fault = fault_of_name(name_of_line(line));
      if (counted.fault.what == kind::none && fault != name_fault::none) {
        counted.fault = {fault == name_fault::semicolon ? kind::semicolon : kind::control_character,
                         reader.line_number()};
      }
      break;
    }
  }
  if (carriage_return && !reader.met_line_feed()) counted.fault = {kind::cr_line_ends, 0};
  return counted;
}

// Random files made of the bytes that matter to the rules (codes in both
// cases, separators, ";", control characters, CR, LF, a byte-order mark,
// UTF-8), with lines around 100 characters and some of several blocks.
TEST(CountNames, AgreesWithThePlainReadingOverRandomFiles) {
  std::mt19937 random(20261222);
  const std::string_view parts[] = {"N_T",
                                    "n_t",
                                    "A_d",
                                    "COM",
                                    "l_D",
                                    "NUK",
                                    "N_",
                                    " ",
                                    "Name",
                                    ";",
                                    "\t",
                                    "\x01",
                                    "\x7F",
                                    "\r",
                                    "\n",
                                    "\r\n",
                                    "\xC3\xA9",
                                    "\xEF\xBB\xBF",
                                    std::string_view("\0", 1)};
  for (int round = 0; round < 400; ++round) {
    std::string bytes;
    if (round % 5 == 0) bytes = "\xEF\xBB\xBF";
    const std::size_t size = round % 40 == 0 ? 700'000 : random() % 3000;
    const bool without_line_feeds = round % 7 == 0;
    while (bytes.size() < size) {
      if (random() % 6 == 0) {
        bytes.append(random() % 120, 'x');  // long runs make pieces of 100
        continue;
      }
      const std::string_view part = parts[random() % std::size(parts)];
      if (without_line_feeds && part.find('\n') != std::string_view::npos) continue;
      bytes += part;
      // Mostly lines that a code starts.
      if (part.back() == '\n' && random() % 3 != 0) bytes += parts[random() % 6];
    }
    SCOPED_TRACE("round " + std::to_string(round) + " of " + std::to_string(bytes.size()) +
                 " bytes");
    names_source expected_source;
    const counted_names expected = plain_count(bytes, expected_source);
    for (std::size_t read_size : {std::size_t{1} + random() % 5000, std::size_t{1} << 20}) {
      memory_file file(bytes, {}, read_size);
      names_source source;
      const counted_names counted = count_names(file, source);
      ASSERT_EQ(counted.available, expected.available);
      ASSERT_EQ(counted.fault, expected.fault);
      for (std::size_t i = 0; i < categories.size(); ++i) {
        ASSERT_EQ(source.places[i].line, expected_source.places[i].line) << i;
        ASSERT_EQ(source.places[i].at.offset, expected_source.places[i].at.offset) << i;
        ASSERT_EQ(source.places[i].at.after_piece, expected_source.places[i].at.after_piece) << i;
      }
    }
  }
}

}  // namespace
}  // namespace teamgen
