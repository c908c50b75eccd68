#include "generation/driver.h"

#include <ostream>
#include <string>

#include "generation/first_speciality.h"
#include "generation/selection.h"
#include "generation/team_attributes.h"
#include "output/checked_output.h"
#include "output/held_team_file.h"
#include "output/team_file.h"
#include "platform/failure.h"
#include "platform/platform.h"

namespace teamgen {

void make_teams(request& req, names_source& source, std::ostream& console,
                team_file_writer& team_file, draw_source& draws, names_folder& names) {
  checked_output checked_console(console, "to standard output");
  team_file.header();
  checked_console.put_out("\n");

  // Draws that take time hide the writing of a row and its dot within their
  // spacing, so every dot and row goes out as soon as it is made, and a kill
  // loses no more than the team being made. Draws that come at once leave
  // the writing as the cost of a team: its rows and dots are then gathered
  // and put out in blocks, the dots after their rows, so that a dot on the
  // screen stands for a row in the file.
  const bool in_blocks = !draws.takes_time();
  if (in_blocks) team_file.gather_rows();
  std::string dots;
  const auto put_out_gathered = [&] {
    team_file.put_out_rows();
    checked_console.put_out(dots);
    dots.clear();
  };

  team_record team;
  std::int32_t written = 0;
  try {
    for (std::size_t c = 0; c < categories.size(); ++c) {
      for (std::size_t i = 0; i < source.current_code.size(); ++i) {
        source.current_code[i] = categories[c].code[i];
      }
      source.used = 0;
      while (req.counts[c] > 0) {
        if (const int stop = platform::stop_requested()) {
          throw failure(platform::stopped_by(stop), stop);
        }
        if (!in_blocks) checked_console.put_out(".");
        // The dialogue has made sure that the last ID fits.
        make_new(team, req.first_id + written, draws);
        const std::int32_t draw = draws.next();
        team.speciality_count = adjusted_speciality_count(c, team.speciality_count);
        team.specialities[0] = pick(first_speciality_table(c), draw);
        for (std::int32_t k = 1; k < team.speciality_count; ++k) get_spec(team, draws);
        const bool rows_put_out = team_file.row(team, source, names);
        if (in_blocks) {
          dots += '.';
          if (rows_put_out) {
            checked_console.put_out(dots);
            dots.clear();
          }
        }
        ++source.used;
        ++written;
        --req.counts[c];
      }
    }
  } catch (const failure&) {
    // The rows gathered before a stop are whole and stay, with their dots,
    // unless writing them is what failed; the stop reported is the first.
    if (in_blocks) {
      try {
        put_out_gathered();
      } catch (const failure&) {
      }
    }
    throw;
  }
  if (in_blocks) put_out_gathered();
}

void main(request& req, names_source& source, std::ostream& console, draw_source& draws,
          names_folder& names, team_file_system& files, const team_file_notes& notes,
          run_summary* summary) {
  held_team_file file(req.tag, source.file_name, names, files, notes);
  team_file_writer team_file(file.stream(), req.tag);
  if (summary) team_file.summarize_into(*summary);
  try {
    make_teams(req, source, console, team_file, draws, names);
  } catch (const failure& stop) {
    // The rows' own file goes with `file`, before the diagnostic is said.
    throw failure(stop.what() + file.left_as_it_was(), stop.stop());
  }
  file.replace();
}

}  // namespace teamgen
