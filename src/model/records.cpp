#include "model/records.h"

namespace teamgen {

counted_names count_names(byte_source& file, names_source& source) {
  counted_names counted;
  available_names& available = counted.available;
  const std::optional<file_identity> before_reading = file.identity();
  names_line_reader reader(file);
  std::string_view line;
  bool carriage_return = false;  // in a line, before any line feed
  for (names_file_place before = reader.place(); reader.next(line); before = reader.place()) {
    if (!carriage_return && !reader.met_line_feed()) {
      carriage_return = line.find('\r') != std::string_view::npos;
    }
    for (std::size_t i = 0; i < categories.size(); ++i) {
      if (line_has_code(line, categories[i].code)) {
        if (available[i]++ == 0) source.places[i] = {0, before};
        if (counted.fault.what == names_file_fault::kind::none) {
          switch (fault_of_name(name_of_line(line))) {
            case name_fault::semicolon:
              counted.fault = {names_file_fault::kind::semicolon, reader.line_number()};
              break;
            case name_fault::control_character:
              counted.fault = {names_file_fault::kind::control_character, reader.line_number()};
              break;
            case name_fault::none:
              break;
          }
        }
        break;
      }
    }
  }
  if (carriage_return && !reader.met_line_feed()) {
    counted.fault = {names_file_fault::kind::cr_line_ends, 0};
  }
  // The places hold only for the file as it stood through the whole count.
  const std::optional<file_identity> after_reading = file.identity();
  source.unsettled = before_reading != after_reading;
  source.known_file = source.unsettled ? std::nullopt : before_reading;
  return counted;
}

void upper_case(char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - ('a' - 'A'));
  }
}

}  // namespace teamgen
