#pragma once

#include <string>
#include <string_view>

namespace teamgen {

// `bytes` of a file as a fault line shows them, so that no byte of a file
// reaches a terminal raw: a backslash doubled, and every control character
// (C0, DEL, and C1 as UTF-8) and every byte that is no part of a character
// of UTF-8 (a letter of a single-byte code page such as Windows-1252, a
// character cut short) escaped as \0, \t, \r, \n or \xHH (lower-case hex,
// one for each byte).
std::string shown_bytes(std::string_view bytes);

}  // namespace teamgen
