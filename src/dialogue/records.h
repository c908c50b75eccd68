#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/category.h"

namespace teamgen {

// The dialogue's answers, handed to the generation driver.
struct request {
  std::array<char, 3> tag{};                          // letters raised to upper case
  std::array<std::int32_t, category_total> counts{};  // in category order
  std::int32_t first_id = 0;
};

// Where team names come from: the names file and the driver's place in it.
struct names_source {
  std::string file_name;          // the whole typed line, exactly as typed
  std::array<char, 3> current_code{};  // set by the driver for each category
  std::int32_t used = 0;          // names of current_code taken by earlier teams
};

// Raises the letters a to z to A to Z in place and changes nothing else.
void upper_case(char* text, std::size_t length);

}  // namespace teamgen
