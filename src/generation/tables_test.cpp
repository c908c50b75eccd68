// The shape of every constant table of generation, checked once here, and
// every draw of each against the published tables (testing/published_tables.h).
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
#include "generation/weighted_table.h"
#include "model/category.h"
#include "model/speciality.h"
#include "testing/draws.h"
#include "testing/generation_support.h"
#include "testing/published_tables.h"

namespace teamgen {
namespace {

// `index` counts rows from 0, so {3, {461, 660, 5}} expects the fourth row of the skill table to
// cover the draws 461..660 with the value 5.
struct spot_row {
  std::size_t index;
  weighted_row row;
};

struct table_case {
  std::string name;
  weighted_table table;
  // Expected number of rows, written out by hand instead of being taken from the table, so that a
  // lost or added row shows up.
  std::size_t rows;
  std::vector<spot_row> spots;  // rows copied from the published tables
};

// Only the table comes from the code under test; the row count and the spot rows are the
// expectations it is held against.
table_case selection_case(speciality first, std::size_t rows, std::vector<spot_row> spots) {
  return {"selection " + std::string(number_to_spec(first)), selection_table(first), rows, spots};
}

// Lists 47 tables: skill, start year and end year, eight speciality counts, ten first-speciality
// tables and 26 selection tables. A new table has to be added here by hand to have its shape
// checked.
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
      {"first N_T", first_speciality_table(0), 2, {{0, {1, 414, naval_artillery}}}},
      {"first A_T", first_speciality_table(1), 1, {{0, {1, 1000, aeronautics}}}},
      {"first L_T", first_speciality_table(2), 2, {{0, {1, 295, general_equipment}}}},
      {"first COM", first_speciality_table(3), 2, {{1, {716, 1000, mathematics}}}},
      {"first IND", first_speciality_table(4), 2, {{0, {1, 473, industrial_engineering}}}},
      {"first ROC", first_speciality_table(5), 1, {{0, {1, 1000, rocketry}}}},
      {"first NUK", first_speciality_table(6), 2, {{1, {464, 1000, nuclear_physics}}}},
      {"first L_D", first_speciality_table(7), 4, {{2, {429, 740, large_unit_tactics}}}},
      {"first A_D", first_speciality_table(8), 4, {{1, {335, 566, bomber_tactics}}}},
      {"first N_D", first_speciality_table(9), 6, {{4, {799, 925, small_taskforce_tactics}}}},
      selection_case(naval_artillery, 11, {{5, {272, 277, industrial_engineering}}}),
      selection_case(naval_engineering, 10, {{5, {347, 376, industrial_engineering}}}),
      selection_case(aeronautics, 10, {{5, {462, 498, management}}}),
      selection_case(general_equipment, 18, {{9, {439, 443, large_unit_tactics}}}),
      selection_case(mechanics, 10, {{5, {621, 797, management}}}),
      selection_case(electronics, 7, {{3, {307, 401, management}}}),
      selection_case(mathematics, 9, {{4, {458, 686, management}}}),
      selection_case(industrial_engineering, 13, {{6, {617, 624, mathematics}}}),
      selection_case(management, 11,
                     {{5, {576, 708, mechanics}}, {6, {709, 840, naval_artillery}}}),
      selection_case(rocketry, 9, {{4, {518, 534, general_equipment}}}),
      selection_case(nuclear_engineering, 5, {{2, {190, 540, mathematics}}}),
      selection_case(nuclear_physics, 4, {{2, {576, 975, nuclear_engineering}}}),
      selection_case(individual_courage, 11, {{5, {391, 397, general_equipment}}}),
      selection_case(infantry_focus, 9, {{4, {356, 362, general_equipment}}}),
      selection_case(large_unit_tactics, 11, {{5, {499, 503, general_equipment}}}),
      selection_case(small_unit_tactics, 14, {{7, {519, 535, general_equipment}}}),
      selection_case(aircraft_testing, 14, {{7, {711, 714, general_equipment}}}),
      selection_case(bomber_tactics, 10, {{5, {639, 759, fighter_tactics}}}),
      selection_case(fighter_tactics, 9, {{4, {611, 638, combined_arms_focus}}}),
      selection_case(piloting, 14, {{7, {773, 966, fighter_tactics}}}),
      selection_case(carrier_tactics, 5, {{2, {412, 646, naval_training}}}),
      selection_case(large_taskforce_tactics, 8, {{4, {329, 664, naval_training}}}),
      selection_case(naval_training, 14, {{7, {502, 510, mechanics}}}),
      selection_case(seamanship, 10, {{5, {462, 472, mechanics}}}),
      selection_case(small_taskforce_tactics, 7, {{3, {296, 327, naval_artillery}}}),
      selection_case(submarine_tactics, 7, {{3, {294, 345, naval_artillery}}}),
  };
}

