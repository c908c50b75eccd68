// Fuzzes the program's command line as a whole, through its entry
// run_from_command_line, in a scratch folder that is the current folder (the
// team files land there) and with the names files in memory. Whatever the
// arguments, the run must end with status 0, 1 or 2, and:
// - a usage error says its one line and the line that points to --help on
//   standard error, and nothing else anywhere;
// - --help and --version write their text and nothing else;
// - the answers as options, when refused, say one line and the --help line
//   and write no team file; when they exit 0, there is one team file for
//   each tag, each passing the team-file checker, all with the same number
//   of rows and IDs that run on from one tag to the next in the order given;
//   with --first-id next, from the ID its note names, one above the highest
//   ID of the team files it names, and every other team file left as it was;
//   and standard output holds what the option table says the options given
//   put there;
// - the dialogue, when it exits 0, leaves one team file that passes the
//   checker;
// - --check's status agrees with the faults it found and the files it could
//   not read, and it changes no file;
// - once the run has ended, the folder holds nothing but team files (and,
//   for --check, the files written for it).
//
// Input: one argument a line, then sections, each a line "%%NAME" and the
// bytes of a names file of that name up to the next such line. The section
// "%%-" is standard input. For --check the sections are also written to the
// folder, under names cut to letters, digits, '_', '.' and '-'; for a run
// with --first-id next, those whose names are then teams_*.csv. A run
// without --seed is given one: the clock's draws pause between them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/command_line.h"
#include "dialogue/program.h"
#include "intake/intake.h"
#include "intake/next_id.h"
#include "model/category.h"
#include "output/run_summary.h"
#include "output/team_file.h"
#include "platform/wildcards.h"
#include "testing/dialogue_texts.h"
#include "testing/memory_names_folder.h"
#include "testing/require.h"
#include "testing/scratch_folder.h"
#include "testing/team_file_check.h"
#include "testing/text.h"

namespace {

using teamgen::lines_of;
using teamgen::require;
namespace fs = std::filesystem;

constexpr std::size_t most_arguments = 64;

struct fuzz_input {
  std::vector<std::string> arguments;
  std::map<std::string, std::string> files;  // by name, in memory and for --check on disk
  std::string console;                       // standard input
};

fuzz_input read_input(std::string_view bytes) {
  fuzz_input input;
  const teamgen::sectioned_input given = teamgen::read_sections(bytes);
  for (const std::string_view line : given.lines) {
    if (input.arguments.size() < most_arguments) input.arguments.emplace_back(line);
  }
  // A later section of a name takes the place of an earlier one.
  for (const auto& [name, section] : given.sections) {
    (name == "-" ? input.console : input.files[std::string(name)]) = section;
  }
  return input;
}

// Every regular file of the folder, with its bytes; a folder in it breaks
// the property that only files are left.
std::map<std::string, std::string> folder_files(const fs::path& folder) {
  std::map<std::string, std::string> found;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    require(entry.is_regular_file());
    found[entry.path().filename().string()] = teamgen::file_bytes(entry.path());
  }
  return found;
}

const teamgen::option_declaration& declaration_of(teamgen::option_id id) {
  for (const teamgen::option_declaration& option : teamgen::option_table()) {
    if (option.id == id) return option;
  }
  require(false);
  return teamgen::option_table().front();
}

// The run's summary of a team file, from its rows.
teamgen::run_summary summary_of_rows(const teamgen::team_file_check& file) {
  teamgen::run_summary summary;
  for (const teamgen::team_row& row : file.rows) {
    require(row.category >= 0);
    const std::string_view code = teamgen::categories[static_cast<std::size_t>(row.category)].code;
    teamgen::team_record team{};
    team.skill = std::stoi(row.fields[3]);
    team.start_year = std::stoi(row.fields[4]);
    team.end_year = std::stoi(row.fields[5]);
    summary.add({code[0], code[1], code[2]}, team);
  }
  return summary;
}

bool is_team_file_name(const std::string& name) {
  return !teamgen::tag_in_team_file_name(name).empty();
}

std::array<char, 3> tag_of_team_file(const std::string& name) {
  const std::string_view tag = teamgen::tag_in_team_file_name(name);
  return {tag[0], tag[1], tag[2]};
}

void require_usage_error(const std::string& err, const std::string& out) {
  require(out.empty());
  const std::vector<std::string_view> lines = lines_of(err);
  require(err.ends_with('\n') && lines.size() == 2);
  require(lines[0].starts_with("teamgen: ") && lines[1] == teamgen::try_help_line);
}

