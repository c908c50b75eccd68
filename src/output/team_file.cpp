#include "output/team_file.h"

#include <charconv>

#include "platform/failure.h"
#include "model/speciality.h"

namespace teamgen {

namespace {

constexpr std::string_view line_end = "\r\n";

void append_integer(std::string& out, std::int32_t value) {
  char digits[16];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

}  // namespace

std::string team_file_name(const std::array<char, 3>& tag) {
  return "teams_" + std::string(tag.data(), tag.size()) + ".csv";
}

std::string header_line(const std::array<char, 3>& tag) {
  std::string line(tag.data(), tag.size());
  line += ";Name;Pic Name;Skill;Start Year;End Year";
  for (int i = 1; i <= 32; ++i) {
    line += ";Speciality";
    line += std::to_string(i);
  }
  line += ";x";
  line += line_end;
  return line;
}

std::string row_line(const team_record& team, std::string_view name) {
  std::string line;
  line.reserve(256);
  append_integer(line, team.id);
  line += ';';
  line += name;
  line += ";;";
  append_integer(line, team.skill);
  line += ';';
  append_integer(line, team.start_year);
  line += ';';
  append_integer(line, team.end_year);
  line += ';';
  // Slot 1 of a finished team is always filled.
  line += number_to_spec(team.specialities[0]);
  line += ';';
  for (std::size_t slot = 1; slot < speciality_slots; ++slot) {
    if (team.specialities[slot] != empty_slot) line += number_to_spec(team.specialities[slot]);
    line += ';';
  }
  line += ";;;;;;;;;;;;;;;;;;;;;;;;;;;;x";  // fields 12..39 empty, then field 40
  line += line_end;
  return line;
}

std::size_t put(const team_record& team, checked_output& team_file, names_source& source,
                names_folder& names) {
  const std::string_view code(source.current_code.data(), source.current_code.size());
  std::unique_ptr<byte_source> file = names.open(source.file_name);
  if (!file) {
    throw failure("names file \"" + source.file_name + "\" is gone (it was removed or moved)");
  }
  // Places found in another file, or in this one before it changed, say nothing of it now.
  const std::optional<file_identity> now = file->identity();
  if (!now || now != source.known_file) {
    source.places.fill({});
    source.known_file = now;
  }
  category_place* place = nullptr;
  for (std::size_t c = 0; c < categories.size(); ++c) {
    if (categories[c].code == code) place = &source.places[c];
  }
  // From the category's known place when it is not past the wanted line,
  // else from the start of the file.
  category_place from{0, {}};
  if (place != nullptr && place->line >= 0 && place->line <= source.used) from = *place;
  names_line_reader reader(*file, from.at);
  std::string_view line;
  if (reader.next_with_code(code, source.used - from.line, line)) {
    const std::string row = row_line(team, name_of_line(line));
    team_file.write(row);
    if (place != nullptr) *place = {source.used + 1, reader.place()};
    return row.size();
  }
  throw failure("names file \"" + source.file_name + "\" now holds fewer " + std::string(code) +
                " names than it did when they were counted");
}

team_file_writer::team_file_writer(std::ostream& out, const std::array<char, 3>& tag)
    : tag_(tag), checked_(out, "team file \"" + team_file_name(tag) + "\"") {}

void team_file_writer::header() {
  const std::string line = header_line(tag_);
  checked_.write(line);
  put_out(line.size());
}

bool team_file_writer::row(const team_record& team, names_source& source, names_folder& names) {
  if (!gathering_) {
    put_out(put(team, checked_, source, names));
    return true;
  }
  put(team, gathered_, source, names);
  if (block_.held().size() < block_size) return false;
  put_out_rows();
  return true;
}

void team_file_writer::put_out_rows() {
  // Flushed even when the block is empty: a write that failed before shows.
  const std::string_view rows = block_.held();
  checked_.write(rows);
  const std::size_t length = rows.size();
  block_.clear();
  put_out(length);
}

void team_file_writer::put_out(std::size_t line_length) {
  checked_.flush();
  whole_lines_ += static_cast<std::streamoff>(line_length);
}

}  // namespace teamgen
