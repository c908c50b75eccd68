#pragma once

#include <cstdint>
#include <span>

namespace teamgen {

// One row of a weighted table: the inclusive range of draws lo..hi that picks
// `value`. A table's ranges run from 1 to 1000 without gap or overlap, so a
// row's width is its weight in thousandths.
struct weighted_row {
  std::int32_t lo;
  std::int32_t hi;
  std::int32_t value;
};

using weighted_table = std::span<const weighted_row>;

// The value of the row whose range holds `draw`.
// REQUIRES: draw in 1..1000 and `table` covering 1..1000. A draw that no row
// holds stops the program as a programming error (programming_error.h).
std::int32_t pick(weighted_table table, std::int32_t draw);

}  // namespace teamgen
