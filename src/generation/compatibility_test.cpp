#include "generation/compatibility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "generation/test_support.h"

namespace teamgen {
namespace {

std::set<speciality> accepted_by(const team_record& team) {
  std::set<speciality> accepted;
  for (speciality c = first_speciality_number; c <= last_speciality_number; ++c) {
    if (relation_ok(team, c)) accepted.insert(c);
  }
  return accepted;
}

TEST(RelationOk, AnswersTheListedCases) {
  struct relation_case {
    team_record team;
    speciality candidate;
    bool ok;
  };
  const relation_case cases[] = {
      {team_holding({1}), 2, true},      // aeronautics takes aircraft_testing
      {team_holding({1}), 1, false},     // ... not itself
      {team_holding({1}), 20, false},    // ... nor mathematics
      {team_holding({1, 7}), 3, true},   // artillery goes with both
      {team_holding({1, 7}), 2, false},  // aircraft_testing not with chemistry
      {team_holding({1, 7}), 7, false},  // a duplicate in slot 2
      {team_holding({12, 34, 27, 8}), 11, true},
      {team_holding({12, 34, 27, 8}), 8, false},  // a duplicate in slot 4
      {team_holding({12, 34, 27, 8}), 10, false},
      // Slot 5 is never read: it may hold anything.
      {team_holding({1, 7, 3, 10, 12}), 12, true},
      {team_holding({1, 7, 3, 10, 99}), 12, true},
  };
  for (const relation_case& c : cases) {
    SCOPED_TRACE(team_text(c.team) + " candidate " + std::to_string(c.candidate));
    EXPECT_EQ(relation_ok(c.team, c.candidate), c.ok);
  }
}

TEST(RelationOk, ForOneHeldSpecialityFollowsTheTable) {
  for (speciality held = first_speciality_number; held <= last_speciality_number; ++held) {
    for (speciality c = first_speciality_number; c <= last_speciality_number; ++c) {
      SCOPED_TRACE(std::to_string(held) + " with " + std::to_string(c));
      EXPECT_EQ(relation_ok(team_holding({held}), c),
                relation_table[static_cast<std::size_t>(held)][static_cast<std::size_t>(c)] == 1);
    }
  }
}

TEST(RelationOk, LargeUnitFocusGoesWithNothing) {
  EXPECT_TRUE(accepted_by(team_holding({17})).empty());
  for (speciality held = first_speciality_number; held <= last_speciality_number; ++held) {
    SCOPED_TRACE(held);
    EXPECT_FALSE(relation_ok(team_holding({held}), 17));
  }
}

TEST(RelationOk, CarrierTacticsAloneAcceptsExactlyItsPartners) {
  EXPECT_EQ(accepted_by(team_holding({5})), (std::set<speciality>{6, 16, 24, 29, 32}));
}

TEST(RelationOk, TheOrderOfTheSlotsNeverMatters) {
  const std::vector<std::vector<speciality>> teams = {
      {1, 7}, {1, 7, 3}, {12, 34, 27, 8}, {22, 10, 33, 1}, {6, 9, 24}};
  for (std::vector<speciality> held : teams) {
    std::sort(held.begin(), held.end());
    team_record first_order = team_holding({});
    std::copy(held.begin(), held.end(), first_order.specialities.begin());
    const std::set<speciality> expected = accepted_by(first_order);
    do {
      team_record team = team_holding({});
      std::copy(held.begin(), held.end(), team.specialities.begin());
      SCOPED_TRACE(team_text(team));
      EXPECT_EQ(accepted_by(team), expected);
    } while (std::next_permutation(held.begin(), held.end()));
  }
}

TEST(RelationOkDeathTest, NumbersOutsideTheSpecialitiesStopTheProgram) {
  EXPECT_DEATH(relation_ok(team_holding({1}), 0), "relation_ok: candidate 0 is not a speciality");
  EXPECT_DEATH(relation_ok(team_holding({1}), 35), "candidate 35 is not a speciality");
  EXPECT_DEATH(relation_ok(team_holding({1}), empty_slot), "candidate -1 is not a speciality");
  EXPECT_DEATH(relation_ok(team_holding({}), 2), "slot entry -1 is not a speciality");
  EXPECT_DEATH(relation_ok(team_holding({1, 40}), 2), "slot entry 40 is not a speciality");
  // A gap below a filled slot.
  EXPECT_DEATH(relation_ok(team_holding({1, -1, 7}), 3), "slot entry -1 is not a speciality");
}

}  // namespace
}  // namespace teamgen
