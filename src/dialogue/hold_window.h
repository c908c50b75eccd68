#pragma once

#include <iosfwd>

#include "platform/platform.h"

namespace teamgen {

// The text that keeps a console window open once the program has ended.
inline constexpr const char* hold_window_prompt = "Press Enter to close this window.";

// Whether the console window closes as the program ends, taking its last lines
// with it: the console belongs to this program alone (no shell it was typed
// into shares it, as when it was started from Explorer) and standard input and
// output are that console. A run piped or sent to a file ends as any other.
bool window_closes_with_program(const platform::console_attachment& console);

// When `alone` (the window closes with the program), writes a line end and
// the prompt to `out`, puts them on the screen and then calls
// `wait_for_line`, which returns once the user has ended a line (or the
// console's input has ended). Otherwise writes nothing and does not wait.
void hold_window(bool alone, std::ostream& out, void (*wait_for_line)());

}  // namespace teamgen
