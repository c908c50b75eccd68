/*
 * Supplies the table a team's first speciality is drawn from and corrects the drawn number of
 * specialities. Both functions take a category index, check it, and then go separate ways: one
 * uses it to index an array of tables, the other to read the category's code. The driver lowers
 * the count first, then picks slot 0 from the table and fills further slots up to the lowered
 * count.
 */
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
    {1, 414, naval_artillery},
    {415, 1000, naval_engineering},
};
// A single row spans the whole range, so the draw cannot change the result, though the driver
// still takes one.
constexpr weighted_row air_rows[] = {
    {1, 1000, aeronautics},
};
constexpr weighted_row land_rows[] = {
    {1, 295, general_equipment},
    {296, 1000, mechanics},
};
constexpr weighted_row computer_rows[] = {
    {1, 715, electronics},
    {716, 1000, mathematics},
};
constexpr weighted_row industry_rows[] = {
    {1, 473, industrial_engineering},
    {474, 1000, management},
};
constexpr weighted_row rocketry_rows[] = {
    {1, 1000, rocketry},
};
constexpr weighted_row nuclear_rows[] = {
    {1, 463, nuclear_engineering},
    {464, 1000, nuclear_physics},
};
constexpr weighted_row land_doctrine_rows[] = {
    {1, 199, individual_courage},
    {200, 428, infantry_focus},
    {429, 740, large_unit_tactics},
    {741, 1000, small_unit_tactics},
};
constexpr weighted_row air_doctrine_rows[] = {
    {1, 334, aircraft_testing},
    {335, 566, bomber_tactics},
    {567, 746, fighter_tactics},
    {747, 1000, piloting},
};
// A row covers last - first + 1 of the 1000 draws: 45 to 231 is 187 of them.
constexpr weighted_row navy_doctrine_rows[] = {
    {1, 44, carrier_tactics}, {45, 231, large_taskforce_tactics},  {232, 536, naval_training},
    {537, 798, seamanship},   {799, 925, small_taskforce_tactics}, {926, 1000, submarine_tactics},
};

// In the order of `categories`: N_T, A_T, L_T, COM, IND, ROC, NUK, L_D, A_D, N_D.
constexpr std::array<weighted_table, category_total> first_speciality_tables = {
    navy_rows,     air_rows,     land_rows,          computer_rows,     industry_rows,
    rocketry_rows, nuclear_rows, land_doctrine_rows, air_doctrine_rows, navy_doctrine_rows,
};

// Has to run before the index is used, since operator[] on a std::array is not bound to check it.
// `operation` names the caller at the start of the message.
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
  // Not monotonic: 3 stays 3, 4 becomes 2 and 5 becomes 3. The limits here and above keep a drawn
  // count of 1 or more from falling below 1.
  if (code == "NUK" && drawn > 3) return drawn - 2;
  return drawn;
}

}  // namespace teamgen
