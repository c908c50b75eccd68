// Fuzzes the number reader against a reference that splits the input by the
// answer grammar on its own and computes values in arbitrary precision: the
// status, the value, what is left unread and the end-of-input bit must agree.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "intake/number_reader.h"
#include "testing/require.h"

namespace {

using teamgen::require;

// A non-negative integer of any size, as 32-bit limbs, least significant first.
class big_number {
 public:
  void multiply_add(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }
  bool is_zero() const { return limbs_.empty(); }
  // The value when it is at most `limit`.
  bool at_most(std::uint64_t limit, std::uint64_t& value) const {
    if (limbs_.size() > 2) return false;
    value = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) value = value << 32 | limbs_[i];
    return value <= limit;
  }

 private:
  std::vector<std::uint32_t> limbs_;
};

bool decimal(char c) { return c >= '0' && c <= '9'; }
int digit_of(char c) {
  if (decimal(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Digits with single underscores only between two digits, each below `base`.
bool well_formed(std::string_view digits, int base) {
  if (digits.empty() || digits.front() == '_' || digits.back() == '_') return false;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (digits[i] == '_') {
      if (digits[i + 1] == '_') return false;
    } else if (digit_of(digits[i]) < 0 || digit_of(digits[i]) >= base) {
      return false;
    }
  }
  return true;
}

big_number value_of(std::string_view digits, int base) {
  big_number n;
  for (char c : digits) {
    if (c != '_')
      n.multiply_add(static_cast<std::uint32_t>(base), static_cast<std::uint32_t>(digit_of(c)));
  }
  return n;
}

struct expected {
  teamgen::number_status status;
  std::int32_t value;
  std::size_t end;  // where reading stops
};

// The reference reading of one answer starting at `at`.
expected reference(std::string_view s, std::size_t at) {
  using enum teamgen::number_status;
  std::size_t p = at;
  for (;;) {
    if (p == s.size()) return {end_of_input, 0, p};
    if (s[p] == ' ' || s[p] == '\t' || s[p] == '\n') {
      ++p;
    } else if (s[p] == '\r' && p + 1 < s.size() && s[p + 1] == '\n') {
      p += 2;
    } else {
      break;
    }
  }
  // The run: each part as far as its characters go.
  auto span = [&](auto accept) {
    const std::size_t from = p;
    while (p < s.size() && accept(s[p])) ++p;
    return s.substr(from, p - from);
  };
  auto one_of = [&](std::string_view set) {
    if (p < s.size() && set.find(s[p]) != std::string_view::npos) return s[p++];
    return '\0';
  };
  const std::size_t start = p;
  const char sign = one_of("+-");
  const std::string_view whole = span([](char c) { return decimal(c) || c == '_'; });
  char opener = '\0', closer = '\0', mark = '\0', exponent_sign = '\0';
  std::string_view based, power;
  if (!whole.empty()) {
    opener = one_of("#:");
    if (opener != '\0') {
      based = span([](char c) { return c == '_' || digit_of(c) >= 0; });
      closer = one_of("#:");
    }
    mark = one_of("Ee");
    if (mark != '\0') {
      exponent_sign = one_of("+-");
      power = span([](char c) { return decimal(c) || c == '_'; });
    }
  }
  const expected refused{not_a_number, 0, p};
  if (p == start || !well_formed(whole, 10)) return refused;
  int base = 10;
  std::string_view mantissa_digits = whole;
  if (opener != '\0') {
    std::uint64_t b = 0;
    if (!value_of(whole, 10).at_most(16, b) || b < 2 || closer != opener) return refused;
    base = static_cast<int>(b);
    if (!well_formed(based, base)) return refused;
    mantissa_digits = based;
  }
  if (mark != '\0' && (exponent_sign == '-' || !well_formed(power, 10))) return refused;

  big_number magnitude = value_of(mantissa_digits, base);
  if (!magnitude.is_zero() && mark != '\0') {
    // base^64 is beyond the range for any base of 2 or more.
    std::uint64_t times = 0;
    if (!value_of(power, 10).at_most(64, times)) return refused;
    for (std::uint64_t i = 0; i < times; ++i)
      magnitude.multiply_add(static_cast<std::uint32_t>(base), 0);
  }
  const std::uint64_t limit = sign == '-' ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
  std::uint64_t v = 0;
  if (!magnitude.at_most(limit, v)) return refused;
  const auto signed_v = static_cast<std::int64_t>(v);
  return {number, static_cast<std::int32_t>(sign == '-' ? -signed_v : signed_v), p};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::istringstream in(text);
  std::size_t at = 0;
  // Answers are read one after another, as the dialogue does; past a refusal
  // one character is dropped so that the next read starts elsewhere.
  for (;;) {
    const expected want = reference(text, at);
    constexpr std::int32_t untouched = 0x5a5a5a5a;
    std::int32_t value = untouched;
    const teamgen::number_status got = teamgen::read_number(in, value);
    require(got == want.status);
    require(value == (got == teamgen::number_status::number ? want.value : untouched));
    if (got == teamgen::number_status::end_of_input) return 0;
    // The input ends right after the run exactly when the reader has met its end.
    require(in.eof() == (want.end == text.size()));
    if (in.eof()) {
      require(teamgen::read_number(in, value) == teamgen::number_status::end_of_input);
      return 0;
    }
    require(!in.fail() && in.tellg() == static_cast<std::streamoff>(want.end));
    at = want.end;
    if (got == teamgen::number_status::not_a_number) {
      in.get();
      ++at;
    }
  }
}
