// The shape of every constant table of generation, checked once here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "generation/compatibility.h"
#include "generation/first_speciality.h"
#include "generation/selection.h"
#include "generation/team_attributes.h"
#include "generation/test_support.h"
#include "model/category.h"

namespace teamgen {
namespace {

struct spot_row {
  std::size_t index;
  weighted_row row;
};

struct table_case {
  std::string name;
  weighted_table table;
  std::size_t rows;
  std::vector<spot_row> spots;  // rows copied from the published tables
};

std::vector<table_case> every_weighted_table() {
  return {
      {"skill", skill_table(), 8, {{0, {1, 48, 2}}, {3, {461, 660, 5}}, {7, {977, 1000, 9}}}},
      {"count skill 2", speciality_count_table(2), 5, {{0, {1, 25, 1}}, {4, {926, 1000, 5}}}},
      {"count skill 3", speciality_count_table(3), 5, {{2, {109, 515, 3}}}},
      {"count skill 4", speciality_count_table(4), 5, {{1, {58, 214, 2}}}},
      {"count skill 5", speciality_count_table(5), 5, {{3, {537, 841, 4}}}},
      {"count skill 6", speciality_count_table(6), 5, {{2, {177, 568, 3}}}},
      {"count skill 7", speciality_count_table(7), 5, {{0, {1, 67, 1}}}},
      {"count skill 8", speciality_count_table(8), 5, {{4, {801, 1000, 5}}}},
      {"count skill 9", speciality_count_table(9), 4, {{0, {1, 100, 2}}, {3, {851, 1000, 5}}}},
      {"start year",
       start_year_table(),
       11,
       {{0, {1, 863, 1930}}, {1, {864, 868, 1936}}, {10, {1000, 1000, 1945}}}},
      {"end year", end_year_table(), 10, {{7, {62, 63, 1944}}, {9, {79, 1000, 1970}}}},
      {"first N_T", first_speciality_table(0), 2, {{0, {1, 414, 22}}}},
      {"first A_T", first_speciality_table(1), 1, {{0, {1, 1000, 1}}}},
      {"first L_T", first_speciality_table(2), 2, {{0, {1, 295, 12}}}},
      {"first COM", first_speciality_table(3), 2, {{1, {716, 1000, 20}}}},
      {"first IND", first_speciality_table(4), 2, {{0, {1, 473, 14}}}},
      {"first ROC", first_speciality_table(5), 1, {{0, {1, 1000, 28}}}},
      {"first NUK", first_speciality_table(6), 2, {{1, {464, 1000, 26}}}},
      {"first L_D", first_speciality_table(7), 4, {{2, {429, 740, 18}}}},
      {"first A_D", first_speciality_table(8), 4, {{1, {335, 566, 4}}}},
      {"first N_D", first_speciality_table(9), 6, {{4, {799, 925, 30}}}},
      {"selection naval_artillery", selection_table(22), 11, {{5, {272, 277, 14}}}},
      {"selection naval_engineering", selection_table(23), 10, {{5, {347, 376, 14}}}},
      {"selection aeronautics", selection_table(1), 10, {{5, {462, 498, 19}}}},
      {"selection general_equipment", selection_table(12), 18, {{9, {439, 443, 18}}}},
      {"selection mechanics", selection_table(21), 10, {{5, {621, 797, 19}}}},
      {"selection electronics", selection_table(10), 7, {{3, {307, 401, 19}}}},
      {"selection mathematics", selection_table(20), 9, {{4, {458, 686, 19}}}},
      {"selection industrial_engineering", selection_table(14), 13, {{6, {617, 624, 20}}}},
      {"selection management", selection_table(19), 11, {{5, {576, 708, 21}}, {6, {709, 840, 22}}}},
      {"selection rocketry", selection_table(28), 9, {{4, {518, 534, 12}}}},
      {"selection nuclear_engineering", selection_table(25), 5, {{2, {190, 540, 20}}}},
      {"selection nuclear_physics", selection_table(26), 4, {{2, {576, 975, 25}}}},
      {"selection individual_courage", selection_table(13), 11, {{5, {391, 397, 12}}}},
      {"selection infantry_focus", selection_table(15), 9, {{4, {356, 362, 12}}}},
      {"selection large_unit_tactics", selection_table(18), 11, {{5, {499, 503, 12}}}},
      {"selection small_unit_tactics", selection_table(31), 14, {{7, {519, 535, 12}}}},
      {"selection aircraft_testing", selection_table(2), 14, {{7, {711, 714, 12}}}},
      {"selection bomber_tactics", selection_table(4), 10, {{5, {639, 759, 11}}}},
      {"selection fighter_tactics", selection_table(11), 9, {{4, {611, 638, 8}}}},
      {"selection piloting", selection_table(27), 14, {{7, {773, 966, 11}}}},
      {"selection carrier_tactics", selection_table(5), 5, {{2, {412, 646, 24}}}},
      {"selection large_taskforce_tactics", selection_table(16), 8, {{4, {329, 664, 24}}}},
      {"selection naval_training", selection_table(24), 14, {{7, {502, 510, 21}}}},
      {"selection seamanship", selection_table(29), 10, {{5, {462, 472, 21}}}},
      {"selection small_taskforce_tactics", selection_table(30), 7, {{3, {296, 327, 22}}}},
      {"selection submarine_tactics", selection_table(32), 7, {{3, {294, 345, 22}}}},
  };
}

TEST(TableShape, EveryWeightedTableCoversTheDrawsAsPublished) {
  for (const table_case& c : every_weighted_table()) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.table.size(), c.rows);
    EXPECT_EQ(c.table.front().lo, 1);
    for (std::size_t i = 0; i < c.table.size(); ++i) {
      SCOPED_TRACE("row " + std::to_string(i));
      EXPECT_LE(c.table[i].lo, c.table[i].hi);
      if (i > 0) {
        EXPECT_EQ(c.table[i].lo, c.table[i - 1].hi + 1);
      }
    }
    EXPECT_EQ(c.table.back().hi, 1000);
    for (const spot_row& spot : c.spots) {
      SCOPED_TRACE("spot row " + std::to_string(spot.index));
      const weighted_row& row = c.table[spot.index];
      EXPECT_EQ(row.lo, spot.row.lo);
      EXPECT_EQ(row.hi, spot.row.hi);
      EXPECT_EQ(row.value, spot.row.value);
    }
  }
}

