#pragma once

#include <array>
#include <istream>
#include <ostream>
#include <string>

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

}  // namespace teamgen
