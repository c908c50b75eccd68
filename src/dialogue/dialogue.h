#pragma once

#include <functional>
#include <istream>
#include <ostream>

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

}  // namespace teamgen
