#include "platform/failure.h"

#include <cstring>

namespace teamgen {

std::string with_reason(const std::string& what, int errno_value) {
  if (errno_value == 0) return what;
  return what + ": " + std::strerror(errno_value);
}

}  // namespace teamgen
