#include "generation/compatibility.h"

#include <cstddef>
#include <string>

#include "generation/programming_error.h"

namespace teamgen {

namespace {

// Which specialities may stand together in one team: for each speciality, the
// numbers of those it goes with, in ascending order; fixed data, like the draw
// tables. Every pair is listed in both of its rows, so the matrix built below
// is symmetric; no speciality lists itself (a test checks both, and that
// there are 218 pairs).
constexpr std::size_t most_partners = 21;

struct partner_list {
  speciality of;
  speciality partners[most_partners];  // the unused tail holds 0
};

// clang-format off
constexpr partner_list partner_lists[] = {
    {1, {2, 3, 4, 6, 7, 8, 10, 11, 12, 14, 19, 21, 22, 23, 27, 28, 33}},  // aeronautics, 17 partners
    {2, {1, 4, 6, 8, 9, 10, 11, 12, 13, 18, 27, 31, 33, 34}},  // aircraft_testing, 14 partners
    {3, {1, 6, 7, 8, 10, 12, 14, 15, 19, 21, 22, 23, 28, 31, 33, 34}},  // artillery, 16 partners
    {4, {1, 2, 6, 8, 9, 11, 13, 18, 27, 31}},  // bomber_tactics, 10 partners
    {5, {6, 16, 24, 29, 32}},  // carrier_tactics, 5 partners
    {6, {1, 2, 3, 4, 5, 8, 9, 11, 13, 15, 16, 18, 19, 24, 27, 29, 30, 31, 32, 34}},  // centralized_execution, 20 partners
    {7, {1, 3, 9, 10, 12, 14, 19, 20, 21, 22, 23, 24, 25, 26, 28, 31, 33, 34}},  // chemistry, 18 partners
    {8, {1, 2, 3, 4, 6, 9, 11, 12, 13, 15, 18, 19, 27, 31, 34}},  // combined_arms_focus, 15 partners
    {9, {2, 4, 6, 7, 8, 11, 13, 15, 16, 18, 19, 21, 24, 27, 29, 30, 31, 34}},  // decentralized_execution, 18 partners
    {10, {1, 2, 3, 7, 12, 14, 19, 20, 21, 22, 23, 24, 25, 27, 28, 33, 34}},  // electronics, 17 partners
    {11, {1, 2, 4, 6, 8, 9, 12, 27, 34}},  // fighter_tactics, 9 partners
    {12, {1, 2, 3, 7, 8, 10, 11, 13, 14, 15, 18, 19, 20, 21, 22, 23, 27, 28, 31, 33, 34}},  // general_equipment, 21 partners
    {13, {2, 4, 6, 8, 9, 12, 15, 18, 19, 31, 34}},  // individual_courage, 11 partners
    {14, {1, 3, 7, 10, 12, 19, 20, 21, 22, 23, 27, 33, 34}},  // industrial_engineering, 13 partners
    {15, {3, 6, 8, 9, 12, 13, 18, 31, 34}},  // infantry_focus, 9 partners
    {16, {5, 6, 9, 22, 24, 29, 30, 32}},  // large_taskforce_tactics, 8 partners
    {17, {}},  // large_unit_focus, no partner: goes with nothing
    {18, {2, 4, 6, 8, 9, 12, 13, 15, 19, 31, 34}},  // large_unit_tactics, 11 partners
    {19, {1, 3, 6, 7, 8, 9, 10, 12, 13, 14, 18, 20, 21, 22, 23, 24, 28, 29, 31, 33, 34}},  // management, 21 partners
    {20, {7, 10, 12, 14, 19, 21, 25, 26, 27, 28, 33, 34}},  // mathematics, 12 partners
    {21, {1, 3, 7, 9, 10, 12, 14, 19, 20, 22, 23, 24, 28, 29, 31, 33, 34}},  // mechanics, 17 partners
    {22, {1, 3, 7, 10, 12, 14, 16, 19, 21, 23, 24, 25, 30, 32, 33}},  // naval_artillery, 15 partners
    {23, {1, 3, 7, 10, 12, 14, 19, 21, 22, 24, 25, 29, 33, 34}},  // naval_engineering, 14 partners
    {24, {5, 6, 7, 9, 10, 16, 19, 21, 22, 23, 25, 29, 30, 32}},  // naval_training, 14 partners
    {25, {7, 10, 20, 22, 23, 24, 26, 33}},  // nuclear_engineering, 8 partners
    {26, {7, 20, 25, 33}},  // nuclear_physics, 4 partners
    {27, {1, 2, 4, 6, 8, 9, 10, 11, 12, 14, 20, 28, 33, 34}},  // piloting, 14 partners
    {28, {1, 3, 7, 10, 12, 19, 20, 21, 27, 33}},  // rocketry, 10 partners
    {29, {5, 6, 9, 16, 19, 21, 23, 24, 30, 32}},  // seamanship, 10 partners
    {30, {6, 9, 16, 22, 24, 29, 32}},  // small_taskforce_tactics, 7 partners
    {31, {2, 3, 4, 6, 7, 8, 9, 12, 13, 15, 18, 19, 21, 34}},  // small_unit_tactics, 14 partners
    {32, {5, 6, 16, 22, 24, 29, 30}},  // submarine_tactics, 7 partners
    {33, {1, 2, 3, 7, 10, 12, 14, 19, 20, 21, 22, 23, 25, 26, 27, 28, 34}},  // technical_efficiency, 17 partners
    {34, {2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 18, 19, 20, 21, 23, 27, 31, 33}},  // training, 20 partners
};
// clang-format on

constexpr std::size_t as_index(speciality number) { return static_cast<std::size_t>(number); }

constexpr relation_matrix matrix_from_partner_lists() {
  relation_matrix matrix{};
  for (const partner_list& list : partner_lists) {
    for (speciality partner : list.partners) {
      if (partner != 0) matrix[as_index(list.of)][as_index(partner)] = 1;
    }
  }
  return matrix;
}

void require_speciality_number(speciality number, const char* what) {
  if (number < first_speciality_number || number > last_speciality_number) {
    programming_error(std::string("relation_ok: ") + what + " " + std::to_string(number) +
                      " is not a speciality");
  }
}

}  // namespace

constexpr relation_matrix relation_table = matrix_from_partner_lists();

bool relation_ok(const team_record& team, speciality candidate) {
  const auto& slots = team.specialities;
  std::size_t held = 1;
  if (slots[3] != empty_slot) {
    held = 4;
  } else if (slots[2] != empty_slot) {
    held = 3;
  } else if (slots[1] != empty_slot) {
    held = 2;
  }

  require_speciality_number(candidate, "candidate");
  for (std::size_t i = 0; i < held; ++i) require_speciality_number(slots[i], "slot entry");

  for (std::size_t i = 0; i < held; ++i) {
    if (slots[i] == candidate) return false;
  }
  for (std::size_t i = 0; i < held; ++i) {
    if (relation_table[as_index(candidate)][as_index(slots[i])] == 0) return false;
  }
  return true;
}

}  // namespace teamgen
