#include "generation/team_attributes.h"

#include <array>
#include <cstddef>
#include <string>

#include "generation/programming_error.h"

namespace teamgen {

namespace {

// The odds of a new team's attributes, in thousandths; fixed data. Each
// table's ranges must run from 1 to 1000 without gap or overlap (a test checks
// every table).

constexpr weighted_row skill_rows[] = {
    {1, 48, 2},      // skill 2, weight 48
    {49, 219, 3},    // skill 3, weight 171
    {220, 460, 4},   // skill 4, weight 241
    {461, 660, 5},   // skill 5, weight 200
    {661, 812, 6},   // skill 6, weight 152
    {813, 921, 7},   // skill 7, weight 109
    {922, 976, 8},   // skill 8, weight 55
    {977, 1000, 9},  // skill 9, weight 24
};

// Speciality count by skill: one table per skill, each covering 1..1000.
constexpr weighted_row count_rows_skill_2[] = {
    {1, 25, 1},      // count 1, weight 25
    {26, 250, 2},    // count 2, weight 225
    {251, 500, 3},   // count 3, weight 250
    {501, 925, 4},   // count 4, weight 425
    {926, 1000, 5},  // count 5, weight 75
};
constexpr weighted_row count_rows_skill_3[] = {
    {1, 22, 1},      // count 1, weight 22
    {23, 108, 2},    // count 2, weight 86
    {109, 515, 3},   // count 3, weight 407
    {516, 936, 4},   // count 4, weight 421
    {937, 1000, 5},  // count 5, weight 64
};
constexpr weighted_row count_rows_skill_4[] = {
    {1, 57, 1},      // count 1, weight 57
    {58, 214, 2},    // count 2, weight 157
    {215, 544, 3},   // count 3, weight 330
    {545, 904, 4},   // count 4, weight 360
    {905, 1000, 5},  // count 5, weight 96
};
constexpr weighted_row count_rows_skill_5[] = {
    {1, 18, 1},      // count 1, weight 18
    {19, 189, 2},    // count 2, weight 171
    {190, 536, 3},   // count 3, weight 347
    {537, 841, 4},   // count 4, weight 305
    {842, 1000, 5},  // count 5, weight 159
};
constexpr weighted_row count_rows_skill_6[] = {
    {1, 24, 1},      // count 1, weight 24
    {25, 176, 2},    // count 2, weight 152
    {177, 568, 3},   // count 3, weight 392
    {569, 872, 4},   // count 4, weight 304
    {873, 1000, 5},  // count 5, weight 128
};
constexpr weighted_row count_rows_skill_7[] = {
    {1, 67, 1},      // count 1, weight 67
    {68, 189, 2},    // count 2, weight 122
    {190, 433, 3},   // count 3, weight 244
    {434, 844, 4},   // count 4, weight 411
    {845, 1000, 5},  // count 5, weight 156
};
constexpr weighted_row count_rows_skill_8[] = {
    {1, 23, 1},      // count 1, weight 23
    {24, 67, 2},     // count 2, weight 44
    {68, 378, 3},    // count 3, weight 311
    {379, 800, 4},   // count 4, weight 422
    {801, 1000, 5},  // count 5, weight 200
};
constexpr weighted_row count_rows_skill_9[] = {
    // a team of skill 9 never has a count of 1
    {1, 100, 2},     // count 2, weight 100
    {101, 450, 3},   // count 3, weight 350
    {451, 850, 4},   // count 4, weight 400
    {851, 1000, 5},  // count 5, weight 150
};

constexpr std::array<weighted_table, 8> count_tables = {
    count_rows_skill_2, count_rows_skill_3, count_rows_skill_4, count_rows_skill_5,
    count_rows_skill_6, count_rows_skill_7, count_rows_skill_8, count_rows_skill_9,
};
constexpr std::int32_t lowest_skill = 2;

constexpr weighted_row start_year_rows[] = {
    // no team starts in 1931..1935
    {1, 863, 1930},      // weight 863
    {864, 868, 1936},    // weight 5
    {869, 883, 1937},    // weight 15
    {884, 894, 1938},    // weight 11
    {895, 906, 1939},    // weight 12
    {907, 931, 1940},    // weight 25
    {932, 950, 1941},    // weight 19
    {951, 974, 1942},    // weight 24
    {975, 984, 1943},    // weight 10
    {985, 999, 1944},    // weight 15
    {1000, 1000, 1945},  // weight 1
};

// 1970 is after every start year, so the end-year redraw always ends.
constexpr weighted_row end_year_rows[] = {
    // no team ends before 1937 or in 1946..1969
    {1, 5, 1937},      // weight 5
    {6, 12, 1938},     // weight 7
    {13, 17, 1939},    // weight 5
    {18, 28, 1940},    // weight 11
    {29, 34, 1941},    // weight 6
    {35, 49, 1942},    // weight 15
    {50, 61, 1943},    // weight 12
    {62, 63, 1944},    // weight 2
    {64, 78, 1945},    // weight 15
    {79, 1000, 1970},  // weight 922
};

}  // namespace

weighted_table skill_table() { return skill_rows; }

weighted_table speciality_count_table(std::int32_t skill) {
  const std::int32_t index = skill - lowest_skill;
  if (index < 0 || index >= static_cast<std::int32_t>(count_tables.size())) {
    programming_error("speciality_count_table: no table for skill " + std::to_string(skill));
  }
  return count_tables[static_cast<std::size_t>(index)];
}

weighted_table start_year_table() { return start_year_rows; }

weighted_table end_year_table() { return end_year_rows; }

void make_new(team_record& team, std::int32_t id, draw_source& draws) {
  team.skill = pick(skill_table(), draws.next());
  team.speciality_count = pick(speciality_count_table(team.skill), draws.next());
  team.start_year = pick(start_year_table(), draws.next());
  do {
    team.end_year = pick(end_year_table(), draws.next());
  } while (team.end_year <= team.start_year);
  team.id = id;
  team.specialities.fill(empty_slot);
}

}  // namespace teamgen
