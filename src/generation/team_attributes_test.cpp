/*
 * Runs make_new on fixed scripts of draws instead of random ones, so each result can be worked out
 * by hand from the tables. The scripts sit on both sides of row boundaries, where a shifted range
 * would show. Teams start with leftover values where a test must prove they get overwritten. The
 * last test goes straight to speciality_count_table, since make_new draws only skills that have a
 * table.
 */
#include "generation/team_attributes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "testing/draws.h"
#include "testing/generation_support.h"

namespace teamgen {
namespace {

// Labels a case in a failure message by its draws, each followed by a space: {49, 500, 1, 1000}
// gives "49 500 1 1000 ".
std::string script_text(const std::vector<std::int32_t>& script) {
  std::string text;
  for (std::int32_t draw : script) text += std::to_string(draw) + " ";
  return text;
}

// In {49, 500, 1, 1000}, 49 falls in 49..219 for skill 3, and 500 is then looked up in the skill 3
// row 109..515 for count 3. Swapping two draws in make_new would break such cases.
TEST(MakeNew, DrawsSkillCountStartAndEndInThatOrder) {
  struct draw_case {
    std::vector<std::int32_t> draws;  // skill, count, start, end (, end again ...)
    std::int32_t skill;
    std::int32_t count;
    std::int32_t start_year;
    std::int32_t end_year;
  };
  const draw_case cases[] = {
      {{1, 1, 1, 1}, 2, 1, 1930, 1937},
      // Skill boundaries.
      {{48, 500, 1, 1000}, 2, 3, 1930, 1970},
      {{49, 500, 1, 1000}, 3, 3, 1930, 1970},
      {{976, 500, 1, 1000}, 8, 4, 1930, 1970},
      {{977, 500, 1, 1000}, 9, 4, 1930, 1970},
      {{1000, 500, 1, 1000}, 9, 4, 1930, 1970},
      // Count boundaries, by the row of the skill just drawn.
      {{1, 25, 1, 1000}, 2, 1, 1930, 1970},
      {{1, 26, 1, 1000}, 2, 2, 1930, 1970},
      {{1, 925, 1, 1000}, 2, 4, 1930, 1970},
      {{1, 926, 1, 1000}, 2, 5, 1930, 1970},
      {{1000, 1, 1, 1000}, 9, 2, 1930, 1970},
      {{1000, 1000, 1, 1000}, 9, 5, 1930, 1970},
      // Start year boundaries.
      {{1, 1, 863, 1000}, 2, 1, 1930, 1970},
      {{1, 1, 864, 1000}, 2, 1, 1936, 1970},
      {{1, 1, 999, 1000}, 2, 1, 1944, 1970},
      {{1, 1, 1000, 1000}, 2, 1, 1945, 1970},
      // 1936 accepts the earliest end year.
      {{1, 1, 864, 1}, 2, 1, 1936, 1937},
      // End years not after the start year are drawn again: 1945, 1945, 1937 refused.
      {{1, 1, 1000, 78, 64, 1, 79}, 2, 1, 1945, 1970},
      // 1944 refused, 1945 taken.
      {{1, 1, 999, 63, 64}, 2, 1, 1944, 1945},
  };
  for (const draw_case& c : cases) {
    SCOPED_TRACE(script_text(c.draws));
    scripted_draws draws(c.draws);
    team_record team = team_holding({});
    make_new(team, 100, draws);
    EXPECT_EQ(team.skill, c.skill);
    EXPECT_EQ(team.speciality_count, c.count);
    EXPECT_EQ(team.start_year, c.start_year);
    EXPECT_EQ(team.end_year, c.end_year);
    // Catches a missing or surplus redraw that the fields alone could hide: the 1945 start must
    // use all seven draws.
    EXPECT_EQ(draws.taken(), c.draws.size());
  }
}

TEST(MakeNew, StoresTheIdUnchangedAndEmptiesEverySlot) {
  const std::int32_t ids[] = {0,
                              1,
                              100,
                              -1,
                              std::numeric_limits<std::int32_t>::min(),
                              std::numeric_limits<std::int32_t>::max()};
  for (std::int32_t id : ids) {
    SCOPED_TRACE(id);
    team_record team = team_holding(
        {general_equipment, artillery, chemistry, industrial_engineering, technical_efficiency});
    // Differs from every ID in the list, so a leftover value fails.
    team.id = 555;
    // Gives skill 5, count 3, 1930 and 1970; the end year is accepted at once, so four draws
    // suffice.
    scripted_draws draws({500, 500, 500, 500});
    make_new(team, id, draws);
    EXPECT_EQ(team.id, id);
    for (speciality slot : team.specialities) EXPECT_EQ(slot, empty_slot);
  }
}

TEST(MakeNew, OverwritesEveryField) {
  team_record team = team_holding({large_unit_focus, -7, 0, 99, 35});
  // None of these values equals its expected result, so a field left unwritten is noticed.
  team.skill = -5;
  team.speciality_count = 77;
  team.start_year = 3000;
  team.end_year = 1;
  team.id = 9;
  // 220 gives skill 4, 1 its count 1, 884 the year 1938 and 29 the year 1941, with no redraw.
  scripted_draws draws({220, 1, 884, 29});
  make_new(team, 42, draws);
  EXPECT_EQ(team.skill, 4);
  EXPECT_EQ(team.speciality_count, 1);
  EXPECT_EQ(team.start_year, 1938);
  EXPECT_EQ(team.end_year, 1941);
  EXPECT_EQ(team.id, 42);
  for (speciality slot : team.specialities) EXPECT_EQ(slot, empty_slot);
}

// The index is skill minus 2, so 1 gives -1 and 10 gives 8, the nearest misses on either side of
// the eight tables.
TEST(MakeNewDeathTest, ACountTableForASkillOutside2To9StopsTheProgram) {
  EXPECT_DEATH(speciality_count_table(1), "speciality_count_table: no table for skill 1");
  EXPECT_DEATH(speciality_count_table(10), "no table for skill 10");
}

}  // namespace
}  // namespace teamgen
