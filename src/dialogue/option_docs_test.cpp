// The help text, the manual page and the Windows README.txt against the one
// declaration of the options and exit statuses (option_table(),
// exit_status_table()): each must list every option and every status, and
// the parser must take every option the table declares.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/command_line.h"
#include "testing/text.h"

#ifndef TEAMGEN_MANUAL_PAGE
#error "TEAMGEN_MANUAL_PAGE (the manual page the build made) must be defined by the build"
#endif
#ifndef TEAMGEN_WINDOWS_README
#error "TEAMGEN_WINDOWS_README (the README.txt the build made) must be defined by the build"
#endif

namespace teamgen {
namespace {

// `text` with every run of blanks and line ends as one blank, so that a
// phrase is found however the text was wrapped.
std::string one_line(std::string_view text) {
  std::string joined;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
    if (!blank) {
      joined += c;
    } else if (!joined.empty() && joined.back() != ' ') {
      joined += ' ';
    }
  }
  return joined;
}

std::string capitalised(std::string_view text) {
  std::string first(text);
  if (!first.empty())
    first[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(first[0])));
  return first;
}

// The text of the manual page's section `name`, from its .Sh line to the next.
std::string manual_section(const std::string& page, const std::string& name) {
  const std::size_t start = page.find("\n.Sh " + name + "\n");
  if (start == std::string::npos) return "";
  const std::size_t end = page.find("\n.Sh ", start + 1);
  return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The manual's name of an option: "Fl -seed" for --seed, "Fl h" for -h.
std::string manual_flag(std::string_view name) { return "Fl " + std::string(name.substr(1)); }

TEST(OptionTable, EveryDeclaredNameIsAnOptionOfTheParser) {
  for (const bool slash_question : {false, true}) {
    for (const option_declaration& option : option_table()) {
      std::vector<std::string> names = {std::string(option.name)};
      if (!option.short_name.empty()) names.emplace_back(option.short_name);
      if (slash_question && !option.windows_name.empty()) names.emplace_back(option.windows_name);
      if (option.takes == option_takes::one) names.push_back(std::string(option.name) + "=1");
      for (const std::string& name : names) {
        SCOPED_TRACE(name + (slash_question ? " (Windows)" : " (POSIX)"));
        const std::vector<std::string_view> arguments = {name, "1"};
        const command_line parsed = parse_command_line(arguments, slash_question);
        EXPECT_FALSE(parsed.error.starts_with("teamgen: unknown option")) << parsed.error;
        EXPECT_FALSE(parsed.error.starts_with("teamgen: unexpected argument '" + name))
            << parsed.error;
      }
    }
  }
}

TEST(OptionTable, TheHelpListsEveryOptionAndEveryExitStatus) {
  for (const bool slash_question : {false, true}) {
    SCOPED_TRACE(slash_question ? "Windows" : "POSIX");
    const std::string text = usage_text(slash_question);
    const std::size_t options = text.find("\nOptions:\n");
    const std::size_t examples = text.find("\nExamples:\n");
    ASSERT_NE(options, std::string::npos);
    ASSERT_NE(examples, std::string::npos);
    const std::string listed = text.substr(options, examples - options);
    for (const option_declaration& option : option_table()) {
      SCOPED_TRACE(option.name);
      // Appended part by part (GCC 12 at -O3 warns of a false overlap in
      // `label += ", " + std::string(...)`).
      std::string label = "\n  ";
      if (!option.short_name.empty()) label.append(option.short_name).append(", ");
      label.append(option.name);
      if (slash_question && !option.windows_name.empty()) {
        label.append(", ").append(option.windows_name);
      }
      if (!option.value.empty()) label.append(" ").append(option.value);
      EXPECT_NE(listed.find(label), std::string::npos) << listed;
    }
    const std::string statuses = one_line(text.substr(examples));
    const std::size_t check_statuses = statuses.find("With --check:");
    ASSERT_NE(check_statuses, std::string::npos) << statuses;
    for (const exit_status_declaration& status : exit_status_table()) {
      const std::string phrase = std::to_string(status.status) + " when " + one_line(status.help);
      SCOPED_TRACE(phrase);
      const std::size_t at = statuses.find(phrase);
      ASSERT_NE(at, std::string::npos) << statuses;
      EXPECT_EQ(at > check_statuses, status.of == "check");
    }
  }
  // A Windows console and batch file take no "\" at a line's end.
  EXPECT_EQ(usage_text(true).find("\\\n"), std::string::npos);
}

TEST(OptionTable, TheManualPageListsEveryOptionAndEveryExitStatus) {
  const std::string page = file_bytes(TEAMGEN_MANUAL_PAGE);
  ASSERT_FALSE(page.empty()) << TEAMGEN_MANUAL_PAGE;
  const std::string version = version_line().substr(0, version_line().size() - 1);
  EXPECT_NE(page.find("\n.Os " + version + "\n"), std::string::npos);
  const std::string synopsis = manual_section(page, "SYNOPSIS");
  const std::string options = manual_section(page, "OPTIONS");
  for (const option_declaration& option : option_table()) {
    SCOPED_TRACE(option.name);
    EXPECT_NE(synopsis.find(manual_flag(option.name)), std::string::npos) << synopsis;
    std::string item = "\n.It ";
    if (!option.short_name.empty()) item += manual_flag(option.short_name) + " , ";
    item += manual_flag(option.name);
    // A value that may be left out stands in brackets, as Op shows it.
    if (!option.value.empty()) item += option.value.starts_with('[') ? " Op Ar" : " Ar";
    EXPECT_NE(options.find(item), std::string::npos) << options;
  }
  // One list of statuses for each use, in the table's order.
  const std::string statuses = manual_section(page, "EXIT STATUS");
  const std::vector<std::string> lists = split(statuses, ".Bl -tag");
  std::vector<std::string> uses;
  for (const exit_status_declaration& status : exit_status_table()) {
    if (uses.empty() || uses.back() != status.of) uses.emplace_back(status.of);
  }
  ASSERT_EQ(lists.size(), uses.size() + 1) << statuses;
  for (const exit_status_declaration& status : exit_status_table()) {
    SCOPED_TRACE(std::string(status.of) + " " + std::to_string(status.status));
    std::size_t use = 0;
    while (uses[use] != status.of) ++use;
    const std::string item =
        ".It " + std::to_string(status.status) + "\n" + capitalised(status.help) + ".\n";
    EXPECT_NE(lists[use + 1].find(item), std::string::npos) << lists[use + 1];
  }
  EXPECT_NE(manual_section(page, "SYNOPSIS").find(".Nm"), std::string::npos);
}

TEST(OptionTable, TheWindowsReadmeListsEveryOptionAndEveryExitStatus) {
  const std::string readme = file_bytes(TEAMGEN_WINDOWS_README);
  ASSERT_FALSE(readme.empty()) << TEAMGEN_WINDOWS_README;
  EXPECT_EQ(occurrences(readme, "\r\n"), occurrences(readme, "\n"));
  const std::string text = one_line(readme);
  // Every entry in the words of the help on Windows, wrapped as it fits.
  for (const option_declaration& option : option_table()) {
    SCOPED_TRACE(option.name);
    EXPECT_NE(text.find(one_line(option.windows_help_entry)), std::string::npos);
  }
  // The statuses in the table's order, those of --check after their heading.
  const std::size_t check_statuses = text.find("With --check: 0 ");
  ASSERT_NE(check_statuses, std::string::npos);
  std::size_t from = 0;
  for (const exit_status_declaration& status : exit_status_table()) {
    const std::string phrase = std::to_string(status.status) + " " + one_line(status.help);
    SCOPED_TRACE(std::string(status.of) + ": " + phrase);
    const std::size_t at = text.find(phrase, from);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(at > check_statuses, status.of == "check");
    from = at;
  }
}

}  // namespace
}  // namespace teamgen
