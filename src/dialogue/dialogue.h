#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "dialogue/rules.h"
#include "model/records.h"
#include "platform/names_folder.h"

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

// A names file opened as the dialogue takes one: `file` is open, its first
// bytes read ahead and handed out again, or null with `refused` saying why.
struct opened_names {
  std::unique_ptr<byte_source> file;
  std::optional<refusal> refused;
};
// Opens the names file named `name`, which becomes the name it was found
// under (names_to_try: as typed, or without the quotes or escapes that a
// console or terminal adds to a dragged path). Throws `failure` when something exists
// under the name that cannot be opened or read.
opened_names open_names_file(names_folder& names, std::string& name);

}  // namespace teamgen
