/*
 * Turns draws into further specialities for a team. The speciality in slot 1 alone selects a
 * constant table that maps each draw from 1 to 1000 to one candidate. get_spec fetches that table
 * through selection_table, makes sure that at least one row may join the team as it stands, then
 * draws until the row picked is compatible and stores its speciality in the lowest empty slot.
 * Specialities already in the later slots never change the table or its ranges; they act only
 * through relation_ok, by having rows refused.
 */
#include "generation/selection.h"

#include <algorithm>
#include <string>

#include "generation/compatibility.h"
#include "generation/programming_error.h"

namespace teamgen {

namespace {

// The further specialities a team may get, by its first speciality, with their
// odds in thousandths; fixed data. Every table: rows in ascending order of
// speciality, ranges from 1 to 1000 without gap or overlap, no row holding the
// table's first speciality or a speciality twice, every row compatible with
// the first speciality (a test checks all of it). These tables and the
// compatibility rules together must leave, for every team that up to four
// selections can build, some row allowed; a test walks every such team.

// Navy teams (N_T)

constexpr weighted_row naval_artillery_rows[] = {
    {1, 13, aeronautics},
    {14, 19, artillery},
    {20, 25, chemistry},
    {26, 212, electronics},
    {213, 271, general_equipment},
    {272, 277, industrial_engineering},
    {278, 290, management},
    {291, 309, mechanics},
    {310, 684, naval_engineering},
    {685, 697, naval_training},
    {698, 1000, technical_efficiency},
};

// Rows are laid out two to a line and read left to right, then down. The odds of a pair depend on
// which of the two leads: naval_artillery has 735 - 488 + 1 = 248 draws here, while
// naval_engineering has 684 - 310 + 1 = 375 in the naval_artillery table. A change to one table
// therefore does not call for the same change in the other.
constexpr weighted_row naval_engineering_rows[] = {
    {1, 43, aeronautics},          {44, 60, artillery},
    {61, 73, chemistry},           {74, 261, electronics},
    {262, 346, general_equipment}, {347, 376, industrial_engineering},
    {377, 402, management},        {403, 487, mechanics},
    {488, 735, naval_artillery},   {736, 1000, technical_efficiency},
};

// Air teams (A_T)

constexpr weighted_row aeronautics_rows[] = {
    {1, 52, artillery},
    {53, 152, chemistry},
    {153, 427, electronics},
    {428, 430, general_equipment},
    {431, 461, industrial_engineering},
    {462, 498, management},
    {499, 553, mechanics},
    {554, 568, piloting},
    {569, 623, rocketry},
    {624, 1000, technical_efficiency},
};

// Land teams (L_T)

constexpr weighted_row general_equipment_rows[] = {
    {1, 5, aeronautics},
    {6, 123, artillery},
    {124, 167, chemistry},
    {168, 176, combined_arms_focus},
    {177, 273, electronics},
    {274, 278, fighter_tactics},
    {279, 283, individual_courage},
    {284, 433, industrial_engineering},
    {434, 438, infantry_focus},
    {439, 443, large_unit_tactics},
    {444, 554, management},
    {555, 559, mathematics},
    {560, 800, mechanics},
    {801, 805, piloting},
    {806, 810, rocketry},
    {811, 824, small_unit_tactics},
    {825, 942, technical_efficiency},
    {943, 1000, training},
};

constexpr weighted_row mechanics_rows[] = {
    {1, 183, artillery},
    {184, 249, chemistry},
    {250, 339, electronics},
    {340, 456, general_equipment},
    {457, 620, industrial_engineering},
    {621, 797, management},
    {798, 848, mathematics},
    {849, 855, rocketry},
    {856, 970, technical_efficiency},
    {971, 1000, training},
};

// Computer/cryptography/radar teams (COM)

constexpr weighted_row electronics_rows[] = {
    {1, 113, chemistry},
    {114, 193, general_equipment},
    {194, 306, industrial_engineering},
    {307, 401, management},
    {402, 444, mathematics},
    {445, 597, mechanics},
    {598, 1000, technical_efficiency},
};

constexpr weighted_row mathematics_rows[] = {
    {1, 305, chemistry},           {306, 419, electronics},
    {420, 429, general_equipment}, {430, 457, industrial_engineering},
    {458, 686, management},        {687, 915, mechanics},
    {916, 972, rocketry},          {973, 991, technical_efficiency},
    {992, 1000, training},
};

// Industry teams (IND)

constexpr weighted_row industrial_engineering_rows[] = {
    {1, 25, aeronautics},          {26, 42, artillery},           {43, 164, chemistry},
    {165, 250, electronics},       {251, 344, general_equipment}, {345, 616, management},
    {617, 624, mathematics},       {625, 838, mechanics},         {839, 841, naval_artillery},
    {842, 860, naval_engineering}, {861, 863, piloting},          {864, 994, technical_efficiency},
    {995, 1000, training},
};

// In the management table, mechanics and naval_artillery share the draws
// 576..840: any split point s with 576 <= s < 840 keeps a range for both. We
// take the midpoint, s = 708: mechanics 576..708, naval_artillery 709..840.
constexpr std::int32_t management_split = 708;

// The two rows written with management_split stay adjacent wherever the split is put: at 708,
// mechanics has 708 - 576 + 1 = 133 draws and naval_artillery 840 - 709 + 1 = 132. Moving the
// split changes what the draws between the old and the new point pick, and the tests name 708 and
// 709 outright, so they have to move with it.
constexpr weighted_row management_rows[] = {
    {1, 35, aeronautics},
    {36, 116, electronics},
    {117, 195, general_equipment},
    {196, 305, industrial_engineering},
    {306, 575, mathematics},
    {576, management_split, mechanics},
    {management_split + 1, 840, naval_artillery},
    {841, 859, naval_engineering},
    {860, 868, rocketry},
    {869, 987, technical_efficiency},
    {988, 1000, training},
};

// Rocketry teams (ROC)

constexpr weighted_row rocketry_rows[] = {
    {1, 275, aeronautics},   {276, 310, artillery},         {311, 379, chemistry},
    {380, 517, electronics}, {518, 534, general_equipment}, {535, 586, management},
    {587, 690, mathematics}, {691, 742, mechanics},         {743, 1000, technical_efficiency},
};

// Nuclear teams (NUK)

constexpr weighted_row nuclear_engineering_rows[] = {
    {1, 135, chemistry},         {136, 189, electronics},           {190, 540, mathematics},
    {541, 972, nuclear_physics}, {973, 1000, technical_efficiency},
};

// This is the shortest table, with exactly as many rows as a team can make selections. Each
// selection uses up one row, because a speciality is not compatible with itself, so all four must
// also be compatible with each other. Removing a row, or forbidding a pair among them, would leave
// some later selection without an allowed row, and get_spec would stop the program.
constexpr weighted_row nuclear_physics_rows[] = {
    {1, 175, chemistry},
    {176, 575, mathematics},
    {576, 975, nuclear_engineering},
    {976, 1000, technical_efficiency},
};

// Land doctrine teams (L_D)

constexpr weighted_row individual_courage_rows[] = {
    {1, 7, aircraft_testing},
    {8, 14, bomber_tactics},
    {15, 171, centralized_execution},
    {172, 274, combined_arms_focus},
    {275, 390, decentralized_execution},
    {391, 397, general_equipment},
    {398, 548, infantry_focus},
    {549, 705, large_unit_tactics},
    {706, 726, management},
    {727, 863, small_unit_tactics},
    {864, 1000, training},
};

constexpr weighted_row infantry_focus_rows[] = {
    {1, 7, artillery},
    {8, 252, centralized_execution},
    {253, 284, combined_arms_focus},
    {285, 355, decentralized_execution},
    {356, 362, general_equipment},
    {363, 504, individual_courage},
    {505, 723, large_unit_tactics},
    {724, 813, small_unit_tactics},
    {814, 1000, training},
};

// large_unit_focus has no row here or in any other selection table, and leads none: the
// compatibility table gives it no partner, so such a row would be refused on every draw.
constexpr weighted_row large_unit_tactics_rows[] = {
    {1, 5, aircraft_testing},
    {6, 10, bomber_tactics},
    {11, 296, centralized_execution},
    {297, 449, combined_arms_focus},
    {450, 498, decentralized_execution},
    {499, 503, general_equipment},
    {504, 616, individual_courage},
    {617, 783, infantry_focus},
    {784, 822, management},
    {823, 837, small_unit_tactics},
    {838, 1000, training},
};

constexpr weighted_row small_unit_tactics_rows[] = {
    {1, 6, aircraft_testing},
    {7, 18, artillery},
    {19, 24, bomber_tactics},
    {25, 117, centralized_execution},
    {118, 123, chemistry},
    {124, 309, combined_arms_focus},
    {310, 518, decentralized_execution},
    {519, 535, general_equipment},
    {536, 651, individual_courage},
    {652, 732, infantry_focus},
    {733, 749, large_unit_tactics},
    {750, 772, management},
    {773, 779, mechanics},
    {780, 1000, training},
};

// Air doctrine teams (A_D)

constexpr weighted_row aircraft_testing_rows[] = {
    {1, 18, aeronautics},
    {19, 267, bomber_tactics},
    {268, 405, centralized_execution},
    {406, 467, combined_arms_focus},
    {468, 514, decentralized_execution},
    {515, 518, electronics},
    {519, 710, fighter_tactics},
    {711, 714, general_equipment},
    {715, 718, individual_courage},
    {719, 722, large_unit_tactics},
    {723, 988, piloting},
    {989, 992, small_unit_tactics},
    {993, 996, technical_efficiency},
    {997, 1000, training},
};

constexpr weighted_row bomber_tactics_rows[] = {
    {1, 15, aeronautics},
    {16, 362, aircraft_testing},
    {363, 523, centralized_execution},
    {524, 608, combined_arms_focus},
    {609, 638, decentralized_execution},
    {639, 759, fighter_tactics},
    {760, 764, individual_courage},
    {765, 769, large_unit_tactics},
    {770, 995, piloting},
    {996, 1000, small_unit_tactics},
};

constexpr weighted_row fighter_tactics_rows[] = {
    {1, 7, aeronautics},
    {8, 374, aircraft_testing},
    {375, 541, bomber_tactics},
    {542, 610, centralized_execution},
    {611, 638, combined_arms_focus},
    {639, 694, decentralized_execution},
    {695, 701, general_equipment},
    {702, 993, piloting},
    {994, 1000, training},
};

// The bounds of neighbouring rows have to move together. If electronics were widened to 768..773,
// fighter_tactics would have to start at 774; otherwise the draw 773 would belong to two rows. A
// gap is no better: pick stops the program when no row holds the draw.
constexpr weighted_row piloting_rows[] = {
    {1, 18, aeronautics},
    {19, 358, aircraft_testing},
    {359, 565, bomber_tactics},
    {566, 680, centralized_execution},
    {681, 726, combined_arms_focus},
    {727, 767, decentralized_execution},
    {768, 772, electronics},
    {773, 966, fighter_tactics},
    {967, 971, general_equipment},
    {972, 976, industrial_engineering},
    {977, 981, mathematics},
    {982, 986, rocketry},
    {987, 995, technical_efficiency},
    {996, 1000, training},
};

// Navy doctrine teams (N_D)

constexpr weighted_row carrier_tactics_rows[] = {
    {1, 176, centralized_execution}, {177, 411, large_taskforce_tactics},
    {412, 646, naval_training},      {647, 911, seamanship},
    {912, 1000, submarine_tactics},
};

constexpr weighted_row large_taskforce_tactics_rows[] = {
    {1, 64, carrier_tactics},
    {65, 296, centralized_execution},
    {297, 304, decentralized_execution},
    {305, 328, naval_artillery},
    {329, 664, naval_training},
    {665, 920, seamanship},
    {921, 960, small_taskforce_tactics},
    {961, 1000, submarine_tactics},
};

// Apart from the nuclear_physics table, this is the one table that offers nuclear_engineering,
// with 534 - 529 + 1 = 6 draws in 1000. Once it has joined, every later candidate must be
// compatible with it as well as with naval_training.
constexpr weighted_row naval_training_rows[] = {
    {1, 38, carrier_tactics},
    {39, 260, centralized_execution},
    {261, 265, chemistry},
    {266, 289, decentralized_execution},
    {290, 294, electronics},
    {295, 492, large_taskforce_tactics},
    {493, 501, management},
    {502, 510, mechanics},
    {511, 519, naval_artillery},
    {520, 528, naval_engineering},
    {529, 534, nuclear_engineering},
    {535, 812, seamanship},
    {813, 939, small_taskforce_tactics},
    {940, 1000, submarine_tactics},
};

constexpr weighted_row seamanship_rows[] = {
    {1, 47, carrier_tactics},
    {48, 256, centralized_execution},
    {257, 282, decentralized_execution},
    {283, 450, large_taskforce_tactics},
    {451, 461, management},
    {462, 472, mechanics},
    {473, 482, naval_engineering},
    {483, 791, naval_training},
    {792, 927, small_taskforce_tactics},
    {928, 1000, submarine_tactics},
};

// carrier_tactics has no row here because the two are incompatible: its only partners are the five
// specialities in its own table, and small_taskforce_tactics is not among them.
constexpr weighted_row small_taskforce_tactics_rows[] = {
    {1, 200, centralized_execution},     {201, 242, decentralized_execution},
    {243, 295, large_taskforce_tactics}, {296, 327, naval_artillery},
    {328, 610, naval_training},          {611, 884, seamanship},
    {885, 1000, submarine_tactics},
};

// Both carrier_tactics and small_taskforce_tactics go with the lead but not with each other. After
// a draw of 811 has added small_taskforce_tactics, the draws 1..52 are refused for the rest of the
// team's selections, and the same holds the other way round.
constexpr weighted_row submarine_tactics_rows[] = {
    {1, 52, carrier_tactics},
    {53, 207, centralized_execution},
    {208, 293, large_taskforce_tactics},
    {294, 345, naval_artillery},
    {346, 569, naval_training},
    {570, 810, seamanship},
    {811, 1000, small_taskforce_tactics},
};

// Each first speciality with its table, in category order. Exactly the
// specialities that lead a category have a table (a test checks it).
struct selection_entry {
  // Must be unique in selection_tables, since the lookup returns the first match and would ignore
  // a second entry.
  speciality first;
  weighted_table rows;
};

// Leads and row arrays are paired by hand, and a lead next to the wrong array would still compile;
// the comparison of every draw with the published tables is what exposes it. A new lead needs its
// rows, an entry here and a place among the first specialities of a category.
constexpr selection_entry selection_tables[] = {
    {naval_artillery, naval_artillery_rows},
    {naval_engineering, naval_engineering_rows},
    {aeronautics, aeronautics_rows},
    {general_equipment, general_equipment_rows},
    {mechanics, mechanics_rows},
    {electronics, electronics_rows},
    {mathematics, mathematics_rows},
    {industrial_engineering, industrial_engineering_rows},
    {management, management_rows},
    {rocketry, rocketry_rows},
    {nuclear_engineering, nuclear_engineering_rows},
    {nuclear_physics, nuclear_physics_rows},
    {individual_courage, individual_courage_rows},
    {infantry_focus, infantry_focus_rows},
    {large_unit_tactics, large_unit_tactics_rows},
    {small_unit_tactics, small_unit_tactics_rows},
    {aircraft_testing, aircraft_testing_rows},
    {bomber_tactics, bomber_tactics_rows},
    {fighter_tactics, fighter_tactics_rows},
    {piloting, piloting_rows},
    {carrier_tactics, carrier_tactics_rows},
    {large_taskforce_tactics, large_taskforce_tactics_rows},
    {naval_training, naval_training_rows},
    {seamanship, seamanship_rows},
    {small_taskforce_tactics, small_taskforce_tactics_rows},
    {submarine_tactics, submarine_tactics_rows},
};

}  // namespace

// Finds the table by a linear scan. Any number may be passed: the empty slot -1, 0, or a
// speciality such as artillery, which appears in rows but leads no team, matches no entry and
// yields the empty table.
weighted_table selection_table(speciality first) {
  for (const selection_entry& entry : selection_tables) {
    if (entry.first == first) return entry.rows;
  }
  // Being empty is the only sign that a speciality cannot lead, so get_spec has to test for it
  // before it picks.
  return {};
}

// Refused draws are thrown away, which keeps the odds of the allowed rows in proportion to each
// other. If electronics (153..427, 275 draws) were the only refused row of an aeronautics team,
// artillery would rise from 52 in 1000 to 52 in 725. A call takes at least one draw and has no
// fixed upper limit, so whatever else reads the same source cannot count on a set number of draws
// per call.
void get_spec(team_record& team, draw_source& draws) {
  // Slot 1 in the messages and comments is index 0 here.
  const speciality first = team.specialities[0];
  const weighted_table table = selection_table(first);
  if (table.empty()) {
    // This check has to come before the search below: none_of is true for an empty table, so a
    // team with a wrong lead would otherwise be reported as one that no row may join.
    programming_error("get_spec: slot 1 holds " + std::to_string(first) +
                      ", which leads no selection table");
  }
  // Without an allowed row the redraw below would never end.
  if (std::none_of(table.begin(), table.end(),
                   [&team](const weighted_row& row) { return relation_ok(team, row.value); })) {
    // Reached before any draw is taken, for example by carrier_tactics together with
    // large_unit_focus, where every row is refused. Past this check at least one row is allowed,
    // and as the narrowest row of all tables is 3 draws wide, evenly spread draws succeed in at
    // least 3 of 1000 attempts on average.
    programming_error("get_spec: no row of the table of " + std::to_string(first) +
                      " may join the team");
  }

  // One draw per attempt; only the row holding the draw can be taken, so a
  // refused attempt starts afresh.
  speciality chosen = pick(table, draws.next());
  while (!relation_ok(team, chosen)) chosen = pick(table, draws.next());

  // Searching from the front fills the slots in the order of the calls. The choice is stored only
  // now, after relation_ok has accepted it, so a refused candidate never appears in the team.
  const auto free_slot = std::find(team.specialities.begin(), team.specialities.end(), empty_slot);
  // With all five slots taken, find returns end(), which must not be written through. The draws of
  // the call are spent all the same.
  if (free_slot != team.specialities.end()) *free_slot = chosen;
}

}  // namespace teamgen
