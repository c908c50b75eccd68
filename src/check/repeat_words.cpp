/*
 * Builds the texts for a repeated ID, such as "ID 7 is also the ID of a.csv:12" when the earlier
 * row's place is known.
 */
#include "check/repeat_words.h"

namespace teamgen {

std::string id_of_an_earlier_row(std::int32_t id) {
  return "ID " + std::to_string(id) + " is also the ID of an earlier row";
}

std::string id_of_the_row_at(std::int32_t id, std::string_view file, std::uint64_t line) {
  std::string what = "ID " + std::to_string(id) + " is also the ID of ";
  what += file;
  what += ':';
  what += std::to_string(line);
  return what;
}

}  // namespace teamgen