// The team files left behind, each passing the checker as its tag's file.
std::vector<teamgen::team_file_check> checked_team_files(
    const std::map<std::string, std::string>& left) {
  std::vector<teamgen::team_file_check> checked;
  for (const auto& [name, bytes] : left) {
    require(is_team_file_name(name));
    checked.push_back(teamgen::check_team_file(bytes, tag_of_team_file(name)));
    require(checked.back().problems.empty());
  }
  return checked;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The scratch folder is the current one while the input runs; the fuzzer
  // names its corpus and findings from its own.
  const teamgen::in_emptied_process_folder here;
  const teamgen::scratch_folder& folder = here.folder();

  const fuzz_input input = read_input(std::string_view(reinterpret_cast<const char*>(data), size));
  std::vector<std::string> arguments = input.arguments;
  const auto parse = [](const std::vector<std::string>& given) {
    const std::vector<std::string_view> views(given.begin(), given.end());
    return teamgen::parse_command_line(views, false);
  };
  const teamgen::command_line asked = parse(arguments);
  if ((asked.action == teamgen::command_action::run ||
       asked.action == teamgen::command_action::run_answers) &&
      !asked.seed) {
    arguments.insert(arguments.begin(), {"--seed", std::to_string(size)});
    require(parse(arguments).action == asked.action);
  }

  teamgen::memory_names_folder names(1 + size % 97);
  std::map<std::string, std::string> written;  // what --check is given on disk
  for (const auto& [name, bytes] : input.files) names.files[name] = bytes;
  // A run that continues after the folder's team files finds them there.
  const bool next_id = asked.action == teamgen::command_action::run_answers &&
                       teamgen::is_next_first_id(asked.first_id);
  if (asked.action == teamgen::command_action::check || next_id) {
    std::size_t index = 0;
    for (const auto& [name, bytes] : input.files) {
      const std::string on_disk =
          teamgen::name_inside_folder(name, "file" + std::to_string(index++));
      if (next_id && !(on_disk.starts_with("teams_") && on_disk.ends_with(".csv"))) continue;
      folder.write(on_disk, bytes);
      written[on_disk] = bytes;
    }
  }

  const std::vector<std::string_view> views(arguments.begin(), arguments.end());
  std::istringstream in(input.console);
  std::ostringstream out;
  std::ostringstream err;
  const int status = teamgen::run_from_command_line(views, in, out, err, names);
  require(status == 0 || status == 1 || status == 2);
  const std::string said_out = out.str();
  const std::string said_err = err.str();
  const std::map<std::string, std::string> left = folder_files(folder.path());

  switch (asked.action) {
    case teamgen::command_action::usage_error:
      require(status == 2 && left.empty());
      require(asked.error.find('\n') == std::string::npos);
      require(said_err == asked.error + "\n" + std::string(teamgen::try_help_line) + "\n");
      require_usage_error(said_err, said_out);
      break;
    case teamgen::command_action::show_help:
      require(status == 0 && left.empty() && said_err.empty());
      require(said_out == teamgen::usage_text(false));
      break;
    case teamgen::command_action::show_version:
      require(status == 0 && left.empty() && said_err.empty());
      require(said_out == teamgen::version_line());
      break;
    case teamgen::command_action::check: {
      // The check writes nothing, and says each file it cannot read.
      require(left == written);
      const std::vector<std::string_view> said = lines_of(said_err);
      for (std::string_view line : said) require(line.starts_with("teamgen: "));
      const std::vector<std::string_view> lines = lines_of(said_out);
      if (lines.empty()) {
        // Stopped before any file, as when the folder holds no team file.
        require(status == 2 && !said.empty());
        break;
      }
      require(said_out.ends_with('\n'));
      // The files named: those given ("-" is standard input; a first "--"
      // ends the options), or with none every team file of the folder.
      std::vector<std::string> files = asked.check_files;
      if (!files.empty() && files.front() == "--") files.erase(files.begin());
      for (std::string& file : files) {
        if (file == "-") file = "(standard input)";
      }
      // A pattern that no file has as its name stands for the files it matches.
      for (std::size_t k = 0, given = files.size(); k < given; ++k) {
        if (!teamgen::platform::has_wildcards(files[k]) || written.contains(files[k])) continue;
        for (const auto& [name, bytes] : written) {
          if (teamgen::platform::matches_wildcards(files[k], name)) files.push_back(name);
        }
      }
      if (files.empty()) {
        for (const auto& [name, bytes] : written) {
          if (name.starts_with("teams_") && name.ends_with(".csv")) files.push_back(name);
        }
      }
      const std::size_t faults = lines.size() - 1;  // the last line sums up
      for (std::size_t k = 0; k < faults; ++k) {
        bool of_a_file = false;
        for (const std::string& file : files) {
          of_a_file = of_a_file || lines[k].starts_with(file + ":");
          // A pattern names the folder's files it matches, as the program
          // expands it where no file has it as its name.
          if (!teamgen::platform::has_wildcards(file) || written.contains(file)) continue;
          for (const auto& [name, bytes] : written) {
            of_a_file = of_a_file || (teamgen::platform::matches_wildcards(file, name) &&
                                      lines[k].starts_with(name + ":"));
          }
        }
        require(of_a_file);
      }
      require(status == (!said.empty() ? 2 : faults > 0 ? 1 : 0));
      break;
    }
    case teamgen::command_action::run_answers: {
      // With next, the note of the first ID taken comes first (also before
      // a refusal of the last ID).
      std::string err_after_note = said_err;
      std::optional<std::int64_t> noted_first_id;
      if (next_id) {
        constexpr std::string_view noted = "teamgen: note: first ID ";
        const std::size_t at = said_err.find(noted);
        if (at != std::string::npos) {
          const std::size_t end = said_err.find('\n', at);
          require(end != std::string::npos);
          const std::string line = said_err.substr(at, end - at);
          noted_first_id = std::stoll(line.substr(noted.size()));
          constexpr std::string_view after = ", after the highest ID ";
          if (const std::size_t h = line.find(after); h != std::string::npos) {
            const std::string rest = line.substr(h + after.size());
            require(std::stoll(rest) + 1 == *noted_first_id);
            require(written.contains(rest.substr(rest.find(" in ") + 4)));
          } else {
            require(*noted_first_id == 1);
          }
          err_after_note.erase(at, end + 1 - at);
        }
      }
      if (status == 2) {
        require_usage_error(err_after_note, said_out);
        require(left == written);
        break;
      }
      if (status == 1) {
        // A stopped run: what it leaves is no concern here, but no other file.
        for (const auto& [name, bytes] : left) {
          require(is_team_file_name(name) || written.contains(name));
        }
        const std::vector<std::string_view> said = lines_of(said_err);
        require(!said.empty() && said.back().starts_with("teamgen: "));
        break;
      }
      const std::vector<std::string> tags = teamgen::split(asked.tag, ",");
      // The team files the run made: the folder's other team files, which
      // a run with next found there, are left as they were.
      std::set<std::string> own;
      for (const std::string& tag : tags) {
        std::string name = "teams_";
        for (char c : tag) name += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        own.insert(name + ".csv");
      }
      std::map<std::string, std::string> made = left;
      for (const auto& [name, bytes] : written) {
        if (own.contains(name)) continue;
        require(left.contains(name) && left.at(name) == bytes);
        made.erase(name);
      }
      const std::vector<teamgen::team_file_check> files = checked_team_files(made);
      // Standard error holds only the notes on the names files' odd lines,
      // and with next the first ID's.
      for (std::string_view line : lines_of(said_err)) require(line.starts_with("teamgen: note: "));
      // What standard output holds, as the table says of the options given.
      bool progress = true;  // each tag's line end, dots and closing message
      bool summary = false;  // each tag's summary table after the run
      for (const teamgen::option_id id : asked.given) {
        switch (declaration_of(id).standard_output) {
          case teamgen::option_output::none:
            break;
          case teamgen::option_output::no_progress:
            progress = false;
            break;
          case teamgen::option_output::summary:
            summary = true;
            break;
        }
      }
      // The summary tables, last, each made again from its file's rows.
      std::string rest = said_out;
      if (summary) {
        std::string tables;
        for (const std::string& tag : tags) {
          const teamgen::verdict<std::array<char, 3>> accepted =
              teamgen::accept_tag(tag, teamgen::front_end::command_line);
          require(accepted.good());
          const std::string name = teamgen::team_file_name(*accepted.value);
          require(left.contains(name));
          const teamgen::team_file_check file =
              teamgen::check_team_file(left.at(name), tag_of_team_file(name));
          if (!tables.empty() || progress) tables += '\n';
          tables += teamgen::summary_table(name, summary_of_rows(file));
        }
        require(rest.ends_with(tables));
        rest.resize(rest.size() - tables.size());
      }
      if (!progress) require(rest.empty());
      require(!next_id || noted_first_id);
      // One team file for each tag, all alike in length.
      require(files.size() == tags.size());
      for (const teamgen::team_file_check& file : files)
        require(file.rows.size() == files.front().rows.size());
      // Where every tag is three letters, its team file is named by them in
      // capitals and the IDs run on from tag to tag in the order given.
      std::vector<std::string> upper;
      for (const std::string& tag : tags) {
        if (tag.size() != 3 || !std::all_of(tag.begin(), tag.end(), [](char c) {
              return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            }))
          break;
        std::string name = "teams_";
        for (char c : tag) name += static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
        upper.push_back(name + ".csv");
      }
      if (upper.size() != tags.size()) break;
      std::int64_t following_id = noted_first_id.value_or(-1);
      for (const std::string& name : upper) {
        require(left.contains(name));
        const teamgen::team_file_check file =
            teamgen::check_team_file(left.at(name), tag_of_team_file(name));
        if (file.rows.empty()) continue;
        if (following_id >= 0) require(file.rows.front().id == following_id);
        following_id = file.rows.back().id + 1;
      }
      if (progress) {
        const std::string& last = upper.back();
        require(
            rest.ends_with(teamgen::dialogue_texts::closing(teamgen::tag_in_team_file_name(last))));
      }
      break;
    }
    case teamgen::command_action::run: {
      for (const auto& [name, bytes] : left) require(is_team_file_name(name));
      if (status == 0) {
        require(checked_team_files(left).size() == 1 && said_err.empty());
        require(said_out.ends_with(
            teamgen::dialogue_texts::closing(teamgen::tag_in_team_file_name(left.begin()->first))));
      } else {
        require(status == 1 && left.size() <= 1);
        const std::vector<std::string_view> said = lines_of(said_err);
        require(!said.empty() && said.back().starts_with("teamgen: "));
      }
      break;
    }
  }
  return 0;
}
