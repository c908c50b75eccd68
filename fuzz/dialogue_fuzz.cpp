// Fuzzes the whole run in memory: the dialogue reads a fuzzed console input
// over a fuzzed names file and, when it gets that far, makes the teams with a
// fixed pseudo-random draw. Every run must end, either completed or stopped by
// a one-line failure; a completed run writes exactly the teams asked for, each
// under the name the names file gives it; and the output is bounded by the
// input.
//
// Input: the console's bytes, then the line "%%names%%", then the bytes of the
// names file, which the console can open as "names.txt".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/dialogue.h"
#include "generation/driver.h"
#include "platform/failure.h"
#include "model/names_file.h"
#include "output/team_file.h"
#include "testing/draws.h"
#include "testing/memory_names_folder.h"

namespace {

void require(bool holds) {
  if (!holds) std::abort();
}

constexpr std::string_view marker = "\n%%names%%\n";

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The names of each category in file order, as the names file gives them.
std::vector<std::vector<std::string>> names_by_category(teamgen::names_folder& folder) {
  std::vector<std::vector<std::string>> names(teamgen::category_total);
  auto file = folder.open("names.txt");
  teamgen::names_line_reader reader(*file);
  std::string_view line;
  while (reader.next(line)) {
    for (std::size_t c = 0; c < teamgen::category_total; ++c) {
      if (teamgen::line_has_code(line, teamgen::categories[c].code)) {
        names[c].emplace_back(teamgen::name_of_line(line));
        break;
      }
    }
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t split = bytes.find(marker);
  const std::string_view console_input = bytes.substr(0, split);
  teamgen::memory_names_folder folder(37);
  folder.files["names.txt"] = split == std::string_view::npos
                                  ? std::string()
                                  : std::string(bytes.substr(split + marker.size()));

  std::istringstream in{std::string(console_input)};
  std::ostringstream out;
  std::ostringstream team_file;
  teamgen::pseudo_random_draws draws;
  bool generated = false;
  teamgen::request asked;
  std::size_t teams = 0;
  bool completed = false;
  try {
    // The program's order: the dialogue, the driver, the closing message.
    teamgen::answers answered = teamgen::run_dialogue(in, out, folder);
    generated = true;
    asked = answered.req;
    for (std::int32_t count : asked.counts)
      teams += count > 0 ? static_cast<std::size_t>(count) : 0;
    teamgen::team_file_writer writer(team_file, asked.tag);
    teamgen::make_teams(answered.req, answered.source, out, writer, draws, folder);
    require(writer.whole_lines() == static_cast<std::streamoff>(team_file.str().size()));
    teamgen::write_closing_message(out, asked.tag);
    completed = true;
  } catch (const teamgen::failure& stop) {
    const std::string_view diagnostic = stop.what();
    require(!diagnostic.empty() && diagnostic.find('\n') == std::string_view::npos);
  }

  const std::string console = out.str();
  // Every prompt or message is followed by a read that takes at least one
  // character or meets the end of the input; the longest such pair is a
  // refused file name and the two lines that ask again.
  require(console.size() <= 1024 + 256 * (console_input.size() + 1) + teams);
  const std::string closing = "\nDone!\nYour tech teams are in the file called \"teams_" +
                              std::string(asked.tag.data(), 3) + ".csv\"\n";
  if (!completed) {
    require(console.find("Done!") == std::string::npos);
    return 0;
  }
  require(generated && ends_with(console, closing));

  // The teams asked for, no more and no fewer, each named by its line.
  const auto names = names_by_category(folder);
  // Opened to count, once for each row, and once more by names_by_category.
  require(folder.opened == static_cast<int>(2 + teams));
  std::string want = teamgen::header_line(asked.tag);
  const std::string file = team_file.str();
  std::size_t at = want.size();
  require(file.compare(0, want.size(), want) == 0);
  std::int64_t id = asked.first_id;
  for (std::size_t c = 0; c < teamgen::category_total; ++c) {
    for (std::int32_t n = 0; n < asked.counts[c]; ++n, ++id) {
      require(static_cast<std::size_t>(n) < names[c].size());
      const std::string start =
          std::to_string(id) + ";" + names[c][static_cast<std::size_t>(n)] + ";;";
      require(file.compare(at, start.size(), start) == 0);
      const std::size_t end = file.find(";x\r\n", at + start.size());
      require(end != std::string::npos);
      at = end + 4;
    }
  }
  require(at == file.size());
  return 0;
}
