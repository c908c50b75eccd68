// Fuzzes --check over real files: team files of any size written to a
// scratch folder and checked by run_check, all against one register of IDs,
// given in any order, the same file more than once, or files that are not
// there or are a folder. Whatever the files, and whatever the faults are
// called:
// - the status is 2 when a file could not be read (each said on standard
//   error as "teamgen: ..."), and otherwise 1 when a fault was found and 0
//   when none was;
// - every line of standard output but the last, which sums up, is a fault
//   "FILE:LINE: ..." of one of the files given, with a line the file has,
//   the files' faults in the order the files were given and each file's in
//   order of lines;
// - a file whose IDs no file before it has shows the same faults as when it
//   is checked alone, so the faults of files that share no ID do not depend
//   on how they are split across runs;
// - no file is changed and none is made.
//
// Input: the file names given to --check, one a line, then sections, each a
// line "%%NAME" or "%%NAME*K" and bytes up to the next such line, repeated K
// times (up to 10,000, and 1 MiB in all: four of the check's blocks), which
// are added to the end of the file NAME: so a header and one row repeated
// make files far longer than the check's blocks from short inputs. With no
// names before the first section, every file is given in turn. Names are cut
// to letters, digits, '_', '.' and '-'; "folder" is a folder.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/check_command.h"
#include "testing/require.h"
#include "testing/scratch_folder.h"
#include "testing/text.h"

