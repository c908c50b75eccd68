/*
 * Checks relation_ok and relation_table against a second table, reached through the published_
 * helpers, and against answers written out by hand. Teams of one and two are tried in full, larger
 * ones by random sampling. Further tests cover the order of the slots, a speciality without
 * partners and numbers out of range. Expected answers do not come from partner_lists, so a slip
 * there shows up as a difference.
 */
#include "generation/compatibility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "model/speciality.h"
#include "testing/generation_support.h"
#include "testing/published_specialities.h"

namespace teamgen {
namespace {

// Gathers the answers for all candidates, so that teams can be compared by everything they accept.
// The team needs slot 1 filled, or relation_ok stops the program.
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
  // electronics goes with the first three of these and clashes only with combined_arms_focus, so
  // its refusal shows that slot 4 is read.
  const team_record four_held =
      team_holding({general_equipment, training, piloting, combined_arms_focus});
  // The 99 in the last case would stop the program if slot 5 were read.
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

// The product's answers against the published table, written out apart
// from generation's own: every team of one or two specialities, held in
// either order and together or not, with every candidate.
TEST(RelationOk, AgreesWithThePublishedTableForTeamsOfOneAndTwo) {
  // With 34 specialities the inner loops make 34 * 34 * 34 = 39304 checks, including teams that
  // hold the same speciality twice.
  for (speciality a = first_speciality_number; a <= last_speciality_number; ++a) {
    for (speciality c = first_speciality_number; c <= last_speciality_number; ++c) {
      SCOPED_TRACE(std::to_string(a) + " with " + std::to_string(c));
      const speciality one[] = {a};
      EXPECT_EQ(relation_ok(team_holding({a}), c), published_may_join(one, c));
    }
    for (speciality b = first_speciality_number; b <= last_speciality_number; ++b) {
      const speciality two[] = {a, b};
      for (speciality c = first_speciality_number; c <= last_speciality_number; ++c) {
        if (relation_ok(team_holding({a, b}), c) != published_may_join(two, c)) {
          // The branch is entered only on a difference, so relation_ok's answer is the opposite of
          // the published one.
          ADD_FAILURE() << "team " << a << " " << b << ", candidate " << c << ": relation_ok says "
                        << (published_may_join(two, c) ? "no" : "yes");
        }
      }
    }
  }
}

// Teams of three and four that selection can build (each speciality allowed
// with those before it), and teams that it cannot, with every candidate.
TEST(RelationOk, AgreesWithThePublishedTableForTeamsOfThreeAndFour) {
  // The fixed seed repeats the same teams from run to run; another standard library may map the
  // random numbers to other teams.
  std::mt19937 random(3401);
  std::uniform_int_distribution<speciality> any(first_speciality_number, last_speciality_number);
  int buildable = 0;
  for (int t = 0; t < 4000; ++t) {
    std::vector<speciality> held = {any(random)};
    const std::size_t size = 3 + static_cast<std::size_t>(t % 2);
    // Together with size this makes four kinds of team, 1000 of each: t % 4 is 0 for compatible
    // teams of three, 1 for compatible teams of four, 2 and 3 for unchecked teams of three and
    // four.
    const bool compatible = t % 4 < 2;
    // The limit on tries is needed because some teams cannot grow: one that starts with
    // large_unit_focus would otherwise loop for ever.
    for (int tries = 0; held.size() < size && tries < 1000; ++tries) {
      const speciality next = any(random);
      // Unchecked teams take whatever is drawn, a repeat included.
      if (!compatible || published_may_join(held, next)) held.push_back(next);
    }
    if (held.size() < size) continue;  // no further speciality goes with all these
    if (compatible) ++buildable;
    // Starts from empty slots, so those beyond the copied ones stay empty and do not count as
    // held.
    team_record team = team_holding({});
    std::copy(held.begin(), held.end(), team.specialities.begin());
    for (speciality c = first_speciality_number; c <= last_speciality_number; ++c) {
      if (relation_ok(team, c) != published_may_join(held, c)) {
        ADD_FAILURE() << team_text(team) << ", candidate " << c << ": relation_ok says "
                      << (published_may_join(held, c) ? "no" : "yes");
      }
    }
  }
  // Of the 2000 compatible attempts more than half must reach full size; otherwise the test could
  // pass after comparing very little.
  EXPECT_GT(buildable, 1000);
}

TEST(RelationTable, HoldsThePublishedPairsAndNoOthers) {
  for (speciality a = first_speciality_number; a <= last_speciality_number; ++a) {
    SCOPED_TRACE(published_key(a));
    std::set<speciality> listed;
    for (speciality b = first_speciality_number; b <= last_speciality_number; ++b) {
      if (relation_table[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] == 1) {
        listed.insert(b);
      }
    }
    const std::span<const speciality> partners = published_partners(a);
    // Comparing whole sets catches a pair too many as well as one left out, and as each speciality
    // has its turn as row, both directions of a pair are checked.
    EXPECT_EQ(listed, std::set<speciality>(partners.begin(), partners.end()));
    // The keys are numbered as the game numbers them.
    EXPECT_EQ(number_to_spec(a), published_key(a));
  }
}

TEST(RelationOk, LargeUnitFocusGoesWithNothing) {
  EXPECT_TRUE(accepted_by(team_holding({large_unit_focus})).empty());
  // The first check reads the row of large_unit_focus and this loop reads it as the candidate, so
  // both roles are covered; when held is large_unit_focus itself, it is a duplicate.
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
  // Taken by value because the permutations below reorder it.
  for (std::vector<speciality> held : teams) {
    // next_permutation returns false once it wraps round to sorted order, so a sorted start visits
    // each order once: 2 for a team of two, 6 for three, 24 for four.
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

// EXPECT_DEATH runs each call in a child process and looks for the text in its error output, so
// the test program itself goes on. 0 and 35 are the nearest numbers outside the range.
TEST(RelationOkDeathTest, NumbersOutsideTheSpecialitiesStopTheProgram) {
  EXPECT_DEATH(relation_ok(team_holding({aeronautics}), 0),
               "relation_ok: candidate 0 is not a speciality");
  EXPECT_DEATH(relation_ok(team_holding({aeronautics}), 35), "candidate 35 is not a speciality");
  EXPECT_DEATH(relation_ok(team_holding({aeronautics}), empty_slot),
               "candidate -1 is not a speciality");
  // With no slot filled, held is still 1, so the empty slot 1 is read and reported.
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
