/*
 * Turns teams into the lines of a team file and keeps track of how much of it has gone out whole.
 * row() has put() fetch the name and build the line, which goes either straight to the file or
 * into the block. Both ways end in put_out(), which flushes before it adds to whole_lines_.
 */
#include "output/team_file.h"

#include <charconv>

#include "model/name_fetch.h"
#include "model/speciality.h"
#include "platform/failure.h"

namespace teamgen {

namespace {

constexpr std::string_view line_end = "\r\n";

void append_integer(std::string& out, std::int32_t value) {
  char digits[16];
  // to_chars() writes no terminating null, so result.ptr marks the end; the longest value,
  // -2147483648, takes 11 of the 16 characters.
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

}  // namespace

std::string team_file_name(const std::array<char, 3>& tag) {
  return "teams_" + std::string(tag.data(), tag.size()) + ".csv";
}

std::string_view tag_in_team_file_name(std::string_view name) {
  constexpr std::string_view before = "teams_";
  constexpr std::string_view after = ".csv";
  // The length, 6 + 3 + 4 = 13, is tested first, so that prefix and suffix cannot overlap; the
  // tag's own characters are not checked.
  if (name.size() != before.size() + 3 + after.size() || !name.starts_with(before) ||
      !name.ends_with(after)) {
    return {};
  }
  return name.substr(before.size(), 3);
}

std::string header_line(const std::array<char, 3>& tag) {
  std::string line(tag.data(), tag.size());
  line += ";Name;Pic Name;Skill;Start Year;End Year";
  for (std::size_t i = 1; i <= row_field::header_specialities; ++i) {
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
  // An empty slot still gets its separator, or the later fields would shift; fields 11 to 38 then
  // follow as 28 bare separators.
  for (std::size_t slot = 1; slot < speciality_slots; ++slot) {
    if (team.specialities[slot] != empty_slot) line += number_to_spec(team.specialities[slot]);
    line += ';';
  }
  // The empty fields, each with its separator, then the last "x".
  line.append(row_field::last_x - row_field::first_empty, ';');
  line += 'x';
  line += line_end;
  return line;
}

std::size_t put(const team_record& team, checked_output& team_file, names_source& source,
                names_folder& names) {
  // One string's memory for the names of all rows.
  thread_local std::string name;
  // Fetched before anything is written, so a missing name leaves no partial row behind.
  fetch_name(source, names, name);
  const std::string row = row_line(team, name);
  team_file.write(row);
  return row.size();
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
    // Here the row is counted only after its flush succeeded; a gathered row is counted while it
    // may still wait in the block.
    put_out(put(team, checked_, source, names));
    if (summary_) summary_->add(source.current_code, team);
    return true;
  }
  put(team, gathered_, source, names);
  if (summary_) summary_->add(source.current_code, team);
  if (block_.held().size() < block_size) return false;
  put_out_rows();
  return true;
}

void team_file_writer::put_out_rows() {
  // Flushed even when the block is empty: a write that failed before shows.
  const std::string_view rows = block_.held();
  checked_.write(rows);
  const std::size_t length = rows.size();
  // Cleared only now, because rows is a view into the block's own string; the length was taken
  // beforehand for the same reason.
  block_.clear();
  put_out(length);
}

void team_file_writer::put_out(std::size_t line_length) {
  checked_.flush();
  // Reached only when the flush did not throw, so a failed line or block is left out of the
  // length.
  whole_lines_ += static_cast<std::streamoff>(line_length);
}

}  // namespace teamgen
