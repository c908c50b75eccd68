#include "generation/compatibility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "testing/generation_support.h"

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
  const team_record four_held =
      team_holding({general_equipment, training, piloting, combined_arms_focus});
  const relation_case cases[] = {
      {team_holding({aeronautics}), aircraft_testing, true},
      {team_holding({aeronautics}), aeronautics, false},  // a duplicate in slot 1
      {team_holding({aeronautics}), mathematics, false},
      {team_holding({aeronautics, chemistry}), artillery, true},
      {team_holding({aeronautics, chemistry}), aircraft_testing, false},  // not with chemistry
      {team_holding({aeronautics, chemistry}), chemistry, false},         // a duplicate in slot 2
      {four_held, fighter_tactics, true},
      {four_held, combined_arms_focus, false},  // a duplicate in slot 4
      {four_held, electronics, false},
      // Slot 5 is never read: it may hold anything.
      {team_holding({aeronautics, chemistry, artillery, electronics, general_equipment}),
       general_equipment, true},
      {team_holding({aeronautics, chemistry, artillery, electronics, 99}), general_equipment, true},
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
  EXPECT_TRUE(accepted_by(team_holding({large_unit_focus})).empty());
  for (speciality held = first_speciality_number; held <= last_speciality_number; ++held) {
    SCOPED_TRACE(held);
    EXPECT_FALSE(relation_ok(team_holding({held}), large_unit_focus));
  }
}

TEST(RelationOk, CarrierTacticsAloneAcceptsExactlyItsPartners) {
  EXPECT_EQ(accepted_by(team_holding({carrier_tactics})),
            (std::set<speciality>{centralized_execution, large_taskforce_tactics, naval_training,
                                  seamanship, submarine_tactics}));
}

TEST(RelationOk, TheOrderOfTheSlotsNeverMatters) {
  const std::vector<std::vector<speciality>> teams = {
      {aeronautics, chemistry},
      {aeronautics, chemistry, artillery},
      {general_equipment, training, piloting, combined_arms_focus},
      {naval_artillery, electronics, technical_efficiency, aeronautics},
      {centralized_execution, decentralized_execution, naval_training}};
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
  EXPECT_DEATH(relation_ok(team_holding({aeronautics}), 0),
               "relation_ok: candidate 0 is not a speciality");
  EXPECT_DEATH(relation_ok(team_holding({aeronautics}), 35), "candidate 35 is not a speciality");
  EXPECT_DEATH(relation_ok(team_holding({aeronautics}), empty_slot),
               "candidate -1 is not a speciality");
  EXPECT_DEATH(relation_ok(team_holding({}), aircraft_testing),
               "slot entry -1 is not a speciality");
  EXPECT_DEATH(relation_ok(team_holding({aeronautics, 40}), aircraft_testing),
               "slot entry 40 is not a speciality");
  // A gap below a filled slot.
  EXPECT_DEATH(relation_ok(team_holding({aeronautics, -1, chemistry}), artillery),
               "slot entry -1 is not a speciality");
}

}  // namespace
}  // namespace teamgen
