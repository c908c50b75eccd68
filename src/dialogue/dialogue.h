#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string_view>

#include "dialogue/names_file.h"
#include "dialogue/records.h"

namespace teamgen {

// Called once, after the first ID is read, to make and write the teams.
using generation_step = std::function<void(request&, names_source&)>;

// Runs the whole dialogue on `in` and `out`: banner, tag, names file, counts,
// first ID, then `generate`, then the closing message (ended with a line end).
// Throws `failure` on every stop: input ending while an answer is awaited, a
// names file that exists but cannot be opened or read, output that cannot be
// written, or a failure of `generate`.
void run_dialogue(std::istream& in, std::ostream& out, names_folder& names,
                  const generation_step& generate);

// The dialogue's checks, also used by the web page's form.

// The tag that a tag answer of exactly three characters gives, raised to
// upper case, or nullopt when the answer has another length or holds a
// character that the team file's name cannot.
std::optional<std::array<char, 3>> tag_of_answer(std::string_view answer);

// How many lines of the names file carry each category's code, in category
// order. Notes in `source` where each category's first line starts, so that
// no category's first row reads the file from its start again.
using available_names = std::array<std::int64_t, category_total>;
available_names count_names(byte_source& file, names_source& source);

// False when the last of the teams that `counts` asks for would get an ID
// above the signed 32-bit range, counting on from `first_id`.
bool last_id_fits(std::int32_t first_id, const std::array<std::int32_t, category_total>& counts);

}  // namespace teamgen