// A first bound of 1, a last bound of 1000, no reversed row and each row starting right after the
// one before it together mean that every draw from 1 to 1000 lies in exactly one row. The spot
// rows then tie the ranges to their values, which the shape alone cannot do.
TEST(TableShape, EveryWeightedTableCoversTheDrawsAsPublished) {
  for (const table_case& c : every_weighted_table()) {
    SCOPED_TRACE(c.name);
    // This has to be an ASSERT: front(), back() and the spot indices below need a table of the
    // expected size. A failure ends the whole test, so the tables after it are not examined in
    // that run.
    ASSERT_EQ(c.table.size(), c.rows);
    EXPECT_EQ(c.table.front().lo, 1);
    for (std::size_t i = 0; i < c.table.size(); ++i) {
      SCOPED_TRACE("row " + std::to_string(i));
      // Equal bounds are allowed, since a row may be one draw wide: the last start-year row is
      // 1000..1000 for 1945.
      EXPECT_LE(c.table[i].lo, c.table[i].hi);
      if (i > 0) {
        // In the start-year table, for instance, the first row ends at 863 and the second must
        // start at 864. A start of 863 would be an overlap and 865 a gap.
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
    // Comparing vectors checks the order as well, so the rows must follow the order in which the
    // category lists its first specialities.
    EXPECT_EQ(values, expected);
  }
}

TEST(TableShape, SelectionTablesExistForExactlyTheFirstSpecialities) {
  const std::vector<speciality> listed = every_first_speciality();
  const std::set<speciality> firsts(listed.begin(), listed.end());
  // The set drops repeats, so 26 counts distinct leads; a speciality leading two categories would
  // make it smaller.
  ASSERT_EQ(firsts.size(), 26u);
  // Runs from -1, the empty slot, through 0 to one past the last speciality, so that numbers on
  // both sides of the valid range must give an empty table too.
  for (speciality s = -1; s <= last_speciality_number + 1; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(!selection_table(s).empty(), firsts.count(s) == 1);
  }
}

// A number without a selection table passes through the outer loop with no rows to check, so all
// numbers can be tried without a list of leads.
TEST(TableShape, SelectionRowsAreAscendingCompatibleAndAtLeastThreeWide) {
  // Starts at the width of a row covering all draws, so the first row seen can only lower or equal
  // it.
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
      // The two bounds are asserted, not just expected, because the value is used as an index into
      // relation_table next.
      ASSERT_GE(value, first_speciality_number);
      ASSERT_LE(value, last_speciality_number);
      // A row that failed this would be refused on every draw, even for a team holding only its
      // lead, and its share of the odds would silently pass to the other rows.
      EXPECT_EQ(relation_table[static_cast<std::size_t>(first)][static_cast<std::size_t>(value)],
                1);
      narrowest = std::min(narrowest, table[i].hi - table[i].lo + 1);
    }
  }
  // Exactly 3, as for general_equipment in the aeronautics table (428..430). An equality notices a
  // narrower row and also the case where all rows of this width have been widened.
  EXPECT_EQ(narrowest, 3);
}

// Partners per speciality 1..34, as published with the compatibility rules.
constexpr int published_partner_counts[] = {17, 14, 16, 10, 5,  20, 18, 15, 18, 17, 9,  21,
                                            11, 13, 9,  8,  0,  11, 21, 12, 17, 15, 14, 14,
                                            8,  4,  14, 10, 10, 7,  14, 7,  17, 20};

