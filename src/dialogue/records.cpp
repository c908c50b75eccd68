/*
 * Upper-cases text by its given length, needing neither locale nor terminating null.
 */
#include "dialogue/records.h"

namespace teamgen {

void upper_case(char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - ('a' - 'A'));
  }
}

}  // namespace teamgen
