// End-to-end tests of --check on team files that the program wrote and that
// were then damaged as editors, spreadsheets and shells damage them, and of
// --check's files: standard input, pipes, the current folder, wildcards.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "launch_teamgen.h"
#include "testing/text.h"

namespace teamgen_e2e {
namespace {

// Runs the program on small team files and compares both output streams and the exit status with
// text written out here. The files start as ones the program itself generated with a fixed seed;
// the helpers below change copies of those bytes, and each table case writes its files into a
// scratch folder of its own before the run. Two tables hold most cases, and the tests after them
// need a set-up of their own, such as links, modes, a FIFO or a reader that stops early. The
// expected statuses are 0 without faults, 1 with faults, and 2 once something could not be read,
// whether or not faults were found too.
const std::string names_text =
    "N_T Harwick Yards\r\nN_T Ostmere Works\r\nL_T Greyholt Arsenal\r\nA_T Fenwick Field\r\n";

// The team file the program writes for `tag` with three teams, IDs from
// `first_id` on.
std::string generated(const std::string& tag, const std::string& first_id) {
  scratch_folder folder;
  folder.write("names.txt", names_text);
  const run_result r = run_teamgen(
      folder, {.arguments = {"--seed", "7", "--tag", tag, "--names", "names.txt", "--teams",
                             "N_T=2,L_T=1", "--first-id", first_id, "--quiet"}});
  // An EXPECT, because gtest's ASSERT macros return without a value and so do not compile in a
  // function that returns a string. After a failed run the function goes on to the read, with the
  // program's own message already in the report.
  EXPECT_EQ(r.exit_status, 0) << r.err;
  return folder.read("teams_" + tag + ".csv");
}

const std::string& ger() {
  static const std::string file = generated("GER", "100");
  return file;
}

// The file's lines (without their CR LF) and fields, changed by `change`.
std::string with_fields(const std::string& file,
                        const std::function<void(std::vector<std::vector<std::string>>&)>& change) {
  std::vector<std::string> lines = teamgen::split(file, "\r\n");
  // This relies on `file` ending in CR LF, which leaves an empty piece at the end. Given a file
  // without that ending, it would drop a real line.
  lines.pop_back();  // after the last CR LF
  std::vector<std::vector<std::string>> fields;
  for (const std::string& line : lines) fields.push_back(teamgen::split(line, ";"));
  change(fields);
  std::string changed;
  for (const std::vector<std::string>& line : fields) {
    // The separator goes before every field but the first, so empty fields survive, trailing ones
    // too: "a", "", "" becomes "a;;". Lines that `change` leaves alone therefore come back byte
    // for byte.
    for (std::size_t f = 0; f < line.size(); ++f) changed += (f == 0 ? "" : ";") + line[f];
    changed += "\r\n";
  }
  return changed;
}

// Holds for ASCII only, where each byte becomes one 16-bit unit whose other byte is zero: "G"
// gives 47 00 in little-endian order and 00 47 in big-endian. No byte-order mark is added; a case
// that wants one puts it in front.
std::string utf16(const std::string& ascii, bool big_endian) {
  std::string wide;
  for (char c : ascii) {
    if (big_endian) wide += '\0';
    wide += c;
    if (!big_endian) wide += '\0';
  }
  return wide;
}

// `text` with every `from` replaced by `to`.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
  // The search resumes after the text just put in. That matters when `to` contains `from`: in
  // turning CR LF into CR CR LF, a search from the same place would find the new CR LF again and
  // never end. With "a\r\nb" the match is at 1, and the next search starts at 4, on the "b".
  // `from` must not be empty, since an empty one matches everywhere and the loop would not stop.
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The quotes are put round the fields before the line is joined, header included, so the
// semicolons stay outside them. With `empty_fields_too` false, an empty field stays as nothing
// between two semicolons. Quotes inside a field are not doubled, so this suits only fields that
// hold none.
std::string in_quotes(const std::string& file, bool empty_fields_too) {
  return with_fields(file, [&](std::vector<std::vector<std::string>>& lines) {
    for (auto& line : lines) {
      for (std::string& field : line) {
        if (field.empty() && !empty_fields_too) continue;
        // Built by appending: GCC 12 at -O3 misreads "\"" + a string as an overlapping copy.
        field.insert(field.begin(), '"');
        field += '"';
      }
    }
  });
}

// There is no member for the error stream because the loop expects it empty in each of these
// cases: faults belong on standard output. The order of `arguments` counts, since a repeated ID is
// reported at its later place and points back to the earlier one.
struct check_case {
  std::string what;
  std::vector<std::pair<std::string, std::string>> files;  // name, bytes
  std::vector<std::string> arguments;                      // after --check
  std::string out;                                         // the faults and the summary
  int exit_status;
};

// Damage that touches the whole file must give one fault, not one for each row. The row count in
// the summary tells whether the rows were still judged: 3 for quotes or wrong line ends, but 0 for
// UTF-16 or commas, where they were not.
TEST(Check, EachDamageOfAGeneratedFileIsNamedOnce) {
  // The IDs 200 to 202 share nothing with those of ger(), so joining the two files leaves the
  // second header as the only fault.
  const std::string eng = generated("ENG", "200");
  // The split removes the CR LF, so it is put back here. Without it header.size() would be two
  // bytes short, and `rows` would begin with a stray line end instead of the first team's ID.
  const std::string header = teamgen::split(ger(), "\r\n")[0] + "\r\n";
  const std::string rows = ger().substr(header.size());
  const std::string quotes =
      ":1: the fields are in double quotes, as a spreadsheet saves them: save without quotes\n";
  // The name on line `n` + 1 of ger().
  const auto name_on = [](std::size_t n) {
    return teamgen::split(teamgen::split(ger(), "\r\n")[n], ";")[1];
  };
  const check_case cases[] = {
      {"the clean file",
       {{"teams_GER.csv", ger()}},
       {"teams_GER.csv"},
       "0 faults in 3 rows of 1 file\n",
       0},
      {"a byte-order mark",
       {{"teams_GER.csv", "\xEF\xBB\xBF" + ger()}},
       {"teams_GER.csv"},
       "teams_GER.csv:1: the file begins with a byte-order mark: save it as UTF-8 without one\n"
       "1 fault in 3 rows of 1 file\n",
       1},
      {"UTF-16 with its byte-order mark",
       {{"teams_GER.csv", "\xFF\xFE" + utf16(ger(), false)}},
       {"teams_GER.csv"},
       "teams_GER.csv:1: the file is UTF-16 text: save it as UTF-8 or ANSI\n"
       "1 fault in 0 rows of 1 file\n",
       1},
      {"UTF-16 without one",
       {{"teams_GER.csv", utf16(ger(), false)}},
       {"teams_GER.csv"},
       "teams_GER.csv:1: the file is UTF-16 text: save it as UTF-8 or ANSI\n"
       "1 fault in 0 rows of 1 file\n",
       1},
      {"big-endian UTF-16 without one",
       {{"teams_GER.csv", utf16(ger(), true)}},
       {"teams_GER.csv"},
       "teams_GER.csv:1: the file is UTF-16 text: save it as UTF-8 or ANSI\n"
       "1 fault in 0 rows of 1 file\n",
       1},
      {"every field in quotes",
       {{"teams_GER.csv", in_quotes(ger(), true)}},
       {"teams_GER.csv"},
       "teams_GER.csv" + quotes + "1 fault in 3 rows of 1 file\n",
       1},
      {"every field but the empty ones in quotes",
       {{"teams_GER.csv", in_quotes(ger(), false)}},
       {"teams_GER.csv"},
       "teams_GER.csv" + quotes + "1 fault in 3 rows of 1 file\n",
       1},
      {"two files joined",
       {{"teams_GER.csv", ger() + eng}},
       {"teams_GER.csv"},
       "teams_GER.csv:5: a second header (two files joined?)\n1 fault in 6 rows of 1 file\n",
       1},
      {"one file joined to itself",
       {{"teams_GER.csv", ger() + ger()}},
       {"teams_GER.csv"},
       "teams_GER.csv:5: a second header (two files joined?)\n"
       "teams_GER.csv:6: ID 100 is also the ID of teams_GER.csv:2\n"
       "teams_GER.csv:7: ID 101 is also the ID of teams_GER.csv:3\n"
       "teams_GER.csv:8: ID 102 is also the ID of teams_GER.csv:4\n"
       "4 faults in 6 rows of 1 file\n",
       1},
      {"the header deleted",
       {{"teams_GER.csv", rows}},
       {"teams_GER.csv"},
       "teams_GER.csv:1: the header is missing: this line is a team's row\n"
       "1 fault in 3 rows of 1 file\n",
       1},
      {"one file given twice, and by another name",
       {{"teams_GER.csv", ger()}},
       {"teams_GER.csv", "teams_GER.csv", "./teams_GER.csv"},
       "0 faults in 3 rows of 1 file\n",
       0},
      {"LF line ends: one fault, the rows judged all the same",
       {{"teams_GER.csv",
         replaced(with_fields(ger(), [](auto& lines) { lines[2][1] = ""; }), "\r\n", "\n")}},
       {"teams_GER.csv"},
       "teams_GER.csv:1: the lines end in LF alone, where a team file's end in CR LF: save it "
       "with Windows line ends (CR LF)\n"
       "teams_GER.csv:3: the name is empty\n"
       "2 faults in 3 rows of 1 file\n",
       1},
      {"CR CR LF line ends",
       {{"teams_GER.csv", replaced(ger(), "\r\n", "\r\r\n")}},
       {"teams_GER.csv"},
       "teams_GER.csv:1: the lines end in CR CR LF (line ends converted twice), where a team "
       "file's end in CR LF: save it with Windows line ends (CR LF)\n"
       "1 fault in 3 rows of 1 file\n",
       1},
      {"saved with commas: one fault, the rows not judged",
       {{"teams_GER.csv", replaced(ger(), ";", ",")}},
       {"teams_GER.csv"},
       "teams_GER.csv:1: the fields are separated by commas, as a spreadsheet saves them in some "
       "languages: save it with \";\" between the fields\n"
       "1 fault in 0 rows of 1 file\n",
       1},
      {"control characters in names",
       {{"teams_GER.csv", with_fields(ger(),
                                      [](auto& lines) {
                                        // Built with a count, because appending the literal "\0"
                                        // would add nothing: as a C string it ends at its first
                                        // zero byte.
                                        lines[1][1] += std::string(1, '\0');
                                        lines[2][1] += "\x1b[7m";
                                        // This CR stands before a semicolon, not before the LF, so
                                        // it is part of the name and the line's own CR LF stays
                                        // whole.
                                        lines[3][1] += "\r";
                                      })}},
       {"teams_GER.csv"},
       "teams_GER.csv:2: the name \"" + name_on(1) +
           "\\0\" holds a control character (\\0)\n"
           "teams_GER.csv:3: the name \"" +
           name_on(2) +
           "\\x1b[7m\" holds a control character (\\x1b)\n"
           "teams_GER.csv:4: the name \"" +
           name_on(3) +
           "\\r\" holds a control character (\\r)\n"
           "3 faults in 3 rows of 1 file\n",
       1},
      {"an ID of another file, and a row repeated with other faults after it",
       {{"teams_ENG.csv", eng},
        {"teams_GER.csv", with_fields(ger(),
                                      [](auto& lines) {
                                        lines[2][0] = "201";
                                        lines.push_back(lines[3]);
                                        // Gives the repeated row a second fault, to show that a
                                        // row is still judged after its ID was found to be taken.
                                        lines.back()[1] = "";
                                      })}},
       {"teams_ENG.csv", "teams_GER.csv"},
       "teams_GER.csv:3: ID 201 is also the ID of teams_ENG.csv:3\n"
       "teams_GER.csv:5: ID 102 is also the ID of teams_GER.csv:4\n"
       "teams_GER.csv:5: the name is empty\n"
       "3 faults in 7 rows of 2 files\n",
       1},
      {"a blank in the header's tag",
       {{"teams_ GE.csv", with_fields(ger(), [](auto& lines) { lines[0][0] = " GE"; })}},
       {"teams_ GE.csv"},
       "teams_ GE.csv:1: the header's tag \" GE\" holds a blank\n1 fault in 3 rows of 1 file\n",
       1},
      {"a no-break space in the header's tag",
       {{"old.csv", with_fields(ger(), [](auto& lines) { lines[0][0] = "G\xC2\xA0"; })}},
       {"old.csv"},
       "old.csv:1: the header's tag \"G\xC2\xA0\" holds a blank\n1 fault in 3 rows of 1 file\n",
       1},
      {"a name deleted",
       {{"teams_GER.csv", with_fields(ger(), [](auto& lines) { lines[2][1] = ""; })}},
       {"teams_GER.csv"},
       "teams_GER.csv:3: the name is empty\n1 fault in 3 rows of 1 file\n",
       1},
      {"control characters and a backslash",
       {{"teams_GER.csv", with_fields(ger(),
                                      [](auto& lines) {
                                        // A terminal that obeyed this escape sequence would show
                                        // the ID as a coloured 100. The expected text has the
                                        // escape byte spelled out as \x1b instead.
                                        lines[1][0] = "1\x1b[31m00";
                                        // The length is given because the literal holds a zero
                                        // byte; without it the string would stop after the "4" and
                                        // be a plain number.
                                        lines[2][3] = std::string("4\0\t", 3);
                                        // Index 38 is field 39 in the message, which counts from
                                        // 1. The backslash has to come out doubled, so that one in
                                        // the file cannot be mistaken for the start of an escape
                                        // such as \r.
                                        lines[3][38] = "a\\b\r";
                                        // Three kinds of byte follow the expected "x": a lone 9B,
                                        // which is not valid UTF-8, then C2 9B, the UTF-8 form of
                                        // a control character, then DEL. Each byte must be shown
                                        // as its own escape.
                                        lines[3][39] = "x\x9b\xC2\x9b\x7f";
                                      })}},
       {"teams_GER.csv"},
       "teams_GER.csv:2: ID \"1\\x1b[31m00\" is not a number\n"
       "teams_GER.csv:3: skill \"4\\0\\t\" is not a number\n"
       "teams_GER.csv:4: field 39 is \"a\\\\b\\r\", where a row has it empty\n"
       "teams_GER.csv:4: field 40 is \"x\\x9b\\xc2\\x9b\\x7f\", where a row has \"x\"\n"
       "4 faults in 3 rows of 1 file\n",
       1},
  };
  for (const check_case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case keeps the files of one case out of the next, although many use
    // the same name.
    scratch_folder folder;
    for (const auto& [name, bytes] : c.files) folder.write(name, bytes);
    std::vector<std::string> arguments = {"--check"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const run_result r = run_teamgen(folder, {.arguments = arguments});
    EXPECT_EQ(r.out, console_text(c.out));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_status, c.exit_status);
  }
}

// Standard input as a pipe, as `cat FILE | teamgen --check -` gives it.
run_options piped(std::vector<std::string> arguments, std::string input) {
  // Whether the input is a pipe changes the expected text: for a repeated ID the pipe cases want
  // "an earlier row", where input from a file wants the line, such as "(standard input):2".
  return {.input = std::move(input),
          .arguments = std::move(arguments),
          .while_running = [] { return true; },
          .held_input = ""};
}

TEST(Check, TheFilesItIsGiven) {
  const std::string ger_faulty = with_fields(ger(), [](auto& lines) { lines[2][1] = ""; });
  // Holds whole run options instead of just the arguments, so that a case can also set standard
  // input. `--check` is therefore written out in each case, and the error stream has its own
  // expected text.
  struct files_case {
    std::string what;
    std::vector<std::pair<std::string, std::string>> files;  // name, bytes
    run_options options;
    std::string out;
    std::string err;
    int exit_status;
    // Set for /dev/stdin and for a file name with an escape character, which Windows does not
    // allow. It comes last and has a default, so the other cases can leave it out.
    bool posix_only = false;
  };
  const files_case cases[] = {
      {"a file that cannot be read, among others",
       {{"teams_GER.csv", ger()}},
       {.arguments = {"--check", "teams_GER.csv", "nope.csv"}},
       "0 faults in 3 rows of 1 file; 1 file could not be read\n",
       "teamgen: cannot open team file \"nope.csv\": No such file or directory\n",
       2},
      {"two that cannot be read",
       {},
       {.arguments = {"--check", "nope.csv", "sub/nope.csv"}},
       "0 faults in 0 rows of 0 files; 2 files could not be read\n",
       "teamgen: cannot open team file \"nope.csv\": No such file or directory\n"
       "teamgen: cannot open team file \"sub/nope.csv\": No such file or directory\n",
       2},
      {"standard input from a file",
       {},
       {.input = ger_faulty, .arguments = {"--check", "-"}},
       "(standard input):3: the name is empty\n1 fault in 3 rows of 1 file\n",
       "",
       1},
      {"standard input from a file joined to itself: its rows are named",
       {},
       {.input = ger() + ger(), .arguments = {"--check", "-"}},
       "(standard input):5: a second header (two files joined?)\n"
       "(standard input):6: ID 100 is also the ID of (standard input):2\n"
       "(standard input):7: ID 101 is also the ID of (standard input):3\n"
       "(standard input):8: ID 102 is also the ID of (standard input):4\n"
       "4 faults in 6 rows of 1 file\n",
       "",
       1},
      {"standard input from a file, after a file that has its IDs",
       {{"teams_GER.csv", ger()}},
       {.input = generated("ENG", "101"), .arguments = {"--check", "teams_GER.csv", "-"}},
       "(standard input):2: ID 101 is also the ID of teams_GER.csv:3\n"
       "(standard input):3: ID 102 is also the ID of teams_GER.csv:4\n"
       "2 faults in 6 rows of 2 files\n",
       "",
       1},
      {"standard input from a pipe, a file joined to itself",
       {},
       piped({"--check", "-"}, ger() + ger()),
       "(standard input):5: a second header (two files joined?)\n"
       "(standard input):6: ID 100 is also the ID of an earlier row\n"
       "(standard input):7: ID 101 is also the ID of an earlier row\n"
       "(standard input):8: ID 102 is also the ID of an earlier row\n"
       "4 faults in 6 rows of 1 file\n",
       "",
       1},
      {"a pipe, then a file that repeats its IDs",
       {{"teams_GER.csv", ger()}},
       piped({"--check", "-", "teams_GER.csv"}, ger()),
       "teams_GER.csv:2: ID 100 is also the ID of an earlier row\n"
       "teams_GER.csv:3: ID 101 is also the ID of an earlier row\n"
       "teams_GER.csv:4: ID 102 is also the ID of an earlier row\n"
       "3 faults in 6 rows of 2 files\n",
       "",
       1},
      {"/dev/stdin, a pipe",
       {},
       piped({"--check", "/dev/stdin"}, ger_faulty),
       "/dev/stdin:3: the name is empty\n1 fault in 3 rows of 1 file\n",
       "",
       1,
       true},
      {"a file's name with an escape, shown escaped in its faults and in a diagnostic",
       {{"teams_\x1B[7m.csv", ger_faulty}},
       {.arguments = {"--check", "teams_\x1B[7m.csv", "nope\x1B.csv"}},
       "teams_\\x1B[7m.csv:3: the name is empty\n1 fault in 3 rows of 1 file; 1 file could not be "
       "read\n",
       "teamgen: cannot open team file \"nope\\x1B.csv\": No such file or directory\n",
       2,
       true},
      {"-- before a file whose name begins with -",
       {{"-teams.csv", ger()}},
       {.arguments = {"--check", "--", "-teams.csv"}},
       "0 faults in 3 rows of 1 file\n",
       "",
       0},
      {"no file: the folder's team files in name order",
       {{"teams_GER.csv", ger_faulty},
        {"teams_ENG.csv", with_fields(generated("ENG", "1"), [](auto& l) { l[3][1] = ""; })},
        {"teams.csv", "x"},
        {"names.txt", names_text}},
       {.arguments = {"--check"}},
       "teams_ENG.csv:4: the name is empty\nteams_GER.csv:3: the name is empty\n"
       "2 faults in 6 rows of 2 files\n",
       "",
       1},
      {"only the first -- ends the options: a later one is a file's name",
       {{"--", ger()}},
       {.arguments = {"--check", "--", "--"}},
       "0 faults in 3 rows of 1 file\n",
       "",
       0},
      {"-- alone: the same",
       {{"teams_GER.csv", ger()}},
       {.arguments = {"--check", "--"}},
       "0 faults in 3 rows of 1 file\n",
       "",
       0},
      {"a pattern that matches nothing, as a shell passes it on",
       {{"teams_GER.csv", ger()}},
       {.arguments = {"--check", "teams_X*.csv", "teams_GER.csv"}},
       "0 faults in 3 rows of 1 file; 1 file could not be read\n",
       "teamgen: no file matches \"teams_X*.csv\"\n",
       2},
      {"a pattern in quotes, which the shell left alone",
       {{"teams_GER.csv", ger()}, {"teams_ENG.csv", generated("ENG", "1")}},
       {.arguments = {"--check", "teams_*.csv"}},
       "0 faults in 6 rows of 2 files\n",
       "",
       0},
      {"a folder",
       {{"sub/teams_GER.csv", ger()}},
       {.arguments = {"--check", "sub"}},
       "0 faults in 0 rows of 0 files; 1 file could not be read\n",
       std::string("teamgen: cannot open team file \"sub\": it is a folder: name its team files, "
                   "e.g. sub") +
           (testing_windows_program() ? "\\" : "/") + "teams_*.csv\n",
       2},
      {"no file in a folder without team files",
       {{"names.txt", names_text}},
       {.arguments = {"--check"}},
       "",
       "teamgen: --check: no teams_*.csv in this folder\n",
       2},
  };
  for (const files_case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.posix_only && testing_windows_program()) continue;
    scratch_folder folder;
    for (const auto& [name, bytes] : c.files) {
      // A name may contain a folder, as "sub/teams_GER.csv" does, and that folder must exist
      // before the write. For a plain name the parent is the scratch folder itself, and the call
      // changes nothing.
      std::filesystem::create_directories((folder.path() / name).parent_path());
      folder.write(name, bytes);
    }
    const run_result r = run_teamgen(folder, c.options);
    EXPECT_EQ(r.out, console_text(c.out));
    // Only cases that expect a missing file take this branch, and only the start of the first
    // message is compared there. Other diagnostics must match in full on Windows too.
    if (testing_windows_program() && c.err.find("No such file") != std::string::npos) {
      // Windows words the missing file its own way.
      EXPECT_TRUE(r.err.starts_with("teamgen: cannot open team file \"")) << r.err;
    } else {
      EXPECT_EQ(r.err, console_text(c.err));
    }
    EXPECT_EQ(r.exit_status, c.exit_status);
  }
}

TEST(Check, AReaderThatLeavesEndsItQuietly) {
  // Enough faults to fill a pipe many times.
  const std::string file = with_fields(ger(), [](auto& lines) {
    // A copy, not a reference: the push_back calls below may move the vector's elements, which
    // would leave a reference dangling.
    std::vector<std::string> row = lines[1];
    row[3] = std::to_string(1);  // a skill no team has
    // The IDs run from 1000 to 20999, clear of 100 to 102 and of each other, so the skill is the
    // only thing wrong with each added row. At 38 bytes or more a message, that is at least
    // 760,000 bytes, against the 64 KiB a Linux pipe holds by default.
    for (int i = 0; i < 20000; ++i) {
      row[0] = std::to_string(1000 + i);
      lines.push_back(row);
    }
  });
  scratch_folder folder;
  folder.write("teams_GER.csv", file);
  const std::string first = "teams_GER.csv:5: skill 1 is not one of";
  const run_result r = run_teamgen(folder, {.arguments = {"--check", "teams_GER.csv"},
                                            .pipe = stdout_pipe::read,
                                            .stdout_read_limit = first.size()});
  EXPECT_EQ(r.out, first);
  EXPECT_EQ(r.err, "");
  // By default a write to a pipe without a reader kills the process with SIGPIPE. Zero here means
  // that the program ended by its own exit.
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exit_status, 1);  // faults were found
}

