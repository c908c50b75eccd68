#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string_view>

#include "platform/names_folder.h"
#include "model/records.h"

namespace teamgen {

// What the dialogue asked for, handed to the generation driver.
struct answers {
  request req;
  names_source source;  // the names file as typed, and where its counting found each category
};

// Runs the dialogue on `in` and `out`: banner, tag, names file (counted),
// counts and first ID, everything written put out before each answer is read
// and at the end. Throws `failure` on every stop: input ending while an
// answer is awaited, a names file that exists but cannot be opened or read,
// or output that cannot be written.
answers run_dialogue(std::istream& in, std::ostream& out, names_folder& names);

// The closing message once the teams are written: "Done!" and the team
// file's name, ended with a line end and put out. Throws `failure` when it
// cannot be written.
void write_closing_message(std::ostream& out, const std::array<char, 3>& tag);

// The dialogue's checks, also used by the web page's form.

// The tag that a tag answer of exactly three characters gives, raised to
// upper case, or nullopt when the answer has another length or holds a
// character that the team file's name cannot.
std::optional<std::array<char, 3>> tag_of_answer(std::string_view answer);

// False when the last of the teams that `counts` asks for would get an ID
// above the signed 32-bit range, counting on from `first_id`.
bool last_id_fits(std::int32_t first_id, const std::array<std::int32_t, category_total>& counts);

}  // namespace teamgen
