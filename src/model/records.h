#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "model/category.h"
#include "model/names_file.h"

namespace teamgen {

// The dialogue's answers, handed to the generation driver.
struct request {
  std::array<char, 3> tag{};                          // letters raised to upper case
  std::array<std::int32_t, category_total> counts{};  // in category order
  std::int32_t first_id = 0;
};

// The teams that `counts` ask for: the sum of the counts above 0 (a count of
// 0 or less asks for none).
std::int64_t teams_asked(const std::array<std::int32_t, category_total>& counts);

// Where a category's next line stands in the names file: reading from `at`,
// the first line that carries the category's code is its line number `line`
// (0 for its first line). A line of -1 marks a place not known.
struct category_place {
  std::int64_t line = -1;
  names_file_place at;
};

// A block of the names file that rows take their names from: read whole
// while the file stayed unchanged (it was looked at before and after the
// read), and kept while looks at the file's name find it as it was.
struct names_file_block {
  std::string bytes;                       // empty when no block is held
  std::uint64_t offset = 0;                // of bytes[0] in the file
  bool at_end = false;                     // the file ends where the block does
  std::optional<file_identity> look;       // the file's name looked at after the read
  std::chrono::milliseconds looked_at{0};  // when it was last looked at
};

// Where team names come from: the names file and the driver's place in it.
struct names_source {
  std::string file_name;               // the whole typed line, exactly as typed
  std::array<char, 3> current_code{};  // set by the driver for each category
  std::int32_t used = 0;               // names of current_code taken by earlier teams
  // Where each category's next line starts in the names file, in category
  // order, found by the counting and by every row; they hold only while the
  // file is the one `known_file` describes.
  std::optional<file_identity> known_file;
  std::array<category_place, category_total> places{};
  // The file was seen changing (while it was counted or read) and has not
  // been seen settled since: the next row waits for it to settle.
  bool unsettled = false;
  names_file_block block;
};

// Raises the letters a to z to A to Z in place and changes nothing else.
void upper_case(char* text, std::size_t length);

}  // namespace teamgen
