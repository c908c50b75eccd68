// The help text, the manual page, the Windows README.txt and README.md
// against the one declaration of the options, their uses and the exit
// statuses (option_table(), use_table(), exit_status_table()): each must list
// every option and every status, and the parser must take every option the
// table declares, in the uses it declares, and refuse it in the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <span>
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
#if !defined(TEAMGEN_README_OPTIONS) || !defined(TEAMGEN_README_MD)
#error "TEAMGEN_README_OPTIONS (the block the build made) and TEAMGEN_README_MD must be defined"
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

// The arguments that give `id`, with a value where it takes one.
std::vector<std::string> giving(option_id id) {
  for (const option_declaration& option : option_table()) {
    if (option.id != id) continue;
    if (option.takes == option_takes::one) return {std::string(option.name), "1"};
    return {std::string(option.name)};
  }
  ADD_FAILURE() << "no declaration of option " << static_cast<int>(id);
  return {};
}

std::string name_of(option_id id) {
  for (const option_declaration& option : option_table()) {
    if (option.id == id) return std::string(option.name);
  }
  return "?";
}

command_line parsed_from(const std::vector<std::string>& arguments) {
  const std::vector<std::string_view> views(arguments.begin(), arguments.end());
  return parse_command_line(views, false);
}

bool in(std::span<const option_id> ids, option_id id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Each use with all it needs and all it may take is that use; without one
// of its needed options, or with an option it does not take, it is refused.
TEST(OptionTable, TheParserKeepsTheRulesOfEveryUse) {
  for (const use_declaration& use : use_table()) {
    std::vector<std::string> whole;
    std::string shown;
    for (const option_id id : use.needs) {
      for (std::string& argument : giving(id)) whole.push_back(std::move(argument));
    }
    // Those that take the rest of the line last.
    for (const option_id id : use.may_take) {
      std::vector<std::string> arguments = giving(id);
      whole.insert(whole.begin(), arguments.begin(), arguments.end());
    }
    for (const std::string& argument : whole) shown += " " + argument;
    SCOPED_TRACE("teamgen" + shown);
    const command_line command = parsed_from(whole);
    EXPECT_EQ(command.action, use.action) << command.error;
    for (const option_id id : use.needs) {
      EXPECT_TRUE(in(command.given, id)) << name_of(id);
    }
    if (use.wins) continue;
    if (use.needs.size() > 1) {
      for (const option_id left_out : use.needs) {
        std::vector<std::string> fewer;
        for (const option_id id : use.needs) {
          if (id == left_out) continue;
          for (std::string& argument : giving(id)) fewer.push_back(std::move(argument));
        }
        const command_line refused = parsed_from(fewer);
        EXPECT_EQ(refused.action, command_action::usage_error) << "without " << name_of(left_out);
        EXPECT_TRUE(refused.error.starts_with("teamgen: " + name_of(left_out) + ": missing"))
            << refused.error;
      }
    }
    // Every option the use does not take, but those of the uses that win.
    for (const option_declaration& option : option_table()) {
      if (in(use.needs, option.id) || in(use.may_take, option.id)) continue;
      bool wins = false;
      bool needed_elsewhere = false;
      for (const use_declaration& other : use_table()) {
        wins = wins || (other.wins && in(other.needs, option.id));
        needed_elsewhere = needed_elsewhere || in(other.needs, option.id);
      }
      // With no option needed, one that another use needs makes that use.
      if (wins || (use.needs.empty() && needed_elsewhere)) continue;
      // Before the others, unless it takes the rest of the line.
      std::vector<std::string> more = giving(option.id);
      if (option.takes == option_takes::rest) {
        more.insert(more.begin(), whole.begin(), whole.end());
      } else {
        more.insert(more.end(), whole.begin(), whole.end());
      }
      const command_line refused = parsed_from(more);
      EXPECT_EQ(refused.action, command_action::usage_error) << "with " << option.name;
    }
  }
}

TEST(OptionTable, EveryOptionGoesWithSomeUse) {
  for (const option_declaration& option : option_table()) {
    bool used = false;
    for (const use_declaration& use : use_table()) {
      used = used || in(use.needs, option.id) || in(use.may_take, option.id);
    }
    EXPECT_TRUE(used) << option.name;
  }
}

// README.md's Options block is the one the build makes from the table:
// tools/update-readme-options writes it anew.
TEST(OptionTable, ReadmeMdShowsEveryUseAsTheTableDoes) {
  const std::string made = file_bytes(TEAMGEN_README_OPTIONS);
  const std::string readme = file_bytes(TEAMGEN_README_MD);
  ASSERT_FALSE(made.empty()) << TEAMGEN_README_OPTIONS;
  const std::string heading = "\n## Options\n\n```\n";
  const std::size_t at = readme.find(heading);
  ASSERT_NE(at, std::string::npos) << "README.md has no block under \"## Options\"";
  const std::size_t from = at + heading.size();
  const std::size_t to = readme.find("```\n", from);
  ASSERT_NE(to, std::string::npos);
  EXPECT_EQ(readme.substr(from, to - from), made)
      << "README.md's Options block differs from options.json: run tools/update-readme-options";
  for (const option_declaration& option : option_table()) {
    EXPECT_NE(made.find(option.name), std::string::npos) << option.name;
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

// The SYNOPSIS shows each use on a line of its own (one .Nm each, in the
// table's order): the options it needs as they are, those it may take in
// brackets (.Op), none of them twice.
TEST(OptionTable, TheManualsSynopsisShowsWhichOptionsEachUseNeeds) {
  const std::string page = file_bytes(TEAMGEN_MANUAL_PAGE);
  const std::vector<std::string> lines = split(manual_section(page, "SYNOPSIS"), "\n.Nm\n");
  ASSERT_EQ(lines.size(), use_table().size() + 1);
  std::size_t u = 1;
  for (const use_declaration& use : use_table()) {
    const std::string line = "\n" + lines[u++];
    SCOPED_TRACE(line);
    for (const option_id id : use.needs) {
      const std::string flag = manual_flag(name_of(id));
      EXPECT_EQ(occurrences(line, flag), 1u) << name_of(id);
      EXPECT_EQ(line.find(".Op " + flag), std::string::npos) << name_of(id) << " shown as optional";
    }
    for (const option_id id : use.may_take) {
      const std::string flag = manual_flag(name_of(id));
      EXPECT_EQ(occurrences(line, flag), 1u) << name_of(id);
      EXPECT_NE(line.find("\n.Op " + flag), std::string::npos) << name_of(id) << " shown as needed";
    }
  }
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