// cmd and PowerShell hand a program its wildcards unexpanded.
TEST(Check, WindowsExpandsTheWildcardsItself) {
  if (!testing_windows_program()) GTEST_SKIP() << "a POSIX shell expands them";
  scratch_folder folder;
  folder.write("teams_GER.csv", ger());
  folder.write("teams_ENG.csv", generated("ENG", "1"));
  folder.write("names.txt", names_text);
  // A folder whose name fits the pattern. It must be neither read nor counted as a file that could
  // not be read.
  std::filesystem::create_directory(folder.path() / "teams_dir.csv");
  // Two levels down, because the last pattern has wildcards in its folder parts as well as in the
  // file name.
  std::filesystem::create_directories(folder.path() / "mods" / "east");
  folder.write("mods/east/teams_RUS.csv", generated("RUS", "500"));
  // teams_GER.csv, matched twice, is read once.
  const run_result r = run_teamgen(folder, {.arguments = {"--check", "TEAMS_*.csv", "nothing*.csv",
                                                          "teams_G?R.csv", "m*\\*\\teams_*.csv"}});
  // Three files of three rows each: GER, ENG and RUS. The first pattern is in capitals, so the
  // match has to ignore case; the one failure is the pattern that matches nothing.
  EXPECT_EQ(r.out, console_text("0 faults in 9 rows of 3 files; 1 file could not be read\n"));
  EXPECT_EQ(r.err, console_text("teamgen: no file matches \"nothing*.csv\"\n"));
  EXPECT_EQ(r.exit_status, 2);
  // Windows' device names are no team files.
  for (const char* device : {"CON", "con.txt", "NUL", "com1", "LPT1.csv", "sub\\Aux"}) {
    SCOPED_TRACE(device);
    const run_result d = run_teamgen(folder, {.arguments = {"--check", device}});
    EXPECT_EQ(d.err, console_text("teamgen: cannot read team file \"" + std::string(device) +
                                  "\": not a regular file\n"));
    EXPECT_EQ(d.exit_status, 2);
  }
}