namespace {

using teamgen::lines_of;
using teamgen::require;
namespace fs = std::filesystem;

constexpr std::size_t most_names = 32;
constexpr std::size_t most_repeats = 10'000;
constexpr std::size_t most_bytes = 1024 * 1024;
constexpr std::string_view folder_entry = "folder";

// A name that stays inside the folder: letters, digits, '_', '.' and '-'.
std::string folder_name(std::string_view name) {
  return teamgen::name_inside_folder(name, "teams_GER.csv");
}

struct fuzz_input {
  std::vector<std::string> names;            // given to --check, in order
  std::map<std::string, std::string> files;  // written to the folder
  std::vector<std::string> sections;         // the files' names, in order
};

fuzz_input read_input(std::string_view bytes) {
  fuzz_input input;
  const teamgen::sectioned_input given = teamgen::read_sections(bytes);
  for (const std::string_view line : given.lines) {
    if (input.names.size() < most_names) input.names.push_back(folder_name(line));
  }
  std::size_t total = 0;
  for (const auto& [head, section] : given.sections) {
    // "%%NAME*K": the section K times over.
    std::string_view header = head;
    std::size_t repeats = 1;
    if (const std::size_t star = header.rfind('*'); star != std::string_view::npos) {
      std::size_t n = 0;
      const std::string_view digits = header.substr(star + 1);
      const auto [at, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
      if (error == std::errc() && at == digits.data() + digits.size()) {
        repeats = std::min(n, most_repeats);
        header = header.substr(0, star);
      }
    }
    std::string name = folder_name(header);
    if (name == folder_entry) name += "_file";
    if (!input.files.contains(name)) input.sections.push_back(name);
    std::string& file = input.files[name];
    for (std::size_t k = 0; k < repeats && total + section.size() <= most_bytes; ++k) {
      file += section;
      total += section.size();
    }
  }
  if (input.names.empty()) input.names = input.sections;
  if (input.names.empty()) input.names.push_back("teams_GER.csv");
  return input;
}

// The file's lines as the check counts them: ended by LF, and a last one
// without; at least one.
std::uint64_t line_count(std::string_view bytes) {
  return std::max<std::uint64_t>(lines_of(bytes).size(), 1);
}

// Everything a row's first field could be read as an ID by, loosely: its
// digits without leading zeros. Two files whose sets share nothing share no
// ID however the check reads them.
std::set<std::string> id_digits(std::string_view bytes) {
  std::set<std::string> ids;
  for (std::string_view line : lines_of(bytes)) {
    std::string digits;
    bool any = false;
    for (char c : line.substr(0, line.find(';'))) {
      if (c < '0' || c > '9') continue;
      any = true;
      if (!(digits.empty() && c == '0')) digits += c;
    }
    // No digit, no number.
    if (any) ids.insert(digits.empty() ? "0" : digits);
  }
  return ids;
}

struct check_run {
  int status = 0;
  std::string out;
  std::string err;
  // Each file given's fault lines, in the order given.
  std::vector<std::vector<std::string>> faults;
};

check_run check(const std::vector<std::string>& names,
                const std::map<std::string, std::string>& files) {
  std::ostringstream out;
  std::ostringstream err;
  check_run run;
  run.status = teamgen::run_check(names, out, err);
  run.out = out.str();
  run.err = err.str();
  require(run.status == 0 || run.status == 1 || run.status == 2);

  const std::vector<std::string_view> said = lines_of(run.err);
  for (std::string_view line : said) require(line.starts_with("teamgen: "));
  require(run.err.empty() || run.err.ends_with('\n'));

  const std::vector<std::string_view> lines = lines_of(run.out);
  require(!lines.empty() && run.out.ends_with('\n') && !lines.back().empty());
  run.faults.resize(names.size());
  std::map<std::string, std::uint64_t> lines_of_file;
  for (const auto& [name, bytes] : files) lines_of_file[name] = line_count(bytes);
  std::size_t file = 0;
  std::uint64_t last_line = 0;
  for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
    const std::string_view line = lines[k];
    // The file it names: this one or one given after it (the next one of
    // the same name when its line is before the last one's).
    std::size_t of = file;
    while (of < names.size() && !line.starts_with(names[of] + ":")) ++of;
    require(of < names.size());
    std::string_view rest = line.substr(names[of].size() + 1);
    std::uint64_t number = 0;
    const auto [at, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
    require(error == std::errc() && at != rest.data());
    rest.remove_prefix(static_cast<std::size_t>(at - rest.data()));
    require(rest.starts_with(": ") && rest.size() > 2);
    if (of == file && number < last_line) {
      ++of;
      while (of < names.size() && names[of] != names[file]) ++of;
      require(of < names.size());
    }
    if (of != file) last_line = 0;
    file = of;
    const auto found = lines_of_file.find(names[of]);
    require(found != lines_of_file.end());
    require(number >= 1 && number <= found->second && number >= last_line);
    last_line = number;
    run.faults[of].emplace_back(line);
  }
  std::size_t faults = 0;
  for (const auto& of_file : run.faults) faults += of_file.size();
  require(run.status == (!said.empty() ? 2 : faults > 0 ? 1 : 0));
  return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The scratch folder is the current one while the input runs; the fuzzer
  // names its corpus and findings from its own.
  const teamgen::in_emptied_process_folder here;
  const teamgen::scratch_folder& folder = here.folder();
  const fuzz_input input = read_input(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const auto& [name, bytes] : input.files) folder.write(name, bytes);
  fs::create_directory(folder.path() / folder_entry);

  const check_run all = check(input.names, input.files);

  // Each file whose IDs no earlier file given shares, checked alone.
  std::set<std::string> earlier_ids;
  for (std::size_t k = 0; k < input.names.size(); ++k) {
    const auto found = input.files.find(input.names[k]);
    const std::set<std::string> ids =
        found == input.files.end() ? std::set<std::string>() : id_digits(found->second);
    // A name given twice: which of its faults are whose cannot be told.
    bool shared = std::count(input.names.begin(), input.names.end(), input.names[k]) > 1;
    for (const std::string& id : ids) shared = shared || earlier_ids.contains(id);
    earlier_ids.insert(ids.begin(), ids.end());
    if (shared) continue;
    const check_run alone = check({input.names[k]}, input.files);
    require(alone.faults.front() == all.faults[k]);
    if (alone.status == 2) require(all.status == 2);
    if (alone.status == 1) require(all.status >= 1);
  }

  // Nothing written: the folder holds the files as they were, and the folder.
  std::size_t entries = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder.path())) {
    ++entries;
    const std::string name = entry.path().filename().string();
    if (name == folder_entry) continue;
    const auto found = input.files.find(name);
    require(found != input.files.end() && teamgen::file_bytes(entry.path()) == found->second);
  }
  require(entries == input.files.size() + 1);
  return 0;
}
