// Fuzzes the whole run in memory: the dialogue reads a fuzzed console input
// over a fuzzed names file and, when it gets that far, makes the teams with a
// fixed pseudo-random draw. Every run must end, either completed or stopped by
// a one-line failure; a completed run writes exactly the teams asked for, each
// under the name the names file gives it, in a row of 40 fields with no line
// break or NUL inside; and the output is bounded by the input.
//
// Input: the console's bytes, then the line "%%names%%", then the bytes of the
// names file, which the console can open as "names.txt".
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/dialogue.h"
#include "generation/driver.h"
#include "model/category.h"
#include "model/names_file.h"
#include "output/team_file.h"
#include "platform/failure.h"
#include "testing/dialogue_texts.h"
#include "testing/draws.h"
#include "testing/memory_names_folder.h"
#include "testing/names_files.h"
#include "testing/require.h"
#include "testing/team_file_check.h"

namespace {

using teamgen::require;

constexpr std::string_view marker = "\n%%names%%\n";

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
  teamgen::scripted_draws draws;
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
  if (!completed) {
    require(console.find(teamgen::dialogue_texts::done()) == std::string::npos);
    return 0;
  }
  require(generated && console.ends_with(teamgen::dialogue_texts::closing(
                           std::string_view(asked.tag.data(), asked.tag.size()))));

  // The teams asked for, no more and no fewer, each named by its line.
  const auto lines =
      teamgen::lines_by_category(teamgen::scan_names_file(*folder.open("names.txt")));
  // Opened to count, once more for the scan, and by the rows once for each
  // block they read: a file of the fuzzer's sizes fits in one block, which
  // a category whose lines start before it reads again at most once.
  require(folder.opened >= (teams > 0 ? 3 : 2));
  require(folder.opened <= static_cast<int>(2 + teamgen::category_total));
  const teamgen::team_file_check file = teamgen::check_team_file(team_file.str(), asked.tag);
  require(file.problems.empty());
  require(file.rows.size() == teams);
  std::size_t row = 0;
  for (std::size_t c = 0; c < teamgen::category_total; ++c) {
    for (std::int32_t n = 0; n < asked.counts[c]; ++n, ++row) {
      require(static_cast<std::size_t>(n) < lines[c].names.size());
      require(file.rows[row].name == lines[c].names[static_cast<std::size_t>(n)]);
      require(file.rows[row].category == static_cast<int>(c));
    }
  }
  require(teams == 0 || file.rows.front().id == asked.first_id);
  return 0;
}
