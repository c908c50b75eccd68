#pragma once

#include <array>
#include <cstddef>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "model/records.h"
#include "model/team_record.h"
#include "output/checked_output.h"
#include "output/run_summary.h"
#include "platform/names_folder.h"

// The team file, which the game reads: a ";"-separated table that the game
// reads by position, so fields are never quoted or escaped and the column
// order is fixed. Every line, the last included, ends in CR LF.
//
//   header: tag;Name;Pic Name;Skill;Start Year;End Year;Speciality1;...;Speciality32;x
//   row:    id;name;;skill;start;end;spec1;spec2;spec3;spec4;spec5; 28 empty fields ;x
//
// A row has one field more than the header: its "x" is field 40.
namespace teamgen {

// Where each field of a row stands, counted from 0: the writer, --check and
// the page's preview all read the row by these.
namespace row_field {
inline constexpr std::size_t id = 0;
inline constexpr std::size_t name = 1;
inline constexpr std::size_t picture = 2;  // always empty
inline constexpr std::size_t skill = 3;
inline constexpr std::size_t start_year = 4;
inline constexpr std::size_t end_year = 5;
// The team's speciality_slots specialities, slot 1 first; they stand under
// the header's Speciality1 onward.
inline constexpr std::size_t first_speciality = 6;
// The header's columns Speciality1..Speciality32, of which a team fills the
// first speciality_slots.
inline constexpr std::size_t header_specialities = 32;
// The empty fields: those after the team's specialities, up to and with the
// one under the header's "x".
inline constexpr std::size_t first_empty = first_speciality + speciality_slots;
inline constexpr std::size_t under_header_x = first_speciality + header_specialities;
// The row's last field, which holds "x".
inline constexpr std::size_t last_x = under_header_x + 1;
// How many fields a row has; the header has one fewer.
inline constexpr std::size_t count = last_x + 1;
}  // namespace row_field

// "teams_" + tag + ".csv"
std::string team_file_name(const std::array<char, 3>& tag);

// The tag in a team file's name ("GER" of "teams_GER.csv"), or empty when
// `name` is no team file's name.
std::string_view tag_in_team_file_name(std::string_view name);

// The header line for `tag`, with its line end.
std::string header_line(const std::array<char, 3>& tag);

// The row of `team` named `name`, with its line end.
std::string row_line(const team_record& team, std::string_view name);

// Appends the row of a finished `team` to `team_file`, taking its name from
// the names file (fetch_name: the (used + 1)-th line that carries
// current_code, read only while the file stays unchanged). Holds no names
// between rows, only a block of the file, read whole while the file stayed
// unchanged, that it takes names from while looks find the file as it was.
// Returns the length of the row. Throws `failure`, writing nothing, when no whole name
// can be fetched. The row goes out through `team_file`, so a write that
// fails names the team file and the system's reason.
std::size_t put(const team_record& team, checked_output& team_file, names_source& source,
                names_folder& names);

// Writes a team file line by line to `out`, from its start, putting each line
// out at once; or, once gather_rows() was called, gathering the rows in a
// block that is put out whole when it holds `block_size` bytes or more, and
// at put_out_rows(). Either way only whole lines are handed on. A failed
// write or flush throws `failure` (cannot write team file "teams_XXX.csv",
// and the system's reason). whole_lines() is the length of the lines put out
// whole: what the driver cuts the file back to when a write fails part-way.
class team_file_writer {
 public:
  static constexpr std::size_t block_size = 64 * 1024;

  team_file_writer(std::ostream& out, const std::array<char, 3>& tag);

  void header();
  // Rows from now on are gathered in blocks.
  void gather_rows() { gathering_ = true; }
  // The row of `team` as put() writes it. True when it went out, with any
  // rows gathered before it; false when it waits in the block.
  bool row(const team_record& team, names_source& source, names_folder& names);
  // Puts out the rows gathered and not yet put out.
  void put_out_rows();
  std::streamoff whole_lines() const { return whole_lines_; }
  // Every row made from now on is also counted in `summary`, as it is made
  // (gathered or put out), of the category of the source's current_code.
  void summarize_into(run_summary& summary) { summary_ = &summary; }

 private:
  // The rows gathered, kept whole in one string.
  class row_block final : public std::streambuf {
   public:
    std::string_view held() const { return rows_; }
    void clear() { rows_.clear(); }

   protected:
    int_type overflow(int_type c) override {
      if (!traits_type::eq_int_type(c, traits_type::eof())) rows_ += traits_type::to_char_type(c);
      return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* text, std::streamsize n) override {
      rows_.append(text, static_cast<std::size_t>(n));
      return n;
    }

   private:
    std::string rows_;
  };

  void put_out(std::size_t line_length);

  std::array<char, 3> tag_;
  checked_output checked_;
  std::streamoff whole_lines_ = 0;
  bool gathering_ = false;
  run_summary* summary_ = nullptr;
  row_block block_;
  std::ostream block_stream_{&block_};
  checked_output gathered_{block_stream_, "the rows gathered"};  // never fails
};

}  // namespace teamgen
