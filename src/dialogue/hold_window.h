#pragma once

#include <iosfwd>

namespace teamgen {

// The text that keeps a console window open once the program has ended.
inline constexpr const char* hold_window_prompt = "Press Enter to close this window.";

// When `alone` (the console window belongs to this program alone and closes
// with it, as when it was started by a double-click), writes a line end and
// the prompt to `out`, puts them on the screen and then calls
// `wait_for_line`, which returns once the user has ended a line (or the
// console's input has ended). Otherwise writes nothing and does not wait.
void hold_window(bool alone, std::ostream& out, void (*wait_for_line)());

}  // namespace teamgen
