#pragma once

#include <array>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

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
// and at the end. With `names_file_answer` (a file dropped on the program),
// the names file's first answer is that one, shown after its prompt as if it
// had been typed; a refused one is asked again from `in` as usual. Throws
// `failure` on every stop: input ending while an answer is awaited, a names
// file that exists but cannot be opened or read, or output that cannot be
// written.
answers run_dialogue(std::istream& in, std::ostream& out, names_folder& names,
                     std::optional<std::string_view> names_file_answer = std::nullopt);

// The closing message once the teams are written: "Done!" and the team
// file's name, ended with a line end and put out; with a `note`, the note's
// line before it. Throws `failure` when it cannot be written.
void write_closing_message(std::ostream& out, const std::array<char, 3>& tag,
                           std::string_view note = {});

}  // namespace teamgen
