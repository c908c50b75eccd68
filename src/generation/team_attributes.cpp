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
    {1, 48, 2},    {49, 219, 3},  {220, 460, 4}, {461, 660, 5},
    {661, 812, 6}, {813, 921, 7}, {922, 976, 8}, {977, 1000, 9},
};

// Speciality count by skill: one table per skill, each covering 1..1000.
constexpr weighted_row count_rows_skill_2[] = {
    {1, 25, 1}, {26, 250, 2}, {251, 500, 3}, {501, 925, 4}, {926, 1000, 5},
};
constexpr weighted_row count_rows_skill_3[] = {
    {1, 22, 1}, {23, 108, 2}, {109, 515, 3}, {516, 936, 4}, {937, 1000, 5},
};
constexpr weighted_row count_rows_skill_4[] = {
    {1, 57, 1}, {58, 214, 2}, {215, 544, 3}, {545, 904, 4}, {905, 1000, 5},
};
constexpr weighted_row count_rows_skill_5[] = {
    {1, 18, 1}, {19, 189, 2}, {190, 536, 3}, {537, 841, 4}, {842, 1000, 5},
};
constexpr weighted_row count_rows_skill_6[] = {
    {1, 24, 1}, {25, 176, 2}, {177, 568, 3}, {569, 872, 4}, {873, 1000, 5},
};
constexpr weighted_row count_rows_skill_7[] = {
    {1, 67, 1}, {68, 189, 2}, {190, 433, 3}, {434, 844, 4}, {845, 1000, 5},
};
constexpr weighted_row count_rows_skill_8[] = {
    {1, 23, 1}, {24, 67, 2}, {68, 378, 3}, {379, 800, 4}, {801, 1000, 5},
};
constexpr weighted_row count_rows_skill_9[] = {
    // a team of skill 9 never has a count of 1
    {1, 100, 2},
    {101, 450, 3},
    {451, 850, 4},
    {851, 1000, 5},
};

constexpr std::array<weighted_table, 8> count_tables = {
    count_rows_skill_2, count_rows_skill_3, count_rows_skill_4, count_rows_skill_5,
    count_rows_skill_6, count_rows_skill_7, count_rows_skill_8, count_rows_skill_9,
};
constexpr std::int32_t lowest_skill = 2;

constexpr weighted_row start_year_rows[] = {
    // no team starts in 1931..1935
    {1, 863, 1930},   {864, 868, 1936}, {869, 883, 1937},   {884, 894, 1938},
    {895, 906, 1939}, {907, 931, 1940}, {932, 950, 1941},   {951, 974, 1942},
    {975, 984, 1943}, {985, 999, 1944}, {1000, 1000, 1945},
};

// 1970 is after every start year, so the end-year redraw always ends.
constexpr weighted_row end_year_rows[] = {
    // no team ends before 1937 or in 1946..1969
    {1, 5, 1937},   {6, 12, 1938},  {13, 17, 1939}, {18, 28, 1940}, {29, 34, 1941},
    {35, 49, 1942}, {50, 61, 1943}, {62, 63, 1944}, {64, 78, 1945}, {79, 1000, 1970},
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
