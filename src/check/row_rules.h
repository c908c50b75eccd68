#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "check/field_reader.h"

namespace teamgen {

// Where the faults go: the line (1 for the header) and what is wrong.
using fault_sink = std::function<void(std::uint64_t line, std::string_view what)>;

// What the check makes of a row's ID: given the ID and where its row begins,
// the fault the row has for it, or an empty text for none.
using id_judge = std::function<std::string(std::int32_t id, const line_start& row)>;

struct check_totals {
  std::uint64_t rows = 0;  // team rows: the lines after the header but a second header
  std::uint64_t faults = 0;
};

// The rules of a team file's lines, told of each line by a field_reader.
//
// Causes of the whole file, each told once, on the first line that shows
// it: a first line whose fields are the header's separated by commas (a
// spreadsheet's save in some languages), after which no line is judged
// (stopped()); lines that end in LF alone, or in CR CR LF, after which the
// lines are judged as if they ended in CR LF.
//
// The first line must be the team file's header, with a tag of three
// characters and no blank (platform::holds_blank), in upper case, that of
// the file's name when that is teams_XXX.csv. A header whose every field is
// in double quotes is reported once, and the reader then takes the quotes off
// every field that has them. A first line that is a team's row (its 40
// fields, a number first) is reported as a missing header and judged as a
// row; a later line that is a header, of any tag, is reported as a second
// header. A header that is none is quoted (shown_bytes), cut at 60
// characters.
//
// A row must have the row's 40 fields (a row without them is reported for
// that alone, besides its ID): an ID that is a number and passes `judge`; a
// name without a control character (below 0x20 but a tab, or 0x7F); a skill, start year and end
// year of generation's tables, the end after the start; the specialities of check_specialities;
// field 39 empty and field 40 "x". Each fault goes to `fault` with its line, and is counted.
class row_rules final : public field_reader::line_handler {
 public:
  // `file_name`: of it only the part after the last / or \ counts.
  row_rules(std::string_view file_name, const id_judge& judge, const fault_sink& fault);

  // How many bytes of the first line the rules need to see whole.
  static std::size_t header_bytes();

  void line_ended(field_reader& line) override;
  // A fault of the file found outside its lines (its start, its end).
  void report(std::uint64_t line, const std::string& what);
  check_totals totals() const { return totals_; }
  // True once the file is seen to be no team file whose lines can be judged.
  bool stopped() const { return stopped_; }
  // True once the first line was read as a team file's header, whatever
  // faults its tag has.
  bool header_found() const { return header_found_; }

 private:
  void check_header(field_reader& line);
  void check_row(const field_reader& row, std::size_t fields);

  const id_judge& judge_;
  const fault_sink& fault_;
  std::string_view name_tag_;
  check_totals totals_;
  bool stopped_ = false;
  bool header_found_ = false;
};

}  // namespace teamgen
