#include "dialogue/hold_window.h"

#include <istream>
#include <ostream>
#include <string>

namespace teamgen {

void hold_window(bool alone, std::istream& in, std::ostream& out) {
  if (!alone) return;
  out << '\n' << hold_window_prompt << std::flush;
  // A run that stopped because the input ended (Ctrl-Z on a console) still
  // waits: a console can be read again after an end of input.
  in.clear();
  std::string line;
  std::getline(in, line);
}

}  // namespace teamgen
