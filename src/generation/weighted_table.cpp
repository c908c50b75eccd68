/*
 * Looks a draw up by testing rows in order, both bounds inclusive, and stops the program on a
 * miss.
 */
#include "generation/weighted_table.h"

#include <string>

#include "generation/programming_error.h"

namespace teamgen {

std::int32_t pick(weighted_table table, std::int32_t draw) {
  for (const weighted_row& row : table) {
    if (row.lo <= draw && draw <= row.hi) return row.value;
  }
  programming_error("pick: no row of the table holds the draw " + std::to_string(draw));
}

}  // namespace teamgen
