/*
 * Tells a console that would vanish with the program from a shared or redirected one, and flushes
 * a prompt before waiting.
 */
#include "dialogue/hold_window.h"

#include <ostream>

namespace teamgen {

bool window_closes_with_program(const platform::console_attachment& console) {
  return console.input_is_console && console.output_is_console && console.processes == 1;
}

void hold_window(bool alone, std::ostream& out, void (*wait_for_line)()) {
  if (!alone) return;
  out << '\n' << hold_window_prompt << std::flush;
  wait_for_line();
}

}  // namespace teamgen
