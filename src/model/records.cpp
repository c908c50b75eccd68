/*
 * Stateless helpers that total a request's team counts and capitalise text buffers.
 */
#include "model/records.h"

namespace teamgen {

std::int64_t teams_asked(const std::array<std::int32_t, category_total>& counts) {
  // 64 bits wide, since several int32 counts together can exceed the int32 range.
  std::int64_t teams = 0;
  for (std::int32_t count : counts) teams += count > 0 ? count : 0;
  return teams;
}

void upper_case(char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - ('a' - 'A'));
  }
}

}  // namespace teamgen
