/*
 * Tests the lookup at the edges of each range, and that a draw outside the table, or an empty
 * table, ends the program.
 */
#include "generation/weighted_table.h"

#include <gtest/gtest.h>

namespace teamgen {
namespace {

// The middle row holds one draw only, so a strict comparison at either bound would lose 11.
constexpr weighted_row three_rows[] = {
    {1, 10, 7},
    {11, 11, 8},
    {12, 1000, 9},
};

TEST(Pick, TakesTheRowWhoseRangeHoldsTheDraw) {
  struct pick_case {
    std::int32_t draw;
    std::int32_t value;
  };
  const pick_case cases[] = {{1, 7}, {10, 7}, {11, 8}, {12, 9}, {500, 9}, {1000, 9}};
  for (const pick_case& c : cases) {
    SCOPED_TRACE(c.draw);
    EXPECT_EQ(pick(three_rows, c.draw), c.value);
  }
}

TEST(PickDeathTest, ADrawThatNoRowHoldsStopsTheProgram) {
  EXPECT_DEATH(pick(three_rows, 0),
               "programming error: pick: no row of the table holds the draw 0");
  EXPECT_DEATH(pick(three_rows, 1001), "holds the draw 1001");
  EXPECT_DEATH(pick(weighted_table{}, 1), "holds the draw 1");
}

}  // namespace
}  // namespace teamgen
