#pragma once

#include <string>

namespace teamgen {

// Stops the program at once, in every build, for a call that breaks a
// precondition of generation: writes a line end and "teamgen: programming
// error: " followed by `what` to standard error, then calls std::abort().
// Such a call is a bug in the program, not a failure of the run, so it is not
// thrown as a `failure` that main would report as an ordinary stop.
[[noreturn]] void programming_error(const std::string& what);

}  // namespace teamgen
