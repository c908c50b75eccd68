/*
 * Tests get_spec from three sides. A recursive walk over every team that selections can build
 * shows that the redraw always has a row to end on. Scripted draws then pin down which row a draw
 * takes, which slot it fills and how many draws a call uses, the count being what tells an
 * accepted draw from a refused one. Death tests cover the calls that must stop the program instead
 * of looping.
 */
#include "generation/selection.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "generation/compatibility.h"
#include "testing/draws.h"
#include "testing/generation_support.h"

namespace teamgen {
namespace {

using slots = std::array<speciality, speciality_slots>;

// Checks that `team`, built by `calls` selections so far, leaves a row of
// `table` allowed, and walks on to every team one more selection can build.
// Returns the number of teams checked.
int check_selection_can_end(team_record& team, weighted_table table, std::size_t calls) {
  // Slot 1 is filled before the first call, which leaves four slots for selections. A team that
  // has had all four is complete and needs no further row, so it is not counted.
  constexpr std::size_t most_calls = speciality_slots - 1;
  if (calls == most_calls) return 0;
  bool some_row_allowed = false;
  // Counts this team itself; the recursive calls add the teams built from it.
  int checked = 1;
  for (const weighted_row& row : table) {
    if (!relation_ok(team, row.value)) continue;
    some_row_allowed = true;
    // Index 0 holds the lead and indices 1 to `calls` the earlier selections, so calls + 1 is the
    // lowest empty slot, the one get_spec would fill.
    team.specialities[calls + 1] = row.value;
    checked += check_selection_can_end(team, table, calls + 1);
    // The same record is shared by the whole walk. Without this reset the next row would be
    // checked against a speciality from the branch just finished.
    team.specialities[calls + 1] = empty_slot;
  }
  EXPECT_TRUE(some_row_allowed) << team_text(team);
  return checked;
}

TEST(GetSpec, EveryTeamUpToFourSelectionsCanBuildLeavesARowAllowed) {
  for (speciality first : every_first_speciality()) {
    SCOPED_TRACE(first);
    team_record team = team_holding({first});
    // A count of 1 would mean that only the lead alone was visited, so asking for more also proves
    // that the walk went on to larger teams.
    EXPECT_GT(check_selection_can_end(team, selection_table(first), 0), 1);
  }
}

TEST(GetSpec, TheFirstCallTakesTheRowHoldingItsOnlyDraw) {
  struct draw_case {
    speciality first;
    std::int32_t draw;
    speciality taken;
  };
  // Most cases sit on a range bound: 273 still takes electronics, 274 and 278 are the two ends of
  // fighter_tactics, and 279 starts individual_courage.
  const draw_case cases[] = {
      {naval_artillery, 1, aeronautics},
      {naval_artillery, 13, aeronautics},
      {naval_artillery, 14, artillery},
      {naval_artillery, 1000, technical_efficiency},
      {general_equipment, 273, electronics},
      {general_equipment, 274, fighter_tactics},
      {general_equipment, 278, fighter_tactics},
      {general_equipment, 279, individual_courage},
      {management, 708, mechanics},
      {management, 709, naval_artillery},
      {nuclear_physics, 1, chemistry},
      {nuclear_physics, 1000, technical_efficiency},
      {carrier_tactics, 911, seamanship},
      {carrier_tactics, 912, submarine_tactics},
      {submarine_tactics, 1000, small_taskforce_tactics},
      {aeronautics, 430, general_equipment},
  };
  for (const draw_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " draw " + std::to_string(c.draw));
    team_record team = team_holding({c.first});
    scripted_draws draws({c.draw});
    get_spec(team, draws);
    EXPECT_EQ(team.specialities, (slots{c.first, c.taken, -1, -1, -1}));
    EXPECT_EQ(draws.taken(), 1u);
  }
}

// Works only because every row is compatible with its lead: with nothing else in the team, the
// first draw is never refused and a script of one draw is enough.
TEST(GetSpec, EveryRowOfEveryTableIsTakenAtItsBoundsOnTheFirstCall) {
  for (speciality first : every_first_speciality()) {
    for (const weighted_row& row : selection_table(first)) {
      for (std::int32_t draw : {row.lo, row.hi}) {
        SCOPED_TRACE(std::to_string(first) + " draw " + std::to_string(draw));
        team_record team = team_holding({first});
        scripted_draws draws({draw});
        get_spec(team, draws);
        EXPECT_EQ(team.specialities, (slots{first, row.value, -1, -1, -1}));
        EXPECT_EQ(draws.taken(), 1u);
      }
    }
  }
}

TEST(GetSpec, FillsTheSlotsInTheOrderOfTheCalls) {
  team_record team = team_holding({aeronautics});
  // For aeronautics these draws pick electronics, artillery, chemistry and technical_efficiency in
  // turn. None is refused, so four calls use four draws.
  scripted_draws draws({153, 1, 53, 624});
  const slots after_each_call[] = {
      {aeronautics, electronics, -1, -1, -1},
      {aeronautics, electronics, artillery, -1, -1},
      {aeronautics, electronics, artillery, chemistry, -1},
      {aeronautics, electronics, artillery, chemistry, technical_efficiency},
  };
  for (const slots& expected : after_each_call) {
    get_spec(team, draws);
    EXPECT_EQ(team.specialities, expected);
  }
  EXPECT_EQ(draws.taken(), 4u);
}

TEST(GetSpec, DrawsAgainUntilARowIsAllowed) {
  struct redraw_case {
    std::string name;
    team_record team;
    std::vector<std::int32_t> draws;  // the last one is taken
    slots after;
  };
  // In the first case 1, 801 and the others before 274 all fall on rows that are held already or
  // do not go with the team; 273 and 279 lie just outside the only allowed range on either side.
  const redraw_case cases[] = {
      // Only fighter_tactics (274..278) goes with general_equipment, training,
      // piloting and combined_arms_focus.
      {"general_equipment team, 274",
       team_holding({general_equipment, training, piloting, combined_arms_focus}),
       {1, 943, 801, 168, 273, 1000, 279, 274},
       {general_equipment, training, piloting, combined_arms_focus, fighter_tactics}},
      {"general_equipment team, 278",
       team_holding({general_equipment, training, piloting, combined_arms_focus}),
       {5, 176, 1000, 278},
       {general_equipment, training, piloting, combined_arms_focus, fighter_tactics}},
      // A refused row may be drawn and refused again.
      {"aeronautics team",
       team_holding({aeronautics, electronics}),
       {153, 427, 153, 1},
       {aeronautics, electronics, artillery, -1, -1}},
  };
  for (const redraw_case& c : cases) {
    SCOPED_TRACE(c.name);
    team_record team = c.team;
    scripted_draws draws(c.draws);
    get_spec(team, draws);
    EXPECT_EQ(team.specialities, c.after);
    // Using up the script exactly shows that every earlier draw was refused and that drawing
    // stopped at the first allowed one.
    EXPECT_EQ(draws.taken(), c.draws.size());
  }
}

TEST(GetSpec, DropsTheChoiceWhenNoSlotIsFree) {
  team_record team = team_holding(
      {general_equipment, artillery, chemistry, industrial_engineering, technical_efficiency});
  scripted_draws draws({444});  // management, allowed with slots 1..4
  get_spec(team, draws);
  EXPECT_EQ(team.specialities, (slots{general_equipment, artillery, chemistry,
                                      industrial_engineering, technical_efficiency}));
  // One draw shows that management was accepted and then dropped; a refusal would have asked for a
  // second draw.
  EXPECT_EQ(draws.taken(), 1u);
}

TEST(GetSpecDeathTest, ACallOutsideThePreconditionStopsTheProgram) {
  // EXPECT_DEATH runs its statement in a child process, so this source is not advanced here and
  // can serve several checks.
  scripted_draws draws({1, 1, 1, 1, 1, 1, 1});
  team_record empty = team_holding({});
  EXPECT_DEATH(get_spec(empty, draws), "get_spec: slot 1 holds -1, which leads no selection table");
  team_record zero = team_holding({0});
  EXPECT_DEATH(get_spec(zero, draws), "slot 1 holds 0, which leads no selection table");
  team_record artillery_first = team_holding({artillery});
  EXPECT_DEATH(get_spec(artillery_first, draws), "slot 1 holds 3, which leads no selection table");
  team_record large_unit_focus_first = team_holding({large_unit_focus});
  EXPECT_DEATH(get_spec(large_unit_focus_first, draws),
               "slot 1 holds 17, which leads no selection table");
  // No row may ever join: the redraw would never end.
  team_record blocked = team_holding({carrier_tactics, large_unit_focus});
  EXPECT_DEATH(get_spec(blocked, draws), "get_spec: no row of the table of 5 may join the team");
  team_record aeronautics_first = team_holding({aeronautics});
  // The team itself is valid, so the call passes both checks of get_spec and the stop comes from
  // pick, as no range starts below 1.
  scripted_draws out_of_range({0});
  EXPECT_DEATH(get_spec(aeronautics_first, out_of_range),
               "pick: no row of the table holds the draw 0");
}

}  // namespace
}  // namespace teamgen
