#include "dialogue/dialogue.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue/words.h"
#include "platform/failure.h"
#include "testing/consoles.h"
#include "testing/dialogue_texts.h"
#include "testing/memory_names_folder.h"

namespace teamgen {
namespace {

namespace words = dialogue_texts;

const std::string banner = banner_text();
const std::string tag_prompt(teamgen::tag_prompt);
const std::string file_prompt = words::names_file_prompts();
const std::string id_prompt(first_id_prompt);
const std::string not_a_number = "\n" + words::not_a_number() + "\n";
const std::string invalid_tag = words::invalid_tag() + "\n";
const std::string invalid_file = words::no_names_file() + "\n";
const std::vector<std::string> count_prompts = [] {
  std::vector<std::string> prompts;
  for (std::size_t i = 0; i < category_total; ++i) prompts.push_back(count_prompt(i));
  return prompts;
}();

// A refused count as the console shows it after the count's prompt.
std::string too_few(std::int64_t missing) { return "\n" + words::too_few_names(missing) + "\n"; }

std::string all_count_prompts() {
  std::string text = "\n\n";
  for (const std::string& p : count_prompts) text += p;
  return text + "\n\n";
}

std::string closing(const std::string& tag) { return words::closing(tag); }

const std::string ten_zeros = "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n";

// Runs the dialogue on `input` over an in-memory names folder and, as the
// program does once the teams are made, the closing message; records the
// answers that generation is handed.
struct dialogue_run {
  memory_names_folder folder{5};  // small reads: lines cross block boundaries
  std::string output;
  bool generated = false;  // the dialogue came to its end with answers
  request req;
  names_source source;

