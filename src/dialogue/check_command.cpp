#include "dialogue/check_command.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string_view>

#include "check/files_check.h"
#include "output/checked_output.h"
#include "platform/failure.h"
#include "platform/names_folder.h"
#include "platform/platform.h"
#include "platform/wildcards.h"

namespace teamgen {

namespace {

// What fault lines call standard input ("-").
constexpr std::string_view standard_input_name = "(standard input)";

// A team file opened for the check, read in blocks.
class team_file_source final : public byte_source {
 public:
  // Closes `file` at its end when `owned`.
  team_file_source(std::FILE* file, std::string name, bool owned)
      : file_(file), name_(std::move(name)), owned_(owned) {}
  ~team_file_source() override {
    if (owned_) std::fclose(file_);
  }
  team_file_source(const team_file_source&) = delete;
  team_file_source& operator=(const team_file_source&) = delete;

  std::size_t read(char* buffer, std::size_t size) override {
    errno = 0;
    const std::size_t got = std::fread(buffer, 1, size, file_);
    if (got == 0 && std::ferror(file_)) {
      throw failure(with_reason("cannot read team file \"" + name_ + "\"", errno));
    }
    return got;
  }
  void seek(std::uint64_t offset) override {
    errno = 0;
    if (!platform::seek_to(file_, offset)) {
      throw failure(with_reason("cannot read team file \"" + name_ + "\"", errno));
    }
  }

 private:
  std::FILE* file_;
  std::string name_;
  bool owned_;
};

}  // namespace

opened_team_file open_team_file(const std::string& name) {
  opened_team_file opened;
  if (name == "-") {
    std::FILE* in = platform::standard_input_bytes();
    opened.source = std::make_unique<team_file_source>(in, std::string(standard_input_name), false);
    opened.read_once = true;
    return opened;
  }
  const opened_file file =
      open_named_file(name, {.what = "team file", .read_once_too = true, .missing_refused = true});
  opened.source = std::make_unique<team_file_source>(file.file, name, true);
  opened.read_once = file.read_once;
  return opened;
}

namespace {

std::string counted(std::uint64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// The files the arguments name: "--" once, at their start, ends the
// options and names no file; where the shell does not expand wildcards,
// they are expanded here, and a pattern that matches nothing is kept as
// the name of a file that cannot be read. No argument names every team file
// of the current folder.
std::vector<std::string> files_named(const std::vector<std::string>& arguments) {
  std::vector<std::string> files;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (i == 0 && argument == "--") continue;
    if (platform::program_expands_wildcards && platform::has_wildcards(argument)) {
      const std::vector<std::string> found = platform::files_matching(argument);
      if (!found.empty()) {
        files.insert(files.end(), found.begin(), found.end());
        continue;
      }
    }
    files.push_back(argument);
  }
  // Only no argument, or "--" alone, names no file.
  if (files.empty()) return platform::files_matching("teams_*.csv");
  return files;
}

// Standard output failed; `gone` when its reader closed it.
struct output_failed {
  std::string diagnostic;
  bool gone;
};

}  // namespace

int run_check(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  const std::vector<std::string> files = files_named(arguments);
  if (files.empty()) {
    err << "teamgen: --check: no teams_*.csv in this folder" << std::endl;
    return 2;
  }
  std::vector<std::string> shown(files);
  for (std::string& name : shown) {
    if (name == "-") name = standard_input_name;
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
    found += shown[file];  // as the user gave it, whatever it holds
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
    const team_file_opener open = [&](std::size_t file) { return open_team_file(files[file]); };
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
  }
  if (all.files_unreadable > 0) return 2;
  return all.faults > 0 ? 1 : 0;
}

}  // namespace teamgen
