// README.txt's PowerShell examples, as PowerShell passes them to teamgen.exe.
// PowerShell cannot run under Wine, so its rules are written down here, from
// Microsoft's documentation, and each example is taken through them: the
// arguments PowerShell makes of the line, the command line that PowerShell
// 5.1 and 7 build from them, and what the program reads back from that.
//
// PowerShell's argument mode (about_Parsing, about_Quoting_Rules,
// about_Special_Characters, about_Arrays):
// - arguments are separated by blanks; a bare word is a string, but these
//   characters in it are PowerShell's own: $ (a variable), @ (splatting, an
//   array or a hash table), ( ) (an expression), { } (a script block), ; (the
//   end of a statement), | (a pipeline), & (a call or a background job),
//   < > (redirection), ` (the escape character), # at a word's start (a
//   comment); and a bare word that begins with "-" and holds "." or ":" is
//   passed to a program in two pieces by some versions;
// - a comma makes an array of the values on either side, and an array
//   passed to a native program is one argument per element: --tag GER,ENG
//   reaches it as --tag GER ENG;
// - a string in single quotes is taken as it stands ('' is one quote); in
//   double quotes $ and ` are expanded.
// Passing them to a native program (about_Parsing, "Passing arguments that
// contain quote characters"; $PSNativeCommandArgumentPassing):
// - Windows PowerShell 5.1 and PowerShell 7.0 to 7.2 ("Legacy"): an argument
//   that holds a blank is put in double quotes, and nothing more is done:
//   quotes inside it are not escaped, and an empty argument is dropped;
// - PowerShell 7.3 and later ("Windows", the default on Windows, which is
//   "Standard" for a program such as teamgen.exe; the exceptions are cmd,
//   batch and script files and msiexec): each argument is quoted so that
//   the C runtime reads it back as it was: an empty one, or one with a blank
//   or a double quote, in double quotes, each quote inside as \", and the
//   backslashes before a quote doubled.
// The program reads its command line with CommandLineToArgvW, whose rules
// are the C runtime's ("Parsing C++ command-line arguments"): blanks (space,
// tab) separate arguments outside double quotes; 2n backslashes before a
// double quote are n backslashes and the quote opens or closes a quoted
// part, 2n+1 backslashes before one are n and a literal quote; "" inside a
// quoted part is a literal quote; other backslashes are themselves.
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/command_line.h"
#include "testing/text.h"

#ifndef TEAMGEN_WINDOWS_README
#error "TEAMGEN_WINDOWS_README (the README.txt the build made) must be defined by the build"
#endif

namespace teamgen {
namespace {

using arguments = std::vector<std::string>;

bool blank(char c) { return c == ' ' || c == '\t'; }

// The arguments PowerShell passes to a native program from `line` (what
// follows the program's path), or nullopt with `why` where the line holds
// what PowerShell reads itself.
std::optional<arguments> powershell_arguments(std::string_view line, std::string& why) {
  arguments passed;
  std::size_t i = 0;
  while (i < line.size()) {
    if (blank(line[i])) {
      ++i;
      continue;
    }
    std::string element;
    std::string bare;  // the word's unquoted characters
    const std::size_t start = i;
    for (; i < line.size() && !blank(line[i]); ++i) {
      const char c = line[i];
      if (c == '\'' || c == '"') {
        for (++i;; ++i) {
          if (i == line.size()) {
            why = "a quote that is not closed";
            return std::nullopt;
          }
          if (line[i] == c) {
            if (c == '\'' && i + 1 < line.size() && line[i + 1] == '\'') {
              element += '\'';
              ++i;
              continue;
            }
            break;
          }
          if (c == '"' && (line[i] == '$' || line[i] == '`')) {
            why = std::string("\"") + line[i] + "\" in double quotes";
            return std::nullopt;
          }
          element += line[i];
        }
      } else if (c == ',') {
        passed.push_back(element);
        element.clear();
      } else if (std::string_view("$@(){};|&<>`").find(c) != std::string_view::npos ||
                 (c == '#' && i == start)) {
        why = std::string("\"") + c + "\" unquoted";
        return std::nullopt;
      } else {
        element += c;
        bare += c;
      }
    }
    if (line[start] == '-' && bare.find_first_of(".:") != std::string::npos) {
      why = "a word that begins with - and holds . or :";
      return std::nullopt;
    }
    passed.push_back(element);
  }
  return passed;
}

// The command line (after the program's name) that Windows PowerShell 5.1
// and PowerShell 7.0 to 7.2 build.
std::string legacy_command_line(const arguments& passed) {
  std::string line;
  for (const std::string& argument : passed) {
    if (argument.empty()) continue;
    if (!line.empty()) line += ' ';
    const bool quoted = argument.find_first_of(" \t") != std::string::npos;
    line += quoted ? '"' + argument + '"' : argument;
  }
  return line;
}

// The command line that PowerShell 7.3 and later build.
std::string standard_command_line(const arguments& passed) {
  std::string line;
  for (const std::string& argument : passed) {
    if (!line.empty()) line += ' ';
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) {
      line += argument;
      continue;
    }
    line += '"';
    std::size_t backslashes = 0;
    for (const char c : argument) {
      if (c == '\\') {
        ++backslashes;
        line += c;
        continue;
      }
      if (c == '"') line.append(backslashes + 1, '\\');
      backslashes = 0;
      line += c;
    }
    line.append(backslashes, '\\');
    line += '"';
  }
  return line;
}

// The arguments the program reads from `line` (after its name).
arguments windows_arguments(std::string_view line) {
  arguments read;
  std::size_t i = 0;
  for (;;) {
    while (i < line.size() && blank(line[i])) ++i;
    if (i == line.size()) return read;
    std::string argument;
    bool quoted = false;
    while (i < line.size() && (quoted || !blank(line[i]))) {
      if (line[i] == '\\') {
        std::size_t end = i;
        while (end < line.size() && line[end] == '\\') ++end;
        const std::size_t count = end - i;
        if (end < line.size() && line[end] == '"') {
          argument.append(count / 2, '\\');
          if (count % 2 == 1) {
            argument += '"';
            ++end;
          }
        } else {
          argument.append(count, '\\');
        }
        i = end;
      } else if (line[i] == '"') {
        if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
          argument += '"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        argument += line[i++];
      }
    }
    read.push_back(argument);
  }
}

TEST(PowerShell, TheCommandLineIsReadAsMicrosoftsTableShowsIt) {
  struct read_case {
    const char* line;
    arguments read;
  };
  const read_case cases[] = {
      {R"("a b c" d e)", {"a b c", "d", "e"}},
      {R"("ab\"c" "\\" d)", {"ab\"c", "\\", "d"}},
      {R"(a\\\b d"e f"g h)", {"a\\\\\\b", "de fg", "h"}},
      {R"(a\\\"b c d)", {"a\\\"b", "c", "d"}},
      {R"(a\\\\"b c" d e)", {"a\\\\b c", "d", "e"}},
      {R"(a"b"" c d)", {"ab\" c d"}},
  };
  for (const read_case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(windows_arguments(c.line), c.read);
  }
  // What PowerShell 7.3 builds is read back as it was, whatever it holds.
  const arguments awkward = {"", "a b", "say \"hi\"", "C:\\my mods\\", "x\\\"y", "plain"};
  EXPECT_EQ(windows_arguments(standard_command_line(awkward)), awkward);
}

