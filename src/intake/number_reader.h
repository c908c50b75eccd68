#pragma once

#include <cstdint>
#include <istream>

namespace teamgen {

enum class number_status {
  number,        // a whole number of the grammar below, in the signed 32-bit range
  not_a_number,  // something was taken, or nothing could be, that is not such a number
  end_of_input,  // the input ended before any character of an answer arrived
};

// Reads one number answer from `in`, by peek() and get() only.
//
// First skips blanks, horizontal tabs and line ends (LF, and CR directly
// followed by LF); a CR not followed by LF is not skipped. If the input ends
// while skipping, returns end_of_input, with nothing of an answer consumed.
//
// Then consumes the run: the longest sequence of the characters that follow
// and match, each part being taken as far as it goes,
//   [sign] {D|_} [ delim {X|_} [delim] ] [ ('E'|'e') [sign] {D|_} ]
// where sign is + or -, delim is # or :, D is 0-9 and X is 0-9, A-F or a-f.
// The based part and the exponent are taken only after at least one D or _;
// E and e inside a based part are digits. The run never includes a line end.
// Everything after the run stays unread, whatever the result: "12abc" gives
// 12 and leaves "abc"; "16#1G#" is not a number and leaves "G#"; "12#" before
// a line end is not a number and leaves the line end; "abc" is not a number
// and leaves "abc" (the run is empty).
//
// The run is a number when it has this form exactly:
//   [sign] digits [ delim based-digits same-delim ] [ ('E'|'e') ['+'] digits ]
// with at least one digit in each part, single underscores only between two
// digits, the digits before the delimiter giving a base from 2 to 16, every
// based digit below that base, and a value within -2147483648..2147483647 (a
// minus sign applies to the whole value, so -2147483648 is a number and
// 2147483648 is not). The exponent multiplies by the base (10 for a decimal
// number): 2#1#E3 is 8, 2E3 is 2000, and a zero mantissa gives 0 whatever
// the exponent. Lone signs, stray underscores, unclosed or mismatched based
// parts, exponents with a minus sign or without digits, and values out of
// range are not numbers.
//
// On number, `value` holds it; on anything else `value` is unchanged. When
// the input ends during or right after the run, the run is judged as it is
// ("42" and then the end gives 42) and the stream's eofbit is set.
number_status read_number(std::istream& in, std::int32_t& value);

// As read_number, and tells a run that has a number's form exactly but a
// value out of range: `beyond` becomes 1 above the range, -1 below it, and 0
// for every other run.
number_status read_number(std::istream& in, std::int32_t& value, int& beyond);

}  // namespace teamgen
