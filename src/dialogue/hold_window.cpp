#include "dialogue/hold_window.h"

#include <ostream>

namespace teamgen {

void hold_window(bool alone, std::ostream& out, void (*wait_for_line)()) {
  if (!alone) return;
  out << '\n' << hold_window_prompt << std::flush;
  wait_for_line();
}

}  // namespace teamgen