// A folder that is there but cannot be listed, here a link that leads
// round in a loop, is said as such where a pattern names it, never taken for
// one without a match; on Windows too, whose program expands the pattern
// itself.
TEST(Check, SaysAFolderOfAPatternThatCannotBeListed) {
  scratch_folder folder;
  folder.write("teams_GER.csv", ger());
  // The relative target is looked up from the link's own folder, so the link points to itself and
  // following it fails.
  std::filesystem::create_directory_symlink("loop", folder.path() / "loop");
  const run_result r =
      run_teamgen(folder, {.arguments = {"--check", "loop/*.csv", "teams_GER.csv"}});
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_EQ(r.out, console_text("0 faults in 3 rows of 1 file; 1 file could not be read\n"));
  // The system's reason stands between the two parts checked here. Its wording differs between
  // systems, so it is left out of the comparison.
  EXPECT_TRUE(r.err.starts_with("teamgen: cannot list the files of the folder \"loop/\": "))
      << r.err;
  EXPECT_TRUE(r.err.ends_with(console_text(", where \"loop/*.csv\" is looked for\n"))) << r.err;
}

// A folder whose files the user may not list (mode 0311) is said as such,
// never taken for one without team files or without a match. Run as
// `nobody` where the test runs as root, whom no mode keeps from reading.
TEST(Check, SaysAFolderWhoseFilesCannotBeListed) {
  scratch_folder folder;
  folder.write("teams_GER.csv", ger());
  std::filesystem::create_directory(folder.path() / "sub");
  folder.write("sub/teams_GER.csv", ger());
  const std::string here = folder.path().string();
  struct unlisted_case {
    std::string folder;  // made 0311
    std::vector<std::string> arguments;
    std::string out;
    std::string err;
  };
  const std::vector<unlisted_case> cases = {
      {".",
       {"--check"},
       "",
       "teamgen: --check: cannot list the files of the folder \"" + here +
           "\": Permission denied\n"},
      {"sub",
       {"--check", "sub/*.csv", "teams_GER.csv"},
       "0 faults in 3 rows of 1 file; 1 file could not be read\n",
       "teamgen: cannot list the files of the folder \"sub/\": Permission denied, where "
       "\"sub/*.csv\" is looked for\n"},
  };
  for (const unlisted_case& c : cases) {
    // The remainder keeps the index in range: with `--check` alone, 1 % 1 picks element 0, and
    // with three arguments 1 % 3 picks the pattern.
    SCOPED_TRACE(c.arguments[1 % c.arguments.size()]);
    const std::filesystem::path made = folder.path() / c.folder;
    // Opened first, so that another user can enter the scratch folder and reach "sub" in it. The
    // order matters: in the first case `made` is this same folder, and setting 0755 second would
    // undo the 0311.
    ASSERT_EQ(::chmod(here.c_str(), 0755), 0);
    // 0311 leaves out the read bit for everyone but keeps the search bit, so a file can be opened
    // by its name while the folder cannot be listed. The owner's 3 applies when the test runs as
    // an ordinary user, the last 1 when it runs as `nobody`.
    ASSERT_EQ(::chmod(made.c_str(), 0311), 0);
    run_options options{.arguments = c.arguments, .this_build = true};
    if (::geteuid() == 0) options.as_user = 65534;
    const run_result r = run_teamgen(folder, options);
    // The owner's rights are given back straight after the run, ahead of the checks, so that the
    // folders can be listed again whatever the results are.
    ASSERT_EQ(::chmod(made.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(here.c_str(), 0700), 0);
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

// A device or a FIFO that a folder's listing finds under a team file's name
// is refused as no regular file, never read (a link to /dev/zero would be
// read forever, a FIFO with no writer waited on); one named to --check, as a
// pipe may be, is read as it is. Linux files, for the Linux program.
TEST(Check, ADeviceOrAFifoItFindsInTheFolderIsNotRead) {
  if (testing_windows_program()) GTEST_SKIP() << "devices and FIFOs are Linux files";
  scratch_folder folder;
  folder.write("teams_GER.csv", ger());
  std::filesystem::create_symlink("/dev/zero", folder.path() / "teams_DEV.csv");
  ASSERT_EQ(::mkfifo((folder.path() / "teams_FIF.csv").c_str(), 0600), 0);
  // Both argument lists make the program list the folder itself: the first names no file, and the
  // second passes a pattern that no shell has expanded.
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--check"}, {"--check", "teams_*.csv"}}) {
    SCOPED_TRACE(arguments.back());
    // The time limit turns a program that reads the endless device or waits on the FIFO into a
    // failed test instead of one that hangs.
    const run_result r =
        run_teamgen(folder, {.arguments = arguments, .time_limit = std::chrono::seconds(20)});
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.out, "0 faults in 3 rows of 1 file; 2 files could not be read\n");
    EXPECT_EQ(r.err,
              "teamgen: cannot read team file \"teams_DEV.csv\": not a regular file\n"
              "teamgen: cannot read team file \"teams_FIF.csv\": not a regular file\n");
  }
}

}  // namespace
}  // namespace teamgen_e2e
