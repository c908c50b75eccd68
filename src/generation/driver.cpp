#include "generation/driver.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "dialogue/typed_file_name.h"
#include "generation/first_speciality.h"
#include "generation/selection.h"
#include "generation/team_attributes.h"
#include "model/failure.h"
#include "output/team_file.h"

namespace teamgen {

namespace {

// Writes `text` (which may be empty) and puts it out at once, stopping the
// run if that failed. errno is cleared before the write, not only before the
// flush: the Windows C runtime often passes a write straight to the system,
// and then the write itself fails.
void write_or_stop(std::ostream& stream, std::string_view text, const std::string& what) {
  errno = 0;
  stream.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (stream) stream.flush();
  if (!stream) throw failure(with_reason("cannot write " + what, errno));
}

}  // namespace

void make_teams(request& req, names_source& source, std::ostream& console, std::ostream& team_file,
                draw_source& draws, names_folder& names, std::streamoff& whole_lines) {
  const std::string team_file_text = "team file \"" + team_file_name(req.tag) + "\"";
  const std::string console_text = "to standard output";
  write_or_stop(team_file, header_line(req.tag), team_file_text);
  whole_lines = team_file.tellp();
  write_or_stop(console, "\n", console_text);

  team_record team;
  std::int32_t written = 0;
  for (std::size_t c = 0; c < categories.size(); ++c) {
    for (std::size_t i = 0; i < source.current_code.size(); ++i) {
      source.current_code[i] = categories[c].code[i];
    }
    source.used = 0;
    while (req.counts[c] > 0) {
      write_or_stop(console, ".", console_text);
      // The dialogue has made sure that the last ID fits.
      make_new(team, req.first_id + written, draws);
      const std::int32_t draw = draws.next();
      team.speciality_count = adjusted_speciality_count(c, team.speciality_count);
      team.specialities[0] = pick(first_speciality_table(c), draw);
      for (std::int32_t k = 1; k < team.speciality_count; ++k) get_spec(team, draws);
      put(team, team_file, source, names);
      write_or_stop(team_file, {}, team_file_text);
      whole_lines = team_file.tellp();
      ++source.used;
      ++written;
      --req.counts[c];
    }
  }
}

void main(request& req, names_source& source, std::ostream& console, draw_source& draws,
          names_folder& names) {
  const std::string file_name = team_file_name(req.tag);
  const std::optional<std::filesystem::path> path = path_of_typed_name(file_name);
  if (!path) {
    throw failure("cannot create team file \"" + file_name + "\": the tag is not text");
  }
  errno = 0;
  std::ofstream team_file(*path, std::ios::binary | std::ios::trunc);
  if (!team_file.is_open()) {
    throw failure(with_reason("cannot create team file \"" + file_name + "\"", errno));
  }
  std::streamoff whole_lines = 0;
  try {
    make_teams(req, source, console, team_file, draws, names, whole_lines);
    errno = 0;
    team_file.close();
    if (!team_file) {
      throw failure(with_reason("cannot write team file \"" + file_name + "\"", errno));
    }
  } catch (const failure&) {
    // A write that failed part-way (a full disk, a file-size limit) may have
    // left part of a row; cut the file back to the rows written whole.
    team_file.close();
    std::error_code ignored;
    if (std::filesystem::file_size(*path, ignored) > static_cast<std::uintmax_t>(whole_lines)) {
      std::filesystem::resize_file(*path, static_cast<std::uintmax_t>(whole_lines), ignored);
    }
    throw;
  }
}

}  // namespace teamgen
