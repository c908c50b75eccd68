/*
 * Checks the count lowering and the first-speciality tables through their public functions. The
 * cases name categories by code, and index_of turns each code into the index the functions take,
 * so the cases do not depend on the order of `categories`. One test walks the drawn counts, one
 * probes the edges of the table ranges, and the last one passes an index just past the end.
 */
#include "generation/first_speciality.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/category.h"

namespace teamgen {
namespace {

std::size_t index_of(std::string_view code) {
  for (std::size_t i = 0; i < categories.size(); ++i) {
    if (categories[i].code == code) return i;
  }
  // ADD_FAILURE marks the test as failed without leaving the function, so a valid index must still
  // be returned for the caller to go on with.
  ADD_FAILURE() << "no category " << code;
  return 0;
}

TEST(AdjustedSpecialityCount, LowersComRocAndNukOnly) {
  struct count_case {
    std::string_view code;
    std::array<std::int32_t, 5> after;  // for a drawn count of 1..5
  };
  // All ten categories are listed, so a lowering that spread to another category would fail here.
  // For COM and ROC a drawn 2 and a drawn 3 both give 2; for NUK the result drops back from 3 to 2
  // at a drawn 4.
  const count_case cases[] = {
      {"COM", {1, 2, 2, 3, 4}}, {"ROC", {1, 2, 2, 3, 4}}, {"NUK", {1, 2, 3, 2, 3}},
      {"N_T", {1, 2, 3, 4, 5}}, {"A_T", {1, 2, 3, 4, 5}}, {"L_T", {1, 2, 3, 4, 5}},
      {"IND", {1, 2, 3, 4, 5}}, {"L_D", {1, 2, 3, 4, 5}}, {"A_D", {1, 2, 3, 4, 5}},
      {"N_D", {1, 2, 3, 4, 5}},
  };
  for (const count_case& c : cases) {
    for (std::int32_t drawn = 1; drawn <= 5; ++drawn) {
      SCOPED_TRACE(std::string(c.code) + " drawn " + std::to_string(drawn));
      EXPECT_EQ(adjusted_speciality_count(index_of(c.code), drawn),
                c.after[static_cast<std::size_t>(drawn - 1)]);
    }
  }
}

TEST(FirstSpecialityTable, DrawBoundariesPickTheListedSpeciality) {
  struct draw_case {
    std::string_view code;
    std::int32_t draw;
    speciality first;
  };
  // Wherever one range ends and the next begins, both neighbouring draws are listed, such as 414
  // and 415 for N_T. Moving such a boundary by a single draw in either direction therefore fails a
  // case.
  const draw_case cases[] = {
      {"N_T", 1, naval_artillery},
      {"N_T", 414, naval_artillery},
      {"N_T", 415, naval_engineering},
      {"N_T", 1000, naval_engineering},
      {"A_T", 1, aeronautics},
      {"A_T", 1000, aeronautics},
      {"L_T", 295, general_equipment},
      {"L_T", 296, mechanics},
      {"COM", 715, electronics},
      {"COM", 716, mathematics},
      {"IND", 473, industrial_engineering},
      {"IND", 474, management},
      {"ROC", 1, rocketry},
      {"ROC", 1000, rocketry},
      {"NUK", 463, nuclear_engineering},
      {"NUK", 464, nuclear_physics},
      {"L_D", 199, individual_courage},
      {"L_D", 200, infantry_focus},
      {"L_D", 428, infantry_focus},
      {"L_D", 429, large_unit_tactics},
      {"L_D", 740, large_unit_tactics},
      {"L_D", 741, small_unit_tactics},
      {"A_D", 334, aircraft_testing},
      {"A_D", 335, bomber_tactics},
      {"A_D", 566, bomber_tactics},
      {"A_D", 567, fighter_tactics},
      {"A_D", 746, fighter_tactics},
      {"A_D", 747, piloting},
      {"N_D", 1, carrier_tactics},
      {"N_D", 44, carrier_tactics},
      {"N_D", 45, large_taskforce_tactics},
      {"N_D", 231, large_taskforce_tactics},
      {"N_D", 232, naval_training},
      {"N_D", 536, naval_training},
      {"N_D", 537, seamanship},
      {"N_D", 798, seamanship},
      {"N_D", 799, small_taskforce_tactics},
      {"N_D", 925, small_taskforce_tactics},
      {"N_D", 926, submarine_tactics},
      {"N_D", 1000, submarine_tactics},
  };
  for (const draw_case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " draw " + std::to_string(c.draw));
    EXPECT_EQ(pick(first_speciality_table(index_of(c.code)), c.draw), c.first);
  }
}

// EXPECT_DEATH runs each call in a child process and matches what it writes to standard error, so
// the stop does not end the test program. category_total, which is 10, is the smallest index
// refused, and the expected text also shows which function refused it.
TEST(FirstSpecialityDeathTest, AnIndexBeyondTheCategoriesStopsTheProgram) {
  EXPECT_DEATH(first_speciality_table(category_total), "first_speciality_table: no category 10");
  EXPECT_DEATH(adjusted_speciality_count(category_total, 3),
               "adjusted_speciality_count: no category 10");
}

}  // namespace
}  // namespace teamgen