  // With `dropped`, the names file's first answer is given, as for a file
  // dropped on the program.
  void run(const std::string& input, std::optional<std::string_view> dropped = std::nullopt) {
    std::istringstream in(input);
    std::ostringstream out;
    try {
      answers asked = run_dialogue(in, out, folder, dropped);
      generated = true;
      req = asked.req;
      source = asked.source;
      write_closing_message(out, req.tag);
    } catch (...) {
      output = out.str();
      throw;
    }
    output = out.str();
  }
};

TEST(Dialogue, TypicalRun) {
  dialogue_run d;
  d.folder.files["names.txt"] = "N_T First Yard\nN_T Second Yard\nn_t Third\nL_T Land Works\n";
  d.run("ger\nnames.txt\n2\n0\n1\n" + std::string("0\n0\n0\n0\n0\n0\n0\n") + "100\n");
  EXPECT_EQ(d.output,
            banner + tag_prompt + file_prompt + all_count_prompts() + id_prompt + closing("GER"));
  ASSERT_TRUE(d.generated);
  EXPECT_EQ(std::string(d.req.tag.data(), 3), "GER");
  EXPECT_EQ(d.req.counts, (std::array<std::int32_t, 10>{2, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(d.req.first_id, 100);
  EXPECT_EQ(d.source.file_name, "names.txt");
}

TEST(Dialogue, TagAnswers) {
  struct tag_case {
    const char* input;
    const char* tag;
    int refusals;
  };
  const tag_case cases[] = {
      {"sweden\n", "SWE", 0},
      {"s_1\n", "S_1", 0},
      // A blank anywhere in the tag: no country has one.
      {"a b\nGER\n", "GER", 1},
      {" ger\nGE \nG\xC2\xA0\nGER\n", "GER", 3},
      {"GE\nGER\n", "GER", 1},  // a short answer takes nothing of the next line
      {"\nGER\n", "GER", 1},
      {"GE\r\nGER\r\n", "GER", 1},  // CR LF is a line end
      {"a/b\nab\\\nc:d\nGER\n", "GER", 3},
      {"x?z\na\"b\nq*r\n<a>\n|ab\nGER\n", "GER", 5},
      {"A\tB\nGER\n", "GER", 1},  // a control character
      {"12.\n", "12.", 0},
#ifndef _WIN32
      // On POSIX systems the tag must be whole UTF-8; a character of several
      // bytes may stand in it whole.
      {"\xC3\x84g\n", "\xC3\x84G", 0},
      {"\xE2\x82\xAC\n", "\xE2\x82\xAC", 0},
      {"\xC3\x84\xC3\x96\xC3\x9C\nGER\n", "GER", 1},  // the third byte is half of a character
      {"\xE4\xF6\xFC\nGER\n", "GER", 1},              // Latin-1 bytes
      {"A\x80"
       "B\nGER\n",
       "GER", 1},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    dialogue_run d;
    d.folder.files["n"] = "";
    d.run(std::string(c.input) + "n\n" + ten_zeros + "1\n");
    std::string expected = banner;
    for (int i = 0; i < c.refusals; ++i) expected += tag_prompt + invalid_tag;
    expected += tag_prompt + file_prompt + all_count_prompts() + id_prompt + closing(c.tag);
    EXPECT_EQ(d.output, expected);
  }
}

TEST(Dialogue, NamesFileIsAskedUntilOneOpens) {
  dialogue_run d;
  d.folder.files["a names file with a long name.txt"] = "";
  d.folder.files[" padded "] = "";
  d.run("GER\nmissing\n\n a names file with a long name.txt\na names file with a long name.txt\n" +
        ten_zeros + "1\n");
  EXPECT_EQ(d.output, banner + tag_prompt + file_prompt + invalid_file + file_prompt +
                          invalid_file + file_prompt + invalid_file + file_prompt +
                          all_count_prompts() + id_prompt + closing("GER"));
  EXPECT_EQ(d.source.file_name, "a names file with a long name.txt");
}

// A names file's answers, typed or dropped on the program (the first answer
// given with the start, shown as if typed), and their refusals: each refused
// answer is asked again until one opens.
TEST(Dialogue, NamesFileAnswersAndTheirRefusals) {
  const std::string& invalid = invalid_file;
  const std::string utf16 = words::utf16_names_file() + "\n";
  const std::string team_file =
      console_message({.kind = refusal_kind::names_file_is_team_file, .tag = {'G', 'E', 'R'}}) +
      "\n";
  const std::string split =
      console_message({.kind = refusal_kind::name_with_semicolon, .lines = {3}}) + "\n";
  const std::string cr_alone = console_message({.kind = refusal_kind::cr_line_ends}) + "\n";
  struct answer_case {
    const char* what;
    std::optional<std::string> dropped;  // the first answer, given by a dropped file
    std::string typed;                   // the answers typed, one a line
    std::vector<std::string> refusals;   // in order, before the file that opens
    std::string opened;                  // the names file used from then on
  };
  const answer_case cases[] = {
      {"UTF-16, little-endian", {}, "utf16le.txt\nyards.txt\n", {utf16}, "yards.txt"},
      {"UTF-16, big-endian", {}, "utf16be.txt\nyards.txt\n", {utf16}, "yards.txt"},
      {"the byte-order mark alone", {}, "bom-only.txt\nyards.txt\n", {utf16}, "yards.txt"},
      {"a dragged-in path in quotes", {}, "\"my yards.txt\"\n", {}, "my yards.txt"},
      {"quotes as typed name a file", {}, "\"q\"\n", {}, "\"q\""},
      {"quotes around a missing name", {}, "\"missing\"\nyards.txt\n", {invalid}, "yards.txt"},
      {"quotes with nothing between", {}, "\"\"\nyards.txt\n", {invalid}, "yards.txt"},
      {"one quote", {}, "\"my yards.txt\nyards.txt\n", {invalid}, "yards.txt"},
      {"a quoted UTF-16 file",
       {},
       "\"utf16le.txt\"\nmissing\n\"my yards.txt\"\n",
       {utf16, invalid},
       "my yards.txt"},
      {"the team file, by its name and by another",
       {},
       "teams_GER.csv\nlinked.txt\nyards.txt\n",
       {team_file, team_file},
       "yards.txt"},
      {"a name that would split its row", {}, "split.txt\nyards.txt\n", {split}, "yards.txt"},
      {"lines ending in CR alone", {}, "old-mac.txt\nyards.txt\n", {cr_alone}, "yards.txt"},
      {"dropped and accepted: nothing more is typed for it",
       "C:\\Mods \xC3\x85sa\\my yards.txt",
       "",
       {},
       "C:\\Mods \xC3\x85sa\\my yards.txt"},
      {"dropped, refused as any typed name, then asked",
       "teams_GER.csv",
       "yards.txt\n",
       {team_file},
       "yards.txt"},
      {"dropped and refused, then a typed name refused too",
       "gone.txt",
       "missing\nyards.txt\n",
       {invalid, invalid},
       "yards.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dialogue_run d;
    // Two navy names in each usable file, to show that they are counted
    // from its first byte on.
    d.folder.files["yards.txt"] = "N_T Harwick\nN_T Ostmere\n";
    d.folder.files["my yards.txt"] = "N_T Harwick\nN_T Ostmere\n";
    d.folder.files["C:\\Mods \xC3\x85sa\\my yards.txt"] = "N_T Harwick\nN_T Ostmere\n";
    d.folder.files["\"q\""] = "N_T Harwick\nN_T Ostmere\n";
    d.folder.files["q"] = "";
    d.folder.files[""] = "";
    d.folder.files["utf16le.txt"] = std::string("\xFF\xFEN\0_\0T\0 \0A\0\n\0", 14);
    d.folder.files["utf16be.txt"] = std::string("\xFE\xFF\0N\0_\0T\0 \0A\0\n", 14);
    d.folder.files["bom-only.txt"] = "\xFF\xFE";
    d.folder.files["teams_GER.csv"] = "N_T Harwick\nN_T Ostmere\n";
    d.folder.files["linked.txt"] = d.folder.files["teams_GER.csv"];
    d.folder.stamps["teams_GER.csv"] = d.folder.stamps["linked.txt"] = {5, 0};
    d.folder.files["split.txt"] = "A_T Air\nA_T Air\nN_T Harwick;Ostmere\n";
    d.folder.files["old-mac.txt"] = "N_T Harwick\rN_T Ostmere\r";
    d.run("GER\n" + c.typed + "2\n" + std::string("0\n0\n0\n0\n0\n0\n0\n0\n0\n") + "1\n",
          c.dropped);
    // A dropped answer follows its prompt on the prompt's line, as a typed
    // one does once its Enter is pressed.
    std::string expected = banner + tag_prompt + file_prompt;
    if (c.dropped) expected += *c.dropped + "\n";
    for (const std::string& refusal : c.refusals) expected += refusal + file_prompt;
    expected += all_count_prompts() + id_prompt + closing("GER");
    EXPECT_EQ(d.output, expected);
    EXPECT_EQ(d.source.file_name, c.opened);
    EXPECT_EQ(d.req.counts[0], 2);
  }
}

TEST(Dialogue, FilesThatAreNotUtf16TextAreRead) {
  // One byte of a mark, or the marks' bytes further in, are names like others.
  for (const std::string start : {"\xFF", "\xFE", "N_T \xFF\xFE", "\xFF\xFF"}) {
    SCOPED_TRACE(start);
    dialogue_run d;
    d.folder.files["n"] = start + "\nN_T Yard\n";
    d.run("GER\nn\n1\n0\n0\n0\n0\n0\n0\n0\n0\n0\n1\n");
    EXPECT_EQ(d.output,
              banner + tag_prompt + file_prompt + all_count_prompts() + id_prompt + closing("GER"));
  }
}

TEST(Dialogue, ANameLongerThanAnyFileNameIsRefused) {
  dialogue_run d;
  // Only as much of the line is kept as it takes to refuse it.
  d.folder.files[std::string(longest_file_name + 1, 'a')] = "";
  d.folder.files["n"] = "";
  d.run("GER\n" + std::string(longest_file_name + 5000, 'a') + "\nn\n" + ten_zeros + "1\n");
  EXPECT_EQ(d.output, banner + tag_prompt + file_prompt + invalid_file + file_prompt +
                          all_count_prompts() + id_prompt + closing("GER"));
}

TEST(Dialogue, CountsAreCheckedAgainstTheNamesInTheFile) {
  dialogue_run d;
  const std::string line150 = "A_T" + std::string(97, 'x') + "N_D" + std::string(47, 'y');
  d.folder.files["n"] = "n_t Alpha\nN_T;Beta\nx\n\nCOMx\r\n" + line150 + "\n";
  // navy 3 (2 available), then 2; air 2 (1 available), then 1; COM 1; N_D 1.
  d.run("GER\nn\n3\n2\n2\n1\n0\n1\n0\n0\n0\n0\n0\n2\n1\n7\n");
  // Lines that read as headings are noted, a long line as cut, its piece
  // after 100 bytes as a line of its own, and counted as before.
  const std::string notes =
      "Note: line 5 of that file reads as the COM name \"\": put # before a heading, and a blank "
      "between a code and its name.\n"
      "Note: line 6 of that file is longer than 100 bytes: its name is cut to \"" +
      std::string(96, 'x') +
      "\", and the rest is read as a line of its own.\n"
      "Note: line 6 of that file reads as the N_D name \"" +
      std::string(46, 'y') +
      "\": put # before a heading, and a blank between a code and its name.\n";
  const std::string expected = banner + tag_prompt + file_prompt + notes + "\n\n" +
                               count_prompts[0] + too_few(1) + count_prompts[0] + count_prompts[1] +
                               too_few(1) + count_prompts[1] + count_prompts[2] + count_prompts[3] +
                               count_prompts[4] + count_prompts[5] + count_prompts[6] +
                               count_prompts[7] + count_prompts[8] + count_prompts[9] + too_few(1) +
                               count_prompts[9] + "\n\n" + id_prompt + closing("GER");
  EXPECT_EQ(d.output, expected);
  EXPECT_EQ(d.req.counts, (std::array<std::int32_t, 10>{2, 1, 0, 1, 0, 0, 0, 0, 0, 1}));
}

TEST(Dialogue, AByteOrderMarkIsNoPartOfTheFirstLine) {
  // As editors save UTF-8: EF BB BF before the first line's code.
  dialogue_run d;
  d.folder.files["n"] = "\xEF\xBB\xBFN_T First\r\nL_T Land\r\nn_t Second\r\n";
  // navy 3 (2 available), then 2; land 1.
  d.run("GER\nn\n3\n2 0 1 0 0 0 0 0 0 0\n7\n");
  EXPECT_EQ(d.output, banner + tag_prompt + file_prompt + "\n\n" + count_prompts[0] + too_few(1) +
                          count_prompts[0] +
                          (all_count_prompts().substr(2 + std::string(count_prompts[0]).size())) +
                          id_prompt + closing("GER"));
  EXPECT_EQ(d.req.counts, (std::array<std::int32_t, 10>{2, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
  // Generation is told where each category's first line starts.
  EXPECT_TRUE(d.source.known_file.has_value());
  EXPECT_EQ(d.source.places[0].line, 0);
  EXPECT_EQ(d.source.places[0].at.offset, 0u);
  EXPECT_EQ(d.source.places[2].line, 0);
  EXPECT_EQ(d.source.places[2].at.offset, 14u);
  EXPECT_EQ(d.source.places[1].line, -1);
}

TEST(Dialogue, EmptyNamesFileRefusesEveryPositiveCount) {
  dialogue_run d;
  d.folder.files["n"] = "";
  d.run("GER\nn\n2147483647\n0\n-3\n-2147483648\n0\n0\n0\n0\n0\n0\n0\n5\n");
  EXPECT_EQ(d.output,
            banner + tag_prompt + file_prompt + "\n\n" + count_prompts[0] + too_few(2147483647) +
                count_prompts[0] + count_prompts[1] + count_prompts[2] + count_prompts[3] +
                count_prompts[4] + count_prompts[5] + count_prompts[6] + count_prompts[7] +
                count_prompts[8] + count_prompts[9] + "\n\n" + id_prompt + closing("GER"));
  EXPECT_EQ(d.req.counts, (std::array<std::int32_t, 10>{0, -3, -2147483648, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Dialogue, NotANumberStartsTheCountsAgain) {
  dialogue_run d;
  d.folder.files["n"] = "N_T a\nN_T b\nN_T c\nN_T d\nN_T e\nA_T f\nA_T g\n";
  // "abc" at air restarts from navy; "5 2" answers two prompts; empty lines
  // and blanks before a number are passed over; "x1" is no first ID.
  d.run("GER\nn\n1\nabc def\n5 2\n\n\n  0\t0 0 0 0 0 0 0\nx1\n4\n");
  EXPECT_EQ(d.output, banner + tag_prompt + file_prompt + "\n\n" + count_prompts[0] +
                          count_prompts[1] + not_a_number + all_count_prompts() + id_prompt +
                          not_a_number + "\n" + id_prompt + closing("GER"));
  EXPECT_EQ(d.req.counts, (std::array<std::int32_t, 10>{5, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(d.req.first_id, 4);
}

TEST(Dialogue, CharactersAfterANumberAnswerTheNextPrompt) {
  dialogue_run d;
  std::string names;
  for (int i = 0; i < 12; ++i) names += "N_T name\n";
  d.folder.files["n"] = names;
  // Navy gets 12; "abc" is then the air answer, which restarts the counts.
  d.run("GER\nn\n12abc\n12 0 0 0 0 0 0 0 0 0\n-5\n");
  EXPECT_EQ(d.output, banner + tag_prompt + file_prompt + "\n\n" + count_prompts[0] +
                          count_prompts[1] + not_a_number + all_count_prompts() + id_prompt +
                          closing("GER"));
  EXPECT_EQ(d.req.counts[0], 12);
  EXPECT_EQ(d.req.first_id, -5);
}

TEST(Dialogue, LastIdMustFitInThirtyTwoBits) {
  dialogue_run d;
  d.folder.files["n"] = "N_T a\nN_T b\nA_T c\n";
  // Three teams: 2147483645 is the highest first ID whose last ID fits.
  d.run("GER\nn\n2 1 0 0 0 0 0 0 0 0\n2147483646 and more\n2147483645\n");
  EXPECT_EQ(d.output, banner + tag_prompt + file_prompt + all_count_prompts() + id_prompt + "\n" +
                          words::last_id_too_high() + "\n\n" + id_prompt + closing("GER"));
  EXPECT_EQ(d.req.first_id, 2147483645);

  dialogue_run none;
  none.folder.files["n"] = "";
  none.run("GER\nn\n" + ten_zeros + "2147483647\n");  // no teams: any ID
  EXPECT_EQ(none.req.first_id, 2147483647);
}

TEST(Dialogue, AnswersWithCarriageReturnLineEndsReadLikeLineFeedOnes) {
  dialogue_run lf, crlf;
  lf.folder.files["n.txt"] = crlf.folder.files["n.txt"] = "N_T a\r\nA_T b\r\n";
  const std::string answers = "swe\nmissing\nn.txt\n1\n1\n0\n0\n0\n0\n0\n0\n0\n0\nx\n0\n";
  std::string answers_crlf;
  for (char c : answers) answers_crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  lf.run(answers);
  crlf.run(answers_crlf);
  EXPECT_EQ(crlf.output, lf.output);
  EXPECT_EQ(crlf.source.file_name, "n.txt");
  EXPECT_EQ(crlf.req.counts, lf.req.counts);
}

TEST(Dialogue, InputEndingWhileAnAnswerIsAwaitedStops) {
  struct end_case {
    const char* input;
    const char* diagnostic;
  };
  const end_case cases[] = {
      {"", "standard input ended while waiting for the country tag"},
      {"GE", "standard input ended while waiting for the country tag"},
      {"GER", "standard input ended while waiting for the rest of the country tag's line"},
      {"GER\n", "standard input ended while waiting for the names file's name"},
      {"GER\nmissing\n", "standard input ended while waiting for the names file's name"},
      {"GER\nn", "standard input ended while waiting for the names file's name"},
      {"GER\nn\n", "standard input ended while waiting for a team count"},
      {"GER\nn\n0\n0\n0\n\n  \n", "standard input ended while waiting for a team count"},
      {"GER\nn\nabc", "standard input ended while waiting for the rest of a team count's line"},
      {"GER\nn\n0 0 0 0 0 0 0 0 0 0\n", "standard input ended while waiting for the first ID"},
      {"GER\nn\n0 0 0 0 0 0 0 0 0 0\n#",
       "standard input ended while waiting for the rest of the first ID's line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    dialogue_run d;
    d.folder.files["n"] = "";
    try {
      d.run(c.input);
      ADD_FAILURE() << "no stop";
    } catch (const failure& stop) {
      EXPECT_EQ(std::string(stop.what()), c.diagnostic);
    }
    EXPECT_FALSE(d.generated);
    EXPECT_EQ(d.output.find(words::done()), std::string::npos);
  }
}

// Standard input that hands out one character at a time and checks, at
// every read, that nothing written to the console is held back.
class watching_input : public std::streambuf {
 public:
  watching_input(std::string text, const holding_buffer& console)
      : text_(std::move(text)), console_(console) {}

 protected:
  int_type underflow() override {
    EXPECT_EQ(console_.held(), 0u) << "waiting with text not on the screen, after \""
                                   << console_.shown().substr(console_.shown().size() - 40) << "\"";
    if (next_ == text_.size()) return traits_type::eof();
    setg(&text_[next_], &text_[next_], &text_[next_] + 1);
    ++next_;
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string text_;
  std::size_t next_ = 0;
  const holding_buffer& console_;
};

TEST(Dialogue, EveryPromptIsOnTheScreenBeforeAnAnswerIsRead) {
  holding_buffer console_buffer;
  std::ostream out(&console_buffer);
  // Every kind of prompt and refusal: a short tag, a missing file, a count
  // above the names, a non-number count and first ID, a too-high first ID.
  watching_input input("GE\nGER\nmissing\nn\n3\n1 abc\n1 1 0 0 0 0 0 0 0 0\nx\n2147483647\n5\n",
                       console_buffer);
  std::istream in(&input);
  memory_names_folder folder;
  folder.files["n"] = "N_T one\nA_T two\n";
  const answers asked = run_dialogue(in, out, folder);
  EXPECT_EQ(asked.req.first_id, 5);
  EXPECT_EQ(console_buffer.held(), 0u);
  write_closing_message(out, asked.req.tag);
  EXPECT_EQ(console_buffer.held(), 0u);
  EXPECT_NE(console_buffer.shown().find(words::too_few_names(2)), std::string::npos);
  EXPECT_NE(console_buffer.shown().find(words::last_id_too_high()), std::string::npos);
}

// Output that cannot be written stops the dialogue, with the system's reason
// where it tells one.
TEST(Dialogue, AFailedConsoleWriteIsReportedWithTheSystemsReason) {
  struct refusal_case {
    const char* what;
    std::size_t room;
    int reason;
    bool buffered;
  };
  const refusal_case cases[] = {
      {"unbuffered, the first byte", 0, ENOSPC, false},
      {"unbuffered, within the banner", 200, EPIPE, false},
      {"unbuffered, within the banner, no reason told", 200, 0, false},
      {"unbuffered, at the names file's prompt", banner.size() + tag_prompt.size() + 10, EIO,
       false},
      {"buffered, the first flush", 0, ENOSPC, true},
      {"buffered, at the names file's prompt", banner.size() + tag_prompt.size() + 10, EPIPE, true},
  };
  for (const refusal_case& c : cases) {
    SCOPED_TRACE(c.what);
    refusing_console device(c.room, c.reason, c.buffered);
    std::ostream out(&device);
    std::istringstream in("GER\nn\n" + ten_zeros + "1\n");
    memory_names_folder folder;
    folder.files["n"] = "";
    bool generated = false;
    try {
      run_dialogue(in, out, folder);
      generated = true;
      ADD_FAILURE() << "no stop";
    } catch (const failure& stop) {
      const std::string reason = c.reason != 0 ? std::string(": ") + std::strerror(c.reason) : "";
      EXPECT_EQ(std::string(stop.what()), "cannot write to standard output" + reason);
    }
    EXPECT_FALSE(generated);
  }
}

}  // namespace
}  // namespace teamgen
