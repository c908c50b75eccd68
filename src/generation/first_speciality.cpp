#include "generation/first_speciality.h"

#include <array>
#include <string>

#include "generation/programming_error.h"
#include "model/category.h"

namespace teamgen {

namespace {

// A team's first speciality by category. Each table's values are exactly its
// category's set of first specialities, and its ranges run from 1 to 1000
// without gap or overlap (a test checks both).

constexpr weighted_row navy_rows[] = {
    {1, 414, 22},     // naval_artillery, weight 414
    {415, 1000, 23},  // naval_engineering, weight 586
};
constexpr weighted_row air_rows[] = {
    {1, 1000, 1},  // aeronautics, weight 1000
};
constexpr weighted_row land_rows[] = {
    {1, 295, 12},     // general_equipment, weight 295
    {296, 1000, 21},  // mechanics, weight 705
};
constexpr weighted_row computer_rows[] = {
    {1, 715, 10},     // electronics, weight 715
    {716, 1000, 20},  // mathematics, weight 285
};
constexpr weighted_row industry_rows[] = {
    {1, 473, 14},     // industrial_engineering, weight 473
    {474, 1000, 19},  // management, weight 527
};
constexpr weighted_row rocketry_rows[] = {
    {1, 1000, 28},  // rocketry, weight 1000
};
constexpr weighted_row nuclear_rows[] = {
    {1, 463, 25},     // nuclear_engineering, weight 463
    {464, 1000, 26},  // nuclear_physics, weight 537
};
constexpr weighted_row land_doctrine_rows[] = {
    {1, 199, 13},     // individual_courage, weight 199
    {200, 428, 15},   // infantry_focus, weight 229
    {429, 740, 18},   // large_unit_tactics, weight 312
    {741, 1000, 31},  // small_unit_tactics, weight 260
};
constexpr weighted_row air_doctrine_rows[] = {
    {1, 334, 2},      // aircraft_testing, weight 334
    {335, 566, 4},    // bomber_tactics, weight 232
    {567, 746, 11},   // fighter_tactics, weight 180
    {747, 1000, 27},  // piloting, weight 254
};
constexpr weighted_row navy_doctrine_rows[] = {
    {1, 44, 5},       // carrier_tactics, weight 44
    {45, 231, 16},    // large_taskforce_tactics, weight 187
    {232, 536, 24},   // naval_training, weight 305
    {537, 798, 29},   // seamanship, weight 262
    {799, 925, 30},   // small_taskforce_tactics, weight 127
    {926, 1000, 32},  // submarine_tactics, weight 75
};

// In the order of `categories`: N_T, A_T, L_T, COM, IND, ROC, NUK, L_D, A_D, N_D.
constexpr std::array<weighted_table, category_total> first_speciality_tables = {
    navy_rows,     air_rows,     land_rows,          computer_rows,     industry_rows,
    rocketry_rows, nuclear_rows, land_doctrine_rows, air_doctrine_rows, navy_doctrine_rows,
};

void require_category(const char* operation, std::size_t category_index) {
  if (category_index >= category_total) {
    programming_error(std::string(operation) + ": no category " + std::to_string(category_index));
  }
}

}  // namespace

weighted_table first_speciality_table(std::size_t category_index) {
  require_category("first_speciality_table", category_index);
  return first_speciality_tables[category_index];
}

std::int32_t adjusted_speciality_count(std::size_t category_index, std::int32_t drawn) {
  require_category("adjusted_speciality_count", category_index);
  const std::string_view code = categories[category_index].code;
  if ((code == "COM" || code == "ROC") && drawn > 2) return drawn - 1;
  if (code == "NUK" && drawn > 3) return drawn - 2;
  return drawn;
}

}  // namespace teamgen
