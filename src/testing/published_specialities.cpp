/*
 * Answers from one fixed table which specialities there are and which may stand together. A lookup
 * by number goes straight to its row, while a lookup by key searches the rows in turn.
 * published_may_join combines the partner lists of all the specialities a team holds. The keys and
 * partner lists handed out refer to the table itself, which is built at the first use and stays
 * until the program ends.
 */
#include "testing/published_specialities.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace teamgen {

namespace {

// Private to this file. The published_row of the draw tables, with its lo, hi and value, is a
// different type.
struct published_row {
  std::string_view key;
  std::vector<speciality> partners;
};

// One row a speciality, in the order of its number: its key and the numbers
// of the specialities it may stand with. Every pair stands in both its rows.
const std::array<published_row, 34>& published_rows() {
  // A row's position is its number: aeronautics, at index 0, is 1. Inserting or moving a row would
  // renumber those after it and make the partner lists point at the wrong specialities. Row 17,
  // large_unit_focus, has no partners and stands in no other row's list, so it can only be alone.
  static const std::array<published_row, 34> rows = {{
      {"aeronautics", {2, 3, 4, 6, 7, 8, 10, 11, 12, 14, 19, 21, 22, 23, 27, 28, 33}},  // 1
      {"aircraft_testing", {1, 4, 6, 8, 9, 10, 11, 12, 13, 18, 27, 31, 33, 34}},        // 2
      {"artillery", {1, 6, 7, 8, 10, 12, 14, 15, 19, 21, 22, 23, 28, 31, 33, 34}},      // 3
      {"bomber_tactics", {1, 2, 6, 8, 9, 11, 13, 18, 27, 31}},                          // 4
      {"carrier_tactics", {6, 16, 24, 29, 32}},                                         // 5
      {"centralized_execution",
       {1, 2, 3, 4, 5, 8, 9, 11, 13, 15, 16, 18, 19, 24, 27, 29, 30, 31, 32, 34}},           // 6
      {"chemistry", {1, 3, 9, 10, 12, 14, 19, 20, 21, 22, 23, 24, 25, 26, 28, 31, 33, 34}},  // 7
      {"combined_arms_focus", {1, 2, 3, 4, 6, 9, 11, 12, 13, 15, 18, 19, 27, 31, 34}},       // 8
      {"decentralized_execution",
       {2, 4, 6, 7, 8, 11, 13, 15, 16, 18, 19, 21, 24, 27, 29, 30, 31, 34}},              // 9
      {"electronics", {1, 2, 3, 7, 12, 14, 19, 20, 21, 22, 23, 24, 25, 27, 28, 33, 34}},  // 10
      {"fighter_tactics", {1, 2, 4, 6, 8, 9, 12, 27, 34}},                                // 11
      {"general_equipment",
       {1, 2, 3, 7, 8, 10, 11, 13, 14, 15, 18, 19, 20, 21, 22, 23, 27, 28, 31, 33, 34}},  // 12
      {"individual_courage", {2, 4, 6, 8, 9, 12, 15, 18, 19, 31, 34}},                    // 13
      {"industrial_engineering", {1, 3, 7, 10, 12, 19, 20, 21, 22, 23, 27, 33, 34}},      // 14
      {"infantry_focus", {3, 6, 8, 9, 12, 13, 18, 31, 34}},                               // 15
      {"large_taskforce_tactics", {5, 6, 9, 22, 24, 29, 30, 32}},                         // 16
      {"large_unit_focus", {}},                                                           // 17
      {"large_unit_tactics", {2, 4, 6, 8, 9, 12, 13, 15, 19, 31, 34}},                    // 18
      {"management",
       {1, 3, 6, 7, 8, 9, 10, 12, 13, 14, 18, 20, 21, 22, 23, 24, 28, 29, 31, 33, 34}},  // 19
      {"mathematics", {7, 10, 12, 14, 19, 21, 25, 26, 27, 28, 33, 34}},                  // 20
      {"mechanics", {1, 3, 7, 9, 10, 12, 14, 19, 20, 22, 23, 24, 28, 29, 31, 33, 34}},   // 21
      {"naval_artillery", {1, 3, 7, 10, 12, 14, 16, 19, 21, 23, 24, 25, 30, 32, 33}},    // 22
      {"naval_engineering", {1, 3, 7, 10, 12, 14, 19, 21, 22, 24, 25, 29, 33, 34}},      // 23
      {"naval_training", {5, 6, 7, 9, 10, 16, 19, 21, 22, 23, 25, 29, 30, 32}},          // 24
      {"nuclear_engineering", {7, 10, 20, 22, 23, 24, 26, 33}},                          // 25
      {"nuclear_physics", {7, 20, 25, 33}},                                              // 26
      {"piloting", {1, 2, 4, 6, 8, 9, 10, 11, 12, 14, 20, 28, 33, 34}},                  // 27
      {"rocketry", {1, 3, 7, 10, 12, 19, 20, 21, 27, 33}},                               // 28
      {"seamanship", {5, 6, 9, 16, 19, 21, 23, 24, 30, 32}},                             // 29
      {"small_taskforce_tactics", {6, 9, 16, 22, 24, 29, 32}},                           // 30
      {"small_unit_tactics", {2, 3, 4, 6, 7, 8, 9, 12, 13, 15, 18, 19, 21, 34}},         // 31
      {"submarine_tactics", {5, 6, 16, 22, 24, 29, 30}},                                 // 32
      {"technical_efficiency",
       {1, 2, 3, 7, 10, 12, 14, 19, 20, 21, 22, 23, 25, 26, 27, 28, 34}},  // 33
      {"training",
       {2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 18, 19, 20, 21, 23, 27, 31, 33}},  // 34
  }};
  return rows;
}

// Turns away 0 and the -1 of an empty slot as well as numbers above 34.
bool is_number(speciality number) { return number >= 1 && number <= 34; }

// The number must have passed is_number: 0 would become index -1, which turns into a huge unsigned
// one.
const published_row& row_of(speciality number) {
  return published_rows()[static_cast<std::size_t>(number - 1)];
}

}  // namespace

std::string_view published_key(speciality number) {
  return is_number(number) ? row_of(number).key : std::string_view();
}

// Compares keys exactly, letter case included. 0 can stand for not found because numbering starts
// at 1.
speciality published_number(std::string_view key) {
  for (speciality number = 1; number <= 34; ++number) {
    if (row_of(number).key == key) return number;
  }
  return 0;
}

// An empty result has two meanings: a number out of range, or 17, which has no partners.
std::span<const speciality> published_partners(speciality number) {
  if (!is_number(number)) return {};
  return row_of(number).partners;
}

// With 1 and 2 held, 4 may join, as both their lists hold it; 3 may not, as it is in the list of 1
// but not of 2. An empty team takes any candidate, even one outside 1..34, since there is no list
// to fail. A held -1 has no partners and so refuses everyone: pass only the filled slots.
bool published_may_join(std::span<const speciality> held, speciality candidate) {
  if (std::find(held.begin(), held.end(), candidate) != held.end()) return false;
  return std::all_of(held.begin(), held.end(), [&](speciality h) {
    const std::span<const speciality> partners = published_partners(h);
    return std::find(partners.begin(), partners.end(), candidate) != partners.end();
  });
}

}  // namespace teamgen
