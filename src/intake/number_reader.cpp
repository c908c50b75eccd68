#include "intake/number_reader.h"

#include <algorithm>
#include <optional>

namespace teamgen {

namespace {

using traits = std::istream::traits_type;

// Magnitudes are held at this value once they reach it: it is out of range
// whatever the sign, and keeping it small keeps every product far from overflow.
constexpr std::uint64_t beyond_range = std::uint64_t{1} << 31 | 1;  // 2147483649

// The value of a digit of a based part (0-9, A-F, a-f), or 16 for anything else.
std::uint64_t digit_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint64_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<std::uint64_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<std::uint64_t>(c - 'a' + 10);
  return 16;
}

bool is_sign(char c) { return c == '+' || c == '-'; }
bool is_delimiter(char c) { return c == '#' || c == ':'; }
bool is_exponent_mark(char c) { return c == 'E' || c == 'e'; }
bool is_decimal_or_underscore(char c) { return c == '_' || (c >= '0' && c <= '9'); }
bool is_extended_or_underscore(char c) { return c == '_' || digit_value(c) < 16; }

// Consumes the next character and gives it when `accept` holds for it.
template <typename Predicate>
std::optional<char> take_if(std::istream& in, Predicate accept) {
  const traits::int_type next = in.peek();
  if (next == traits::eof() || !accept(traits::to_char_type(next))) return std::nullopt;
  in.get();
  return traits::to_char_type(next);
}

// The digits of one part of a number (before the delimiter, between the
// delimiters, or after the exponent mark), underscores included, as they are
// taken: their value, held at beyond_range, and whether they are well formed.
class digit_part {
 public:
  explicit digit_part(std::uint64_t base) : base_(base) {}

  void take(char c) {
    taken_any_ = true;
    if (c == '_') {
      if (!after_digit_) malformed_ = true;  // leading or doubled
      after_digit_ = false;
      return;
    }
    after_digit_ = true;
    const std::uint64_t digit = digit_value(c);
    if (digit >= base_) malformed_ = true;
    value_ = std::min(value_ * base_ + digit, beyond_range);
  }

  // Takes every following character that `accept` holds for.
  template <typename Predicate>
  void take_all(std::istream& in, Predicate accept) {
    while (const auto c = take_if(in, accept)) take(*c);
  }

  bool taken_any() const { return taken_any_; }
  // At least one digit, no digit at or above the base, underscores only between digits.
  bool well_formed() const { return after_digit_ && !malformed_; }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t base_;
  std::uint64_t value_ = 0;
  bool taken_any_ = false;
  bool after_digit_ = false;  // the last character taken was a digit
  bool malformed_ = false;
};

// Skips blanks, tabs, LF and CR LF; false when the input ends first. A CR that
// is not followed by LF is left unread.
bool skip_to_answer(std::istream& in) {
  for (;;) {
    const traits::int_type next = in.peek();
    if (next == traits::eof()) return false;
    if (next == ' ' || next == '\t' || next == '\n') {
      in.get();
    } else if (next == '\r') {
      in.get();
      if (in.peek() != '\n') {
        in.unget();
        return true;
      }
    } else {
      return true;
    }
  }
}

// magnitude * base^exponent, held at beyond_range; base is at least 2, so the
// loop ends after at most 32 rounds for a nonzero magnitude.
std::uint64_t scale(std::uint64_t magnitude, std::uint64_t base, std::uint64_t exponent) {
  for (std::uint64_t i = 0; i < exponent && magnitude != 0 && magnitude < beyond_range; ++i) {
    magnitude = std::min(magnitude * base, beyond_range);
  }
  return magnitude;
}

}  // namespace

number_status read_number(std::istream& in, std::int32_t& value) {
  int beyond = 0;
  return read_number(in, value, beyond);
}

number_status read_number(std::istream& in, std::int32_t& value, int& beyond) {
  beyond = 0;
  if (!skip_to_answer(in)) return number_status::end_of_input;

  // First the whole run is taken, then it is judged.
  const bool negative = take_if(in, is_sign) == '-';
  digit_part whole(10);
  whole.take_all(in, is_decimal_or_underscore);
  bool well_formed = whole.well_formed();
  std::uint64_t base = 10;
  std::uint64_t mantissa = whole.value();
  std::uint64_t exponent = 0;
  if (whole.taken_any()) {
    if (const auto opener = take_if(in, is_delimiter)) {
      base = whole.value();
      const bool base_ok = well_formed && base >= 2 && base <= 16;
      digit_part based(base_ok ? base : 16);
      based.take_all(in, is_extended_or_underscore);
      const auto closer = take_if(in, is_delimiter);
      well_formed = base_ok && based.well_formed() && closer == opener;
      mantissa = based.value();
    }
    // After an unclosed based part the next character is never a mark: E and e
    // are digits there.
    if (take_if(in, is_exponent_mark)) {
      const bool minus = take_if(in, is_sign) == '-';
      digit_part power(10);
      power.take_all(in, is_decimal_or_underscore);
      well_formed = well_formed && !minus && power.well_formed();
      exponent = power.value();
    }
  }
  if (!well_formed) return number_status::not_a_number;

  const std::uint64_t magnitude = scale(mantissa, base, exponent);
  const std::uint64_t limit = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
  if (magnitude > limit) {
    beyond = negative ? -1 : 1;
    return number_status::not_a_number;
  }
  const auto signed_magnitude = static_cast<std::int64_t>(magnitude);
  value = static_cast<std::int32_t>(negative ? -signed_magnitude : signed_magnitude);
  return number_status::number;
}

}  // namespace teamgen
