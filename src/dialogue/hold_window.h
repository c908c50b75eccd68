#pragma once

#include <iosfwd>

namespace teamgen {

// The text that keeps a console window open once the program has ended.
inline constexpr const char* hold_window_prompt = "Press Enter to close this window.";

// When `alone` (the console window belongs to this program alone and closes
// with it, as when it was started by a double-click), writes a line end and
// the prompt to `out` and waits for one line of `in`, or for its end. Otherwise
// reads and writes nothing.
void hold_window(bool alone, std::istream& in, std::ostream& out);

}  // namespace teamgen