// Reads the whole square table, row and column 0 included. The partner counts fix each row's
// total, the symmetry check ties the two halves together, and the pair count confirms the sum: the
// 34 counts add up to 436, which is twice 218 because each pair is counted once from either side.
TEST(TableShape, CompatibilityTableIsSymmetricWith218PairsAsPublished) {
  int pairs = 0;
  for (std::size_t a = 0; a < relation_table.size(); ++a) {
    SCOPED_TRACE(a);
    int partners = 0;
    for (std::size_t b = 0; b < relation_table.size(); ++b) {
      // Entries must be 0 or 1 for the sums below to be counts of partners.
      EXPECT_LE(relation_table[a][b], 1);
      EXPECT_EQ(relation_table[a][b], relation_table[b][a]);
      partners += relation_table[a][b];
      // Taking only a < b counts each pair once and leaves out the diagonal.
      if (a < b) pairs += relation_table[a][b];
    }
    // A speciality is no partner of itself. This zero is what keeps a speciality from being
    // selected twice for one team.
    EXPECT_EQ(relation_table[a][a], 0);
    if (a == 0) {
      EXPECT_EQ(partners, 0);  // row and column 0 are no speciality
    } else {
      // The array starts with speciality 1, hence a - 1: carrier_tactics, number 5, is at index 4
      // with 5 partners.
      EXPECT_EQ(partners, published_partner_counts[a - 1]);
    }
  }
  EXPECT_EQ(pairs, 218);
  // large_unit_focus goes with nothing (and, by symmetry, nothing with it).
  const auto& large_unit_focus_row = relation_table[static_cast<std::size_t>(large_unit_focus)];
  EXPECT_EQ(std::count(large_unit_focus_row.begin(), large_unit_focus_row.end(), 1), 0);
}

// ---- Every draw of every table against the published tables ----

// The draws 1..1000 at which `value_at` differs from the published table,
// each as "draw: got, published", so that a failure names them.
template <typename ValueAt>
std::vector<std::string> draws_unlike(published_table published, ValueAt value_at) {
  // Collecting every difference, not stopping at the first, shows the extent of a wrong bound in
  // one run. If the start year 1936 began one draw late, the list would hold the single entry
  // "864: 1930, published 1936".
  std::vector<std::string> unlike;
  for (std::int32_t draw = 1; draw <= 1000; ++draw) {
    const std::int32_t got = value_at(draw);
    const std::int32_t expected = published_value(published, draw);
    // A published value of 0 is reported even when the code gives 0 as well, so two missing values
    // cannot pass for agreement.
    if (got != expected || expected == 0) {
      unlike.push_back(std::to_string(draw) + ": " + std::to_string(got) + ", published " +
                       std::to_string(expected));
    }
  }
  return unlike;
}

struct published_case {
  std::string name;
  weighted_table table;
  published_table published;
};

std::vector<published_case> every_table_with_its_published_one() {
  std::vector<published_case> cases = {
      {"skill", skill_table(), published_skill_table()},
      {"start year", start_year_table(), published_start_year_table()},
      {"end year", end_year_table(), published_end_year_table()},
  };
  // Skills run from 2 to 9, the values of the skill table, and each has a speciality-count table
  // of its own.
  for (std::int32_t skill = 2; skill <= 9; ++skill) {
    cases.push_back({"count skill " + std::to_string(skill), speciality_count_table(skill),
                     published_speciality_count_table(skill)});
  }
  for (std::size_t c = 0; c < category_total; ++c) {
    cases.push_back({"first " + std::string(categories[c].code), first_speciality_table(c),
                     published_first_speciality_table(categories[c].code)});
  }
  for (speciality first = first_speciality_number; first <= last_speciality_number; ++first) {
    // The published side decides which specialities are skipped. A selection table that exists
    // only in the code is therefore not listed here; the loop at the end of the test below finds
    // it.
    if (published_selection_table(first).empty()) continue;
    cases.push_back({"selection " + std::string(number_to_spec(first)), selection_table(first),
                     published_selection_table(first)});
  }
  return cases;
}

