#include "platform/failure.h"

#include <cstring>

namespace teamgen {

std::string with_reason(const std::string& what, int errno_value) {
  if (errno_value == 0) return what;
  return what + ": " + std::strerror(errno_value);
}

// Built by appending: GCC 12 at -O3 misreads "\"" + a string as an
// overlapping copy.
std::string in_quotes(std::string_view text) {
  std::string quoted(1, '"');
  quoted += text;
  quoted += '"';
  return quoted;
}

}  // namespace teamgen
