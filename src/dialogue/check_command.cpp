#include "dialogue/check_command.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "check/files_check.h"
#include "check/team_file_source.h"
#include "output/checked_output.h"
#include "platform/failure.h"
#include "platform/names_folder.h"
#include "platform/platform.h"
#include "platform/wildcards.h"

namespace teamgen {

namespace {

// What fault lines call standard input ("-").
constexpr std::string_view standard_input_name = "(standard input)";

// What a name given to --check stands for: a file, or a pattern that
// matched none, or whose folder could not be listed (`unlisted`, why).
struct named_file {
  std::string name;
  bool matches_none = false;
  std::string unlisted{};
  // Found in a folder's listing, not named: opened as a regular file only,
  // so that a device or a FIFO called teams_*.csv never keeps the check
  // reading, or waiting, forever.
  bool listed = false;
};

// Why the files in `folder` cannot be known: a folder that cannot be listed
// is never taken for one without them.
std::string unlisted_words(const platform::unlisted_folder& folder) {
  return "cannot list the files of the folder " + in_quotes(folder.folder) + ": " + folder.reason;
}

// The separator of folders in the names the user types.
constexpr std::string_view folder_separator = platform::backslash_separates_folders ? "\\" : "/";

}  // namespace

opened_team_file open_team_file(const std::string& name) {
  opened_team_file opened;
  if (name == "-") {
    std::FILE* in = platform::standard_input_bytes();
    // A file given with < is read again, from its start, as a file named is;
    // a pipe or a terminal once.
    opened.read_once = !platform::is_regular_file(in);
    errno = 0;
    if (!opened.read_once && !platform::seek_to(in, 0)) {
      throw failure(with_reason("cannot read team file " + in_quotes(standard_input_name), errno));
    }
    opened.source = std::make_unique<team_file_source>(in, std::string(standard_input_name), false);
    return opened;
  }
  const bool ends_in_separator =
      name.find_last_of(platform::backslash_separates_folders ? std::string_view("/\\")
                                                              : std::string_view("/")) +
          1 ==
      name.size();
  const std::string folder_hint = ": name its team files, e.g. " + name +
                                  (ends_in_separator ? "" : std::string(folder_separator)) +
                                  "teams_*.csv";
  const opened_file file = open_named_file(name, {.what = "team file",
                                                  .read_once_too = true,
                                                  .missing_refused = true,
                                                  .folder_hint = folder_hint});
  opened.source = std::make_unique<team_file_source>(file.file, name, true);
  opened.read_once = file.read_once;
  return opened;
}

opened_team_file open_folder_team_file(const std::string& name) {
  const opened_file file =
      open_named_file(name, {.what = "team file", .read_once_too = false, .missing_refused = true});
  opened_team_file opened;
  opened.source = std::make_unique<team_file_source>(file.file, name, true);
  return opened;
}

namespace {

// True when a file, a folder or anything else has the name `name`.
bool something_named(const std::string& name) {
  const std::optional<std::filesystem::path> path = path_of_file_name(name);
  return path && platform::look_at(*path).has_value();
}

std::string counted(std::uint64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// The files the arguments name: "--" once, at their start, ends the
// options and names no file. A name with wildcards is expanded here where
// the shell does not (Windows), and where no file has it as it stands (a
// POSIX shell passes on a pattern that matches nothing): a pattern that
// matches nothing stays, to be told so. No argument names every team file
// of the current folder.
std::vector<named_file> files_named(const std::vector<std::string>& arguments) {
  std::vector<named_file> files;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (i == 0 && argument == "--") continue;
    if (platform::has_wildcards(argument) &&
        (platform::program_expands_wildcards || !something_named(argument))) {
      std::optional<platform::unlisted_folder> unlisted;
      const std::vector<std::string> found = platform::files_matching(argument, unlisted);
      if (unlisted) {
        files.push_back(
            {argument, true,
             unlisted_words(*unlisted) + ", where " + in_quotes(argument) + " is looked for"});
        continue;
      }
      if (found.empty()) files.push_back({argument, true});
      for (const std::string& name : found) files.push_back({.name = name, .listed = true});
      continue;
    }
    files.push_back({argument});
  }
  // Only no argument, or "--" alone, names no file.
  if (files.empty()) {
    std::optional<platform::unlisted_folder> unlisted;
    for (const std::string& name : platform::files_matching("teams_*.csv", unlisted)) {
      files.push_back({.name = name, .listed = true});
    }
    if (unlisted) throw failure("--check: " + unlisted_words(*unlisted));
  }
  return files;
}

// Standard output failed; `gone` when its reader closed it.
struct output_failed {
  std::string diagnostic;
  bool gone;
};

}  // namespace

int run_check(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  std::vector<named_file> files;
  try {
    files = files_named(arguments);
  } catch (const failure& unlisted) {
    err << "teamgen: " << unlisted.what() << std::endl;
    return 2;
  }
  if (files.empty()) {
    err << "teamgen: --check: no teams_*.csv in this folder" << std::endl;
    return 2;
  }
  // Each file as its faults name it: as the user gave it, its bytes that
  // are no printable UTF-8 escaped.
  std::vector<std::string> shown;
  for (const named_file& file : files) {
    shown.push_back(file.name == "-" ? std::string(standard_input_name) : shown_text(file.name));
  }
  checked_output console(out, "to standard output");
  // Written out in batches, not held for a whole file of faults.
  std::string found;
  const auto put_out = [&](bool flush) {
    try {
      console.write(found);
      found.clear();
      if (flush) console.flush();
    } catch (const failure& stop) {
      throw output_failed{stop.what(), platform::output_reader_gone(console.error())};
    }
  };
  std::uint64_t faults_found = 0;
  const file_fault_sink fault = [&](std::size_t file, std::uint64_t line, std::string_view what) {
    ++faults_found;
    found += shown[file];
    found += ':';
    found += std::to_string(line);
    found += ": ";
    found += what;
    found += '\n';
    if (found.size() >= 64 * 1024) put_out(false);
  };
  const unreadable_sink unreadable = [&](std::size_t, const std::string& diagnostic) {
    put_out(true);
    err << "teamgen: " << diagnostic << std::endl;
  };
  files_check_totals all;
  try {
    const team_file_opener open = [&](std::size_t file) {
      if (!files[file].unlisted.empty()) throw failure(files[file].unlisted);
      if (files[file].matches_none) throw failure("no file matches " + in_quotes(files[file].name));
      return files[file].listed ? open_folder_team_file(files[file].name)
                                : open_team_file(files[file].name);
    };
    all = check_team_files(shown, open, fault, unreadable);
    found += counted(all.faults, "fault", "faults") + " in " + counted(all.rows, "row", "rows") +
             " of " + counted(all.files_read, "file", "files");
    if (all.files_unreadable > 0) {
      found += "; " + counted(all.files_unreadable, "file", "files") + " could not be read";
    }
    found += '\n';
    put_out(true);
  } catch (const output_failed& stop) {
    // A reader that has read enough (| head) ends the check without a word.
    if (!stop.gone) err << "teamgen: " << stop.diagnostic << std::endl;
    return stop.gone && faults_found > 0 ? 1 : 2;
  } catch (const failure& stop) {
    // A file that changed while it was checked: what was found holds for no version of it.
    try {
      put_out(true);
    } catch (const output_failed&) {
    }
    err << "teamgen: " << stop.what() << std::endl;
    return 2;
  }
  if (all.files_unreadable > 0) return 2;
  return all.faults > 0 ? 1 : 0;
}

}  // namespace teamgen
