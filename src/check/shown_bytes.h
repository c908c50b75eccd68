#pragma once

#include <string>
#include <string_view>

namespace teamgen {

// `bytes` of a file as a fault line shows them, so that no byte of a file
// reaches a terminal raw: a backslash doubled, and every control character
// (C0, DEL, and C1 as UTF-8 or as single bytes 0x80 to 0x9F) escaped as
// \0, \t, \r, \n or \xHH (lower-case hex, one for each byte).
std::string shown_bytes(std::string_view bytes);

}  // namespace teamgen