TEST(TableShape, FirstSpecialityTablesHoldExactlyTheirCategorysSet) {
  for (std::size_t i = 0; i < category_total; ++i) {
    SCOPED_TRACE(std::string(categories[i].code));
    std::vector<speciality> values;
    for (const weighted_row& row : first_speciality_table(i)) values.push_back(row.value);
    const std::vector<speciality> expected(categories[i].first_specialities.begin(),
                                           categories[i].first_specialities.end());
    EXPECT_EQ(values, expected);
  }
}

TEST(TableShape, SelectionTablesExistForExactlyTheFirstSpecialities) {
  const std::vector<speciality> listed = every_first_speciality();
  const std::set<speciality> firsts(listed.begin(), listed.end());
  ASSERT_EQ(firsts.size(), 26u);
  for (speciality s = -1; s <= last_speciality_number + 1; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(!selection_table(s).empty(), firsts.count(s) == 1);
  }
}

TEST(TableShape, SelectionRowsAreAscendingCompatibleAndAtLeastThreeWide) {
  std::int32_t narrowest = 1000;
  for (speciality first = first_speciality_number; first <= last_speciality_number; ++first) {
    const weighted_table table = selection_table(first);
    SCOPED_TRACE(first);
    for (std::size_t i = 0; i < table.size(); ++i) {
      const speciality value = table[i].value;
      SCOPED_TRACE(value);
      // Strictly ascending, which also rules out a speciality twice.
      if (i > 0) {
        EXPECT_LT(table[i - 1].value, value);
      }
      EXPECT_NE(value, first);
      ASSERT_GE(value, first_speciality_number);
      ASSERT_LE(value, last_speciality_number);
      EXPECT_EQ(relation_table[static_cast<std::size_t>(first)][static_cast<std::size_t>(value)],
                1);
      narrowest = std::min(narrowest, table[i].hi - table[i].lo + 1);
    }
  }
  EXPECT_EQ(narrowest, 3);
}

// Partners per speciality 1..34, as published with the compatibility rules.
constexpr int published_partner_counts[] = {17, 14, 16, 10, 5,  20, 18, 15, 18, 17, 9,  21,
                                            11, 13, 9,  8,  0,  11, 21, 12, 17, 15, 14, 14,
                                            8,  4,  14, 10, 10, 7,  14, 7,  17, 20};

TEST(TableShape, CompatibilityTableIsSymmetricWith218PairsAsPublished) {
  int pairs = 0;
  for (std::size_t a = 0; a < relation_table.size(); ++a) {
    SCOPED_TRACE(a);
    int partners = 0;
    for (std::size_t b = 0; b < relation_table.size(); ++b) {
      EXPECT_LE(relation_table[a][b], 1);
      EXPECT_EQ(relation_table[a][b], relation_table[b][a]);
      partners += relation_table[a][b];
      if (a < b) pairs += relation_table[a][b];
    }
    EXPECT_EQ(relation_table[a][a], 0);
    if (a == 0) {
      EXPECT_EQ(partners, 0);  // row and column 0 are no speciality
    } else {
      EXPECT_EQ(partners, published_partner_counts[a - 1]);
    }
  }
  EXPECT_EQ(pairs, 218);
  // large_unit_focus goes with nothing (and, by symmetry, nothing with it).
  EXPECT_EQ(std::count(relation_table[17].begin(), relation_table[17].end(), 1), 0);
}

}  // namespace
}  // namespace teamgen
