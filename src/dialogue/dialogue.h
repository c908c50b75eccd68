#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "model/names_folder.h"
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

// The dialogue's checks, also used by the web page's form and the answers
// given as options.

// Why an answer is refused, as the dialogue says it before it asks again.
inline constexpr std::string_view invalid_tag_reason = "Invalid tag";
inline constexpr std::string_view invalid_filename_reason = "Invalid filename";
inline constexpr std::string_view utf16_names_reason =
    "That file is UTF-16 text: save it as UTF-8 or ANSI";
inline constexpr std::string_view not_a_number_reason = "That's not a number, is it?";
inline constexpr std::string_view last_id_reason = "The last team's ID would be above 2147483647";
// "You need N more names."
std::string more_names_reason(std::int64_t missing);

// The tag that a tag answer of exactly three characters gives, raised to
// upper case, or nullopt when the answer has another length or holds a
// character that the team file's name cannot (or, by `text`, is no text).
std::optional<std::array<char, 3>> tag_of_answer(std::string_view answer,
                                                 name_text text = name_text::typed);

// A names file opened as the dialogue takes one: `file` is open, its first
// bytes read ahead and handed out again, or null with `refusal` saying why.
struct opened_names {
  std::unique_ptr<byte_source> file;
  std::string_view refusal;  // one of the reasons above; empty when `file` is open
};
// Opens the names file named `name`, which becomes the name between double
// quotes when only that names a file. Throws `failure` when something exists
// under the name that cannot be opened or read.
opened_names open_names_file(names_folder& names, std::string& name);

// False when the last of the teams that `counts` asks for would get an ID
// above the signed 32-bit range, counting on from `first_id`.
bool last_id_fits(std::int32_t first_id, const std::array<std::int32_t, category_total>& counts);

}  // namespace teamgen