TEST(PublishedTables, EveryDrawOfEveryTablePicksThePublishedValue) {
  // The exact size is asserted because the list is built by loops that skip entries; a table
  // dropped on the way would otherwise just go untested.
  const std::vector<published_case> cases = every_table_with_its_published_one();
  // Skill, start, end, eight counts, ten categories and 26 first specialities.
  ASSERT_EQ(cases.size(), 3u + 8u + 10u + 26u);
  for (const published_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing with an empty list makes the failure message print each differing draw.
    EXPECT_EQ(draws_unlike(c.published, [&](std::int32_t draw) { return pick(c.table, draw); }),
              std::vector<std::string>{});
  }
  // No other speciality has a table, in either.
  for (speciality s = -1; s <= last_speciality_number + 1; ++s) {
    SCOPED_TRACE(s);
    // Comparing emptiness on both sides catches a table that only one of them has, including at
    // -1, 0 and one past the last speciality.
    EXPECT_EQ(selection_table(s).empty(), published_selection_table(s).empty());
  }
}

// The same draws through the functions that take them: make_new for the
// attributes (its four draws: skill, count, start, end), get_spec for a team's
// second speciality, whose first attempt always takes the row drawn.
TEST(PublishedTables, MakeNewAndGetSpecTakeEveryDrawAsPublished) {
  // Runs make_new on a fresh record with exactly four scripted draws, so each check below can vary
  // one position and hold the other three fixed.
  const auto made = [](std::vector<std::int32_t> script) {
    team_record team{};
    scripted_draws draws(std::move(script));
    make_new(team, 1, draws);
    return team;
  };
  EXPECT_EQ(draws_unlike(published_skill_table(),
                         [&](std::int32_t d) {
                           // The fixed draws are ones that need no second attempt: 1 gives the
                           // start year 1930 and 1000 gives the end year 1970.
                           return made({d, 1, 1, 1000}).skill;
                         }),
            std::vector<std::string>{});
  // The count table depends on the skill, so the 1000 count draws are repeated for each skill.
  for (const published_row& skill : published_skill_table()) {
    SCOPED_TRACE("skill " + std::to_string(skill.value));
    EXPECT_EQ(draws_unlike(published_speciality_count_table(skill.value),
                           [&](std::int32_t d) {
                             // The lower bound of the skill's row serves as the first draw and so
                             // produces that skill: 461 gives skill 5, after which `d` is looked
                             // up in the count table for 5.
                             return made({skill.lo, d, 1, 1000}).speciality_count;
                           }),
              std::vector<std::string>{});
  }
  EXPECT_EQ(draws_unlike(published_start_year_table(),
                         [&](std::int32_t d) {
                           // The end draw stays at 1000, which is 1970, later than even the latest
                           // start year 1945. The script has no fifth draw to spare for a second
                           // attempt.
                           return made({1, 1, d, 1000}).start_year;
                         }),
            std::vector<std::string>{});
  // A start in 1930 takes every end year at its first draw.
  EXPECT_EQ(draws_unlike(published_end_year_table(),
                         [&](std::int32_t d) {
                           return made({1, 1, 1, d}).end_year;
                         }),
            std::vector<std::string>{});

  // Checks the path through get_spec and not just the table: lookup, compatibility check and
  // storing in the slot all have to agree with the published value.
  for (speciality first = first_speciality_number; first <= last_speciality_number; ++first) {
    if (published_selection_table(first).empty()) continue;
    SCOPED_TRACE("selection " + std::string(number_to_spec(first)));
    EXPECT_EQ(draws_unlike(published_selection_table(first),
                           [&](std::int32_t d) {
                             // Each draw needs a new team holding only the lead. In a team that
                             // kept earlier choices, a row could be refused and the single
                             // scripted draw would not be enough.
                             team_record team = team_holding({first});
                             scripted_draws draws({d});
                             get_spec(team, draws);
                             // Index 1 is the lowest empty slot of a team holding just its lead,
                             // so the choice lands there.
                             return team.specialities[1];
                           }),
              std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace teamgen
