#include "model/names_counter.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "model/memory_file.h"
#include "model/names_file.h"
#include "platform/unicode.h"
#include "testing/memory_names_folder.h"

namespace teamgen {
namespace {

using kind = names_file_fault::kind;

names_file_fault fault_on(kind what, std::vector<std::uint64_t> lines, std::uint64_t more_lines = 0,
                          char control = 0) {
  return {.what = what, .lines = std::move(lines), .more_lines = more_lines, .control = control};
}

names_file_fault whole_file(kind what) { return {.what = what, .lines = {}}; }

TEST(CountNames, TellsTheLinesWhoseNamesWouldBreakTheirRows) {
  using namespace std::string_literals;
  const std::string long_line = "A_T " + std::string(96, 'a') + "N_D Doctrine;School";
  std::string export_of_50;  // a spreadsheet's export, every line's name ending in ";"
  for (int i = 0; i < 50; ++i) export_of_50 += "N_T;Name " + std::to_string(i) + ";\r\n";
  struct fault_case {
    const char* what;
    std::string bytes;
    names_file_fault fault;
  };
  const fault_case cases[] = {
      {"none", "N_T A\tB\r\n# a;b\x01\nXYZ a;b\nN_T\n", {}},
      {"a semicolon", "N_T A\nN_T B;C\n", fault_on(kind::semicolon, {2})},
      {"the separator is no part of the name",
       "N_T;A\nN_T\x01"
       "B\n",
       {}},
      {"a NUL after a byte-order mark", "\xEF\xBB\xBF\nN_T A\0\n"s,
       fault_on(kind::control_character, {2}, 0, '\0')},
      {"the first in file order", "N_T A\nA_D B\x7F\nN_T C;D\n",
       fault_on(kind::control_character, {2}, 0, '\x7F')},
      {"a later piece of a long line", "\n\n" + long_line, fault_on(kind::semicolon, {3})},
      {"three lines, and how many more", export_of_50, fault_on(kind::semicolon, {1, 2, 3}, 47)},
      {"two lines of the first one's fault; other faults wait their turn",
       "N_T a\x1B[7m\nN_T b;\nN_T c\x1B\nN_T d\x01\nN_T e\x1B\n",
       fault_on(kind::control_character, {1, 3, 5}, 0, '\x1B')},
      {"CR alone", "N_T A\rN_T B;C\r", whole_file(kind::cr_line_ends)},
      {"CR CR LF", "N_T A\r\r\nN_T B\r\r\n", whole_file(kind::cr_cr_lf_line_ends)},
      {"CR CR LF is told by the first line end", "# names\r\r\nN_T A\nN_T B;C\n",
       whole_file(kind::cr_cr_lf_line_ends)},
      {"a CR and then a line feed is no CR-alone file", "N_T A\rB\nN_T C\n",
       fault_on(kind::control_character, {1}, 0, '\r')},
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

// A line longer than 100 bytes is cut between two characters, never inside
// one, and only lines of the ten codes get a note for it; a line of ASCII is
// cut at byte 100, as ever.
TEST(CountNames, CutsLongLinesBetweenCharactersAndNotesThem) {
  const std::string ship = "\xF0\x9F\x9A\xA2";  // four bytes
  struct cut_case {
    std::string line;
    std::size_t first_piece;  // bytes
  };
  std::string ships = "N_T ab";
  for (int i = 0; i < 30; ++i) ships += ship;  // bytes 6 to 125; 98 to 101 one ship
  std::string cyrillic = "L_T ";
  for (int i = 0; i < 60; ++i) cyrillic += "\xD0\x96";  // two bytes each, from byte 4
  const std::vector<cut_case> cases = {
      {"N_T " + std::string(120, 'a'), 100},
      {ships, 98},
      {cyrillic, 100},  // 4 + 48 * 2: a boundary at byte 100
      {"N_T " + std::string(95, 'a') + "\xE2\x82\xAC" + std::string(10, 'b'), 99},
      // ANSI: no UTF-8 character to cut, so byte 100.
      {"N_T " + std::string(95, 'a') + "\xE9\xE9\xE9\xE9\xE9" + std::string(10, 'b'), 100},
  };
  for (const cut_case& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 3) + " line of " + std::to_string(c.line.size()) + " bytes");
    EXPECT_EQ(names_piece_length(c.line), c.first_piece);
    memory_names_folder folder;
    folder.files["names.txt"] = "# teams\n" + c.line + "\r\nN_T next\n";
    names_source source;
    const counted_names counted = count_names(*folder.open("names.txt"), source);
    ASSERT_EQ(counted.notes.size(), 1U);
    EXPECT_EQ(counted.notes[0].what, names_file_note::kind::cut);
    EXPECT_EQ(counted.notes[0].line, 2U);
    EXPECT_EQ(counted.notes[0].name, c.line.substr(4, c.first_piece - 4));
    EXPECT_TRUE(platform::is_utf8(counted.notes[0].name) ||
                c.line.find('\xE9') != std::string::npos);
    EXPECT_EQ(counted.fault, names_file_fault{});
  }
  // A line of exactly 100 bytes, with its CR LF, is whole; a long line of no
  // code is no note.
  memory_names_folder folder;
  folder.files["names.txt"] =
      "N_T " + std::string(96, 'a') + "\r\n# " + std::string(200, '-') + "\n";
  names_source source;
  EXPECT_TRUE(count_names(*folder.open("names.txt"), source).notes.empty());
}

// Lines a reader would take for teams that give none, or other names than
// meant: a letter of any script right after the code, blanks before a code;
// under the one cap of three notes.
TEST(CountNames, NotesLettersOfAnyScriptAfterTheCodeAndIndentedCodes) {
  using note_kind = names_file_note::kind;
  struct note_case {
    std::string line;
    std::optional<note_kind> note;
    std::string name;  // with reads_as_name
  };
  const std::vector<note_case> cases = {
      {"N_T\xC3\xA9toile Werft", note_kind::reads_as_name, "toile Werft"},
      {"L_T\xD0\xA3\xD1\x80\xD0\xB0\xD0\xBB", note_kind::reads_as_name, "\xD1\x80\xD0\xB0\xD0\xBB"},
      {"N_T\xE6\x9D\xB1\xE4\xBA\xAC", note_kind::reads_as_name, "\xE4\xBA\xAC"},  // CJK
      {"N_T\xE9toile", note_kind::reads_as_name, "toile"},                        // ANSI
      {"N_T\xEF\xBC\x91x", note_kind::reads_as_name, "x"},  // a full-width digit
      {"N_TEtoile Werft", note_kind::reads_as_name, "toile Werft"},
      {"  N_T Harwick", note_kind::indented, ""},
      {"\tN_T Harwick", note_kind::indented, ""},
      {" \t n_t", note_kind::indented, ""},
      // Separators that are no letter: no note.
      {"N_T\xE2\x80\x93Harwick", std::nullopt, ""},      // an en dash
      {"N_T\xC2\xA0Harwick", std::nullopt, ""},          // a no-break space
      {"N_T\xC2\xB7Harwick", std::nullopt, ""},          // a middle dot
      {"N_T\xF0\x9F\x9A\xA2Harwick", std::nullopt, ""},  // an emoji
      {"N_T-Harwick", std::nullopt, ""},
      {"  # N_T not a team", std::nullopt, ""},
      {"   ", std::nullopt, ""},
  };
  for (const note_case& c : cases) {
    SCOPED_TRACE(c.line);
    memory_names_folder folder;
    folder.files["names.txt"] = "N_T Alder\n" + c.line + "\n";
    names_source source;
    const counted_names counted = count_names(*folder.open("names.txt"), source);
    if (!c.note) {
      EXPECT_TRUE(counted.notes.empty());
      continue;
    }
    ASSERT_EQ(counted.notes.size(), 1U);
    EXPECT_EQ(counted.notes[0].what, *c.note);
    EXPECT_EQ(counted.notes[0].line, 2U);
    EXPECT_EQ(counted.notes[0].category, c.line.find("L_T") == std::string::npos ? 0U : 2U);
    EXPECT_EQ(counted.notes[0].name, c.name);
    // An indented line is no team of its category.
    EXPECT_EQ(counted.available[0] + counted.available[2], *c.note == note_kind::indented ? 1 : 2);
  }
  // Every kind of note under one cap: three kept, the rest counted.
  memory_names_folder folder;
  folder.files["names.txt"] = "  N_T a\nN_Tb\nN_T\nN_T " + std::string(130, 'c') + "\n\tL_T d\n";
  names_source source;
  const counted_names counted = count_names(*folder.open("names.txt"), source);
  ASSERT_EQ(counted.notes.size(), 3U);
  EXPECT_EQ(counted.notes[0].what, note_kind::indented);
  EXPECT_EQ(counted.notes[1].what, note_kind::reads_as_name);
  EXPECT_EQ(counted.notes[2].what, note_kind::no_name);
  EXPECT_EQ(counted.more_notes, 2U);
}

// A fault byte is found wherever it stands in a name of any length, and a
// byte that is none is passed, whatever the name's length.
TEST(CountNames, FindsAFaultByteAtEveryPlaceOfANameOfAnyLength) {
  for (std::size_t length = 1; length <= 40; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (const char byte : {';', '\x1F', '\x7F', '\0', ':', '<', ' ', '~', '\x80', '\xFF'}) {
        std::string name(length, 'x');
        name[at] = byte;
        SCOPED_TRACE(std::to_string(length) + " bytes, " + std::to_string(at) + ": " +
                     std::to_string(static_cast<unsigned char>(byte)));
        memory_names_folder folder;
        folder.files["names.txt"] = "N_T " + name + "\nN_T Alder\n";
        names_source source;
        const counted_names counted = count_names(*folder.open("names.txt"), source);
        const kind expected = byte == ';'                               ? kind::semicolon
                              : static_cast<unsigned char>(byte) < 0x20 ? kind::control_character
                              : byte == '\x7F'                          ? kind::control_character
                                                                        : kind::none;
        ASSERT_EQ(counted.fault.what, expected);
        if (expected != kind::none) {
          ASSERT_EQ(counted.fault.lines, std::vector<std::uint64_t>{1});
        }
      }
    }
  }
}

// Codes in either case count; lines whose first and third bytes agree with a
// code's in all but case (or in their low bits) and are no code do not.
TEST(CountNames, CountsCodesInEitherCaseAndNoLineThatOnlyLooksLikeOne) {
  memory_names_folder folder;
  folder.files["names.txt"] =
      "N_T a\nn_t b\nN_t c\nNUk d\na_D e\nl_d f\nRoC g\n"
      "NXT x\nN-T x\nNuT x\nNUD x\nA_K x\nL_C x\nnom x\nIOD x\nRND x\n"
      "\xCE_\xD4 x\nn_\x14 x\n\x0E_T x\nN\x7FT x\nC\xCFM x\n@_T x\n";
  names_source source;
  const counted_names counted = count_names(*folder.open("names.txt"), source);
  //                                       N_T A_T L_T COM IND ROC NUK L_D A_D N_D
  EXPECT_EQ(counted.available, (available_names{3, 0, 0, 0, 0, 1, 1, 1, 1, 0}));
  EXPECT_TRUE(counted.notes.empty());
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
      const std::string_view name = name_of_line(line);
      const name_fault fault = fault_of_name(name);
      if (fault == name_fault::none) break;
      const kind what = fault == name_fault::semicolon ? kind::semicolon : kind::control_character;
      char control = 0;
      if (what == kind::control_character) {
        for (char c : name) {
          if (c != '\t' && (static_cast<unsigned char>(c) < 0x20 || c == '\x7F')) {
            control = c;
            break;
          }
        }
      }
      names_file_fault& found = counted.fault;
      if (found.what == kind::none) found = fault_on(what, {}, 0, control);
      if (found.what == what && found.control == control) {
        if (found.lines.size() < 3) {
          found.lines.push_back(reader.line_number());
        } else {
          ++found.more_lines;
        }
      }
      break;
    }
  }
  const std::size_t first_feed = bytes.find('\n');
  if (carriage_return && !reader.met_line_feed()) {
    counted.fault = whole_file(kind::cr_line_ends);
  } else if (first_feed != std::string_view::npos && first_feed >= 2 &&
             bytes.substr(first_feed - 2, 2) == "\r\r") {
    counted.fault = whole_file(kind::cr_cr_lf_line_ends);
  }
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
