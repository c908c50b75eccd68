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
  ADD_FAILURE() << "no category " << code;
  return 0;
}

TEST(AdjustedSpecialityCount, LowersComRocAndNukOnly) {
  struct count_case {
    std::string_view code;
    std::array<std::int32_t, 5> after;  // for a drawn count of 1..5
  };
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
  const draw_case cases[] = {
      {"N_T", 1, 22},   {"N_T", 414, 22}, {"N_T", 415, 23}, {"N_T", 1000, 23}, {"A_T", 1, 1},
      {"A_T", 1000, 1}, {"L_T", 295, 12}, {"L_T", 296, 21}, {"COM", 715, 10},  {"COM", 716, 20},
      {"IND", 473, 14}, {"IND", 474, 19}, {"ROC", 1, 28},   {"ROC", 1000, 28}, {"NUK", 463, 25},
      {"NUK", 464, 26}, {"L_D", 199, 13}, {"L_D", 200, 15}, {"L_D", 428, 15},  {"L_D", 429, 18},
      {"L_D", 740, 18}, {"L_D", 741, 31}, {"A_D", 334, 2},  {"A_D", 335, 4},   {"A_D", 566, 4},
      {"A_D", 567, 11}, {"A_D", 746, 11}, {"A_D", 747, 27}, {"N_D", 1, 5},     {"N_D", 44, 5},
      {"N_D", 45, 16},  {"N_D", 231, 16}, {"N_D", 232, 24}, {"N_D", 536, 24},  {"N_D", 537, 29},
      {"N_D", 798, 29}, {"N_D", 799, 30}, {"N_D", 925, 30}, {"N_D", 926, 32},  {"N_D", 1000, 32},
  };
  for (const draw_case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " draw " + std::to_string(c.draw));
    EXPECT_EQ(pick(first_speciality_table(index_of(c.code)), c.draw), c.first);
  }
}

TEST(FirstSpecialityDeathTest, AnIndexBeyondTheCategoriesStopsTheProgram) {
  EXPECT_DEATH(first_speciality_table(category_total), "first_speciality_table: no category 10");
  EXPECT_DEATH(adjusted_speciality_count(category_total, 3),
               "adjusted_speciality_count: no category 10");
}

}  // namespace
}  // namespace teamgen
