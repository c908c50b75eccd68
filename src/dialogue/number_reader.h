#pragma once

#include <cstdint>
#include <istream>

namespace teamgen {

enum class number_status {
  number,         // a whole number of the grammar below, in the signed 32-bit range
  not_a_number,   // something was taken, or nothing could be, that is not such a number
  end_of_input,   // the input ended before any character of an answer arrived
};

// Reads one number answer from `in`.
//
// Skips blanks, horizontal tabs and line ends (LF, and CR LF) first; the end
// of input while skipping gives end_of_input. Then takes the longest run of
// characters that can belong to a number:
//   [sign] digits [ ('#'|':') extended-digits ('#'|':') ] [ ('E'|'e') [sign] digits ]
// where digits may hold underscores and extended digits are 0-9, A-F, a-f
// (and underscores). The run never includes a line end.
//
// The run is a number when it has that form exactly: single underscores only
// between two digits, a base from 2 to 16 with every extended digit below it,
// the same delimiter closing the based part as opened it, an exponent with
// digits and without a minus sign, and a value within -2147483648..2147483647.
// An exponent multiplies by the base (10 for a decimal number): 2#1#E3 is 8.
//
// On number, `value` holds it; on anything else `value` is unchanged. The
// characters after the run stay unread in every case, so "12abc" gives 12 and
// leaves "abc" for the next answer.
number_status read_number(std::istream& in, std::int32_t& value);

}  // namespace teamgen
