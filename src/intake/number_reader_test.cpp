/*
 * Feeds read_number short texts from string streams and checks the status, the value and what
 * stays unread. Tables of cases go through one helper, which sets the value to a marker before
 * each read, so that a refused number which wrote to it would show. The last test reads one stream
 * several times instead, because what one read leaves is where the next one starts.
 */
#include "intake/number_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/failure.h"

namespace teamgen {
namespace {

using enum number_status;

// What `value` holds before each read; a case that is not a number expects it untouched.
constexpr std::int32_t unchanged = 555;

struct reader_case {
  std::string input;
  number_status status;
  std::int32_t value;
  std::string rest;  // what stays unread
};

// Goes to the stream buffer directly, so blanks are kept and an eofbit set by the read does not
// hide what is left.
std::string unread(std::istream& in) {
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void check(const std::vector<reader_case>& cases) {
  for (const reader_case& c : cases) {
    // The input quoted with its controls escaped, to name a failing case.
    SCOPED_TRACE(in_quotes(c.input));
    std::istringstream in(c.input);
    std::int32_t value = unchanged;
    EXPECT_EQ(read_number(in, value), c.status);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(unread(in), c.rest);
  }
}

// An exponent multiplies by the number's own base, not always by 10: 16#1F#e1 is 31 * 16 = 496,
// and 2#1#E3 is 1 * 2 * 2 * 2 = 8. With a zero mantissa scale() stops before its first round, so
// 0E999999999 costs no long loop.
TEST(ReadNumber, ValidForms) {
  check({
      {"0", number, 0, ""},
      {"7", number, 7, ""},
      {"+7", number, 7, ""},
      {"-7", number, -7, ""},
      {"-0", number, 0, ""},
      {"007", number, 7, ""},
      {"1_000", number, 1000, ""},
      {"1_2_3", number, 123, ""},
      {"16#1F#", number, 31, ""},
      {"16#1f#", number, 31, ""},
      {"16#fF#", number, 255, ""},
      {"16:1F:", number, 31, ""},
      {"16#1E3#", number, 0x1E3, ""},  // E is a digit inside a based part
      {"2#1010#", number, 10, ""},
      {"2:1_0:", number, 2, ""},
      {"8#777#", number, 511, ""},
      {"10#99#", number, 99, ""},
      {"1_6#1_F#", number, 31, ""},
      {"-16#1F#", number, -31, ""},
      {"+16#1F#", number, 31, ""},
      {"2#1#E3", number, 8, ""},
      {"16#1F#e1", number, 496, ""},
      {"16:1F:E+1", number, 496, ""},
      {"2E3", number, 2000, ""},
      {"2e3", number, 2000, ""},
      {"2E+3", number, 2000, ""},
      {"2E0", number, 2, ""},
      {"2E0_3", number, 2000, ""},
      {"1_0E0_2", number, 1000, ""},
      {"-2E3", number, -2000, ""},
      {"0E99999", number, 0, ""},
      {"0E999999999", number, 0, ""},
      {"-0E99999", number, 0, ""},
      {"16#0#E999999999", number, 0, ""},
  });
}

// A lone CR is not_a_number, not end_of_input: the reader takes it, sees no LF after it and puts
// it back with unget(), which also clears the eofbit set by looking past the end. A vertical tab
// is not skipped either, though it counts as white space in C++.
TEST(ReadNumber, SkipsBlanksTabsAndLineEnds) {
  check({
      {"  7", number, 7, ""},
      {"\t7", number, 7, ""},
      {"\n\n7", number, 7, ""},
      {"\r\n\r\n 7", number, 7, ""},
      {" \t\r\n\n\t -7\n", number, -7, "\n"},
      // A CR is skipped only as the start of CR LF.
      {"\r7", not_a_number, unchanged, "\r7"},
      {"\n\r7", not_a_number, unchanged, "\r7"},
      {"\r\r\n7", not_a_number, unchanged, "\r\r\n7"},
      {"\r", not_a_number, unchanged, "\r"},
      {" \v7", not_a_number, unchanged, "\v7"},
  });
}

// The run ends at the first character that cannot continue it, and what was taken is judged alone.
// A sign is taken only at the start or after the exponent mark, so 7-3 gives 7 and leaves -3; a
// second exponent or a third delimiter is left likewise.
TEST(ReadNumber, LeavesTrailingCharactersUnread) {
  check({
      {"12abc", number, 12, "abc"},
      {"5 2", number, 5, " 2"},
      {"12 abc", number, 12, " abc"},
      {"42", number, 42, ""},
      {"42\n", number, 42, "\n"},
      {"42\r\n", number, 42, "\r\n"},
      {"42\r", number, 42, "\r"},
      {"7-3", number, 7, "-3"},
      {"7.5", number, 7, ".5"},
      {"0x1F", number, 0, "x1F"},
      {"16#1F#x", number, 31, "x"},
      {"16#1F##", number, 31, "#"},
      {"16#1F#_", number, 31, "_"},
      {"2E3E4", number, 2000, "E4"},
      {"2E3#", number, 2000, "#"},
      {"2#1#E3 9", number, 8, " 9"},
  });
}

// The limits differ by sign: 2^31 is taken with a minus and refused without. The reader holds
// magnitudes at 2^31 + 1, too large for either sign, so 2^64 + 7 cannot wrap round to 7, and
// 1E999999999 stops scaling after 10 rounds. 214748364E1 is 2147483640 and fits; 214748365E1 is
// 2147483650 and does not.
TEST(ReadNumber, RangeBoundaries) {
  check({
      {"2147483647", number, 2147483647, ""},
      {"+2147483647", number, 2147483647, ""},
      {"2147483648", not_a_number, unchanged, ""},
      {"-2147483648", number, -2147483647 - 1, ""},
      {"-2147483649", not_a_number, unchanged, ""},
      {"2_147_483_647", number, 2147483647, ""},
      {"4294967296", not_a_number, unchanged, ""},            // 2^32
      {"18446744073709551623", not_a_number, unchanged, ""},  // 2^64 + 7
      {"99999999999999999999", not_a_number, unchanged, ""},
      {"-99999999999999999999", not_a_number, unchanged, ""},
      {"0000000000000000000000000042", number, 42, ""},
      {"1" + std::string(1000, '0'), not_a_number, unchanged, ""},
      {"16#7FFFFFFF#", number, 2147483647, ""},
      {"16#80000000#", not_a_number, unchanged, ""},
      {"-16#80000000#", number, -2147483647 - 1, ""},
      {"-16#80000001#", not_a_number, unchanged, ""},
      {"2#1#E30", number, 1 << 30, ""},
      {"2#1#E31", not_a_number, unchanged, ""},
      {"-2#1#E31", number, -2147483647 - 1, ""},
      {"-2#1#E32", not_a_number, unchanged, ""},
      {"2147483647E0", number, 2147483647, ""},
      {"214748364E1", number, 2147483640, ""},
      {"214748365E1", not_a_number, unchanged, ""},
      {"2E9", number, 2000000000, ""},
      {"3E9", not_a_number, unchanged, ""},
      {"1E10", not_a_number, unchanged, ""},
      {"1E1_0", not_a_number, unchanged, ""},
      {"1E999999999", not_a_number, unchanged, ""},
      {"1E99999999999999999999", not_a_number, unchanged, ""},
      {"16#1#E99999999999999999999", not_a_number, unchanged, ""},
  });
}

// The run is taken first and judged afterwards, so 17#1# leaves nothing although 17 is no base:
// its digits are then taken as for base 16. A wrong closing delimiter, as in 16:1F#, is taken too,
// while the G in 16#1G# ends the run and stays. 1#1#E999999999 is refused for its base before
// scale(), where multiplying by 1 would never reach the bound that ends the loop early. 2E-0 is
// refused for its minus sign, whatever its value.
TEST(ReadNumber, NotANumber) {
  check({
      // No digit.
      {"abc", not_a_number, unchanged, "abc"},
      {"-", not_a_number, unchanged, ""},
      {"+", not_a_number, unchanged, ""},
      {"-\n", not_a_number, unchanged, "\n"},
      {"- 5", not_a_number, unchanged, " 5"},
      {"+-5", not_a_number, unchanged, "-5"},
      {"--5", not_a_number, unchanged, "-5"},
      {"_", not_a_number, unchanged, ""},
      {"#5#", not_a_number, unchanged, "#5#"},
      {":5:", not_a_number, unchanged, ":5:"},
      {"-#1#", not_a_number, unchanged, "#1#"},
      {"E3", not_a_number, unchanged, "E3"},
      {"e", not_a_number, unchanged, "e"},
      // Underscores not between two digits.
      {"_1", not_a_number, unchanged, ""},
      {"-_1", not_a_number, unchanged, ""},
      {"1_", not_a_number, unchanged, ""},
      {"1_\n", not_a_number, unchanged, "\n"},
      {"1__0", not_a_number, unchanged, ""},
      {"_16#1F#", not_a_number, unchanged, ""},
      {"16_#1F#", not_a_number, unchanged, ""},
      {"16#_1F#", not_a_number, unchanged, ""},
      {"16#1F_#", not_a_number, unchanged, ""},
      {"16#1__F#", not_a_number, unchanged, ""},
      {"1_E3", not_a_number, unchanged, ""},
      {"2E_3", not_a_number, unchanged, ""},
      {"2E3_", not_a_number, unchanged, ""},
      {"2E3__0", not_a_number, unchanged, ""},
      {"2E+_3", not_a_number, unchanged, ""},
      {"2E_", not_a_number, unchanged, ""},
      // Based parts: unclosed, mismatched, empty, bad base, digit not below the base.
      {"12#", not_a_number, unchanged, ""},
      {"12#\n", not_a_number, unchanged, "\n"},
      {"12#\r\n", not_a_number, unchanged, "\r\n"},
      {"16#1F", not_a_number, unchanged, ""},
      {"16#1F\n", not_a_number, unchanged, "\n"},
      {"16#1G#", not_a_number, unchanged, "G#"},
      {"16#G#", not_a_number, unchanged, "G#"},
      {"16#1F:", not_a_number, unchanged, ""},
      {"16:1F#", not_a_number, unchanged, ""},
      {"16##", not_a_number, unchanged, ""},
      {"0#0#", not_a_number, unchanged, ""},
      {"1#0#", not_a_number, unchanged, ""},
      {"17#1#", not_a_number, unchanged, ""},
      {"99999999999#1#", not_a_number, unchanged, ""},
      {"1#1#E999999999", not_a_number, unchanged, ""},
      {"2#2#", not_a_number, unchanged, ""},
      {"8#8#", not_a_number, unchanged, ""},
      {"10#A#", not_a_number, unchanged, ""},
      // Exponents with a minus sign or without digits.
      {"2E-3", not_a_number, unchanged, ""},
      {"2E-0", not_a_number, unchanged, ""},
      {"16#1F#E-1", not_a_number, unchanged, ""},
      {"2E", not_a_number, unchanged, ""},
      {"2E\n", not_a_number, unchanged, "\n"},
      {"2E+", not_a_number, unchanged, ""},
      {"2Ex", not_a_number, unchanged, "x"},
      {"16#1F#E", not_a_number, unchanged, ""},
  });
}

// Blanks and line ends alone are no answer; they are used up, and the value stays as it was.
TEST(ReadNumber, EndOfInput) {
  check({
      {"", end_of_input, unchanged, ""},
      {" ", end_of_input, unchanged, ""},
      {"\t\t", end_of_input, unchanged, ""},
      {"\n", end_of_input, unchanged, ""},
      {"\n\n\n", end_of_input, unchanged, ""},
      {"\r\n", end_of_input, unchanged, ""},
      {" \t\r\n\n \r\n\t", end_of_input, unchanged, ""},
  });
}

TEST(ReadNumber, SuccessiveAnswersContinueWhereTheLastStopped) {
  std::istringstream in("5 2\n12abc\n42");
  std::int32_t value = unchanged;
  EXPECT_EQ(read_number(in, value), number);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(read_number(in, value), number);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(read_number(in, value), number);
  EXPECT_EQ(value, 12);
  // The run is empty at "abc", so nothing is taken and another read would stop at the same place:
  // the caller has to drop the text itself.
  EXPECT_EQ(read_number(in, value), not_a_number);
  EXPECT_EQ(value, 12);
  in.ignore(3);  // the dialogue drops "abc" with the rest of the line
  EXPECT_EQ(read_number(in, value), number);
  EXPECT_EQ(value, 42);
  // Reading 42 ran into the end and set eofbit, so the next peek() reports the end at once.
  EXPECT_EQ(read_number(in, value), end_of_input);
  EXPECT_EQ(value, 42);
}

}  // namespace
}  // namespace teamgen