TEST(PowerShell, ListsAreSplitAtTheirCommasAndItsOwnCharactersMustBeQuoted) {
  struct word_case {
    const char* line;
    std::optional<arguments> passed;
  };
  const word_case cases[] = {
      {"--tag GER,ENG,FRA", arguments{"--tag", "GER", "ENG", "FRA"}},
      {"--teams N_T=2,L_T=1", arguments{"--teams", "N_T=2", "L_T=1"}},
      {"--tag 'GER,ENG'", arguments{"--tag", "GER,ENG"}},
      {"--names 'Rosa''s names.txt'", arguments{"--names", "Rosa's names.txt"}},
      {"--names names_{TAG}.txt", std::nullopt},
      {"--names $file", std::nullopt},
      {"--names=names.txt", std::nullopt},
  };
  for (const word_case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string why;
    EXPECT_EQ(powershell_arguments(c.line, why), c.passed) << why;
  }
}

TEST(PowerShell, ReadmesExamplesReachTheProgramAsTheirAnswers) {
  // What each example means: the arguments as the cmd examples give them.
  struct example {
    std::string line;  // after ".\teamgen.exe "
    arguments meant;
    std::string tag, names, teams, first_id;
    bool quiet;
  };
  const example examples[] = {
      {"--tag GER --names names.txt --teams 'N_T=2,L_T=1' --first-id 100",
       {"--tag", "GER", "--names", "names.txt", "--teams", "N_T=2,L_T=1", "--first-id", "100"},
       "GER",
       "names.txt",
       "N_T=2,L_T=1",
       "100",
       false},
      {"--tag 'GER,ENG,FRA' --names 'names_{TAG}.txt' --teams 'N_T=5,L_D=3' --first-id 1000 "
       "--quiet",
       {"--tag", "GER,ENG,FRA", "--names", "names_{TAG}.txt", "--teams", "N_T=5,L_D=3",
        "--first-id", "1000", "--quiet"},
       "GER,ENG,FRA",
       "names_{TAG}.txt",
       "N_T=5,L_D=3",
       "1000",
       true},
  };
  const std::string readme = file_bytes(TEAMGEN_WINDOWS_README);
  ASSERT_FALSE(readme.empty()) << TEAMGEN_WINDOWS_README;
  const std::string_view start = "    .\\teamgen.exe ";
  std::vector<std::string> lines;
  for (const std::string& line : split(readme, "\r\n")) {
    if (line.starts_with(start)) lines.push_back(line.substr(start.size()));
  }
  ASSERT_EQ(lines.size(), std::size(examples)) << "an example of README.txt not taken here";
  for (std::size_t e = 0; e < lines.size(); ++e) {
    const example& x = examples[e];
    SCOPED_TRACE(lines[e]);
    EXPECT_EQ(lines[e], x.line);
    std::string why;
    const std::optional<arguments> passed = powershell_arguments(lines[e], why);
    ASSERT_TRUE(passed) << why;
    EXPECT_EQ(*passed, x.meant);
    EXPECT_EQ(windows_arguments(legacy_command_line(*passed)), x.meant) << "PowerShell 5.1";
    EXPECT_EQ(windows_arguments(standard_command_line(*passed)), x.meant) << "PowerShell 7";
    const std::vector<std::string_view> read(x.meant.begin(), x.meant.end());
    const command_line command = parse_command_line(read, true);
    EXPECT_EQ(command.action, command_action::run_answers) << command.error;
    EXPECT_EQ(command.tag, x.tag);
    EXPECT_EQ(command.names, x.names);
    EXPECT_EQ(command.teams, x.teams);
    EXPECT_EQ(command.first_id, x.first_id);
    EXPECT_EQ(command.quiet, x.quiet);
  }
}

}  // namespace
}  // namespace teamgen
