#include "model/records.h"

namespace teamgen {

available_names count_names(byte_source& file, names_source& source) {
  available_names available{};
  source.known_file = file.identity();
  names_line_reader reader(file);
  std::string_view line;
  for (names_file_place before = reader.place(); reader.next(line); before = reader.place()) {
    for (std::size_t i = 0; i < categories.size(); ++i) {
      if (line_has_code(line, categories[i].code)) {
        if (available[i]++ == 0) source.places[i] = {0, before};
        break;
      }
    }
  }
  return available;
}

void upper_case(char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - ('a' - 'A'));
  }
}

}  // namespace teamgen
