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
    {1, 13, 1},       // aeronautics (1), width 13
    {14, 19, 3},      // artillery (3), width 6
    {20, 25, 7},      // chemistry (7), width 6
    {26, 212, 10},    // electronics (10), width 187
    {213, 271, 12},   // general_equipment (12), width 59
    {272, 277, 14},   // industrial_engineering (14), width 6
    {278, 290, 19},   // management (19), width 13
    {291, 309, 21},   // mechanics (21), width 19
    {310, 684, 23},   // naval_engineering (23), width 375
    {685, 697, 24},   // naval_training (24), width 13
    {698, 1000, 33},  // technical_efficiency (33), width 303
};

constexpr weighted_row naval_engineering_rows[] = {
    {1, 43, 1},       // aeronautics (1), width 43
    {44, 60, 3},      // artillery (3), width 17
    {61, 73, 7},      // chemistry (7), width 13
    {74, 261, 10},    // electronics (10), width 188
    {262, 346, 12},   // general_equipment (12), width 85
    {347, 376, 14},   // industrial_engineering (14), width 30
    {377, 402, 19},   // management (19), width 26
    {403, 487, 21},   // mechanics (21), width 85
    {488, 735, 22},   // naval_artillery (22), width 248
    {736, 1000, 33},  // technical_efficiency (33), width 265
};

// Air teams (A_T)

constexpr weighted_row aeronautics_rows[] = {
    {1, 52, 3},       // artillery (3), width 52
    {53, 152, 7},     // chemistry (7), width 100
    {153, 427, 10},   // electronics (10), width 275
    {428, 430, 12},   // general_equipment (12), width 3
    {431, 461, 14},   // industrial_engineering (14), width 31
    {462, 498, 19},   // management (19), width 37
    {499, 553, 21},   // mechanics (21), width 55
    {554, 568, 27},   // piloting (27), width 15
    {569, 623, 28},   // rocketry (28), width 55
    {624, 1000, 33},  // technical_efficiency (33), width 377
};

// Land teams (L_T)

constexpr weighted_row general_equipment_rows[] = {
    {1, 5, 1},        // aeronautics (1), width 5
    {6, 123, 3},      // artillery (3), width 118
    {124, 167, 7},    // chemistry (7), width 44
    {168, 176, 8},    // combined_arms_focus (8), width 9
    {177, 273, 10},   // electronics (10), width 97
    {274, 278, 11},   // fighter_tactics (11), width 5
    {279, 283, 13},   // individual_courage (13), width 5
    {284, 433, 14},   // industrial_engineering (14), width 150
    {434, 438, 15},   // infantry_focus (15), width 5
    {439, 443, 18},   // large_unit_tactics (18), width 5
    {444, 554, 19},   // management (19), width 111
    {555, 559, 20},   // mathematics (20), width 5
    {560, 800, 21},   // mechanics (21), width 241
    {801, 805, 27},   // piloting (27), width 5
    {806, 810, 28},   // rocketry (28), width 5
    {811, 824, 31},   // small_unit_tactics (31), width 14
    {825, 942, 33},   // technical_efficiency (33), width 118
    {943, 1000, 34},  // training (34), width 58
};

constexpr weighted_row mechanics_rows[] = {
    {1, 183, 3},      // artillery (3), width 183
    {184, 249, 7},    // chemistry (7), width 66
    {250, 339, 10},   // electronics (10), width 90
    {340, 456, 12},   // general_equipment (12), width 117
    {457, 620, 14},   // industrial_engineering (14), width 164
    {621, 797, 19},   // management (19), width 177
    {798, 848, 20},   // mathematics (20), width 51
    {849, 855, 28},   // rocketry (28), width 7
    {856, 970, 33},   // technical_efficiency (33), width 115
    {971, 1000, 34},  // training (34), width 30
};

// Computer/cryptography/radar teams (COM)

constexpr weighted_row electronics_rows[] = {
    {1, 113, 7},      // chemistry (7), width 113
    {114, 193, 12},   // general_equipment (12), width 80
    {194, 306, 14},   // industrial_engineering (14), width 113
    {307, 401, 19},   // management (19), width 95
    {402, 444, 20},   // mathematics (20), width 43
    {445, 597, 21},   // mechanics (21), width 153
    {598, 1000, 33},  // technical_efficiency (33), width 403
};

constexpr weighted_row mathematics_rows[] = {
    {1, 305, 7},      // chemistry (7), width 305
    {306, 419, 10},   // electronics (10), width 114
    {420, 429, 12},   // general_equipment (12), width 10
    {430, 457, 14},   // industrial_engineering (14), width 28
    {458, 686, 19},   // management (19), width 229
    {687, 915, 21},   // mechanics (21), width 229
    {916, 972, 28},   // rocketry (28), width 57
    {973, 991, 33},   // technical_efficiency (33), width 19
    {992, 1000, 34},  // training (34), width 9
};

// Industry teams (IND)

constexpr weighted_row industrial_engineering_rows[] = {
    {1, 25, 1},       // aeronautics (1), width 25
    {26, 42, 3},      // artillery (3), width 17
    {43, 164, 7},     // chemistry (7), width 122
    {165, 250, 10},   // electronics (10), width 86
    {251, 344, 12},   // general_equipment (12), width 94
    {345, 616, 19},   // management (19), width 272
    {617, 624, 20},   // mathematics (20), width 8
    {625, 838, 21},   // mechanics (21), width 214
    {839, 841, 22},   // naval_artillery (22), width 3
    {842, 860, 23},   // naval_engineering (23), width 19
    {861, 863, 27},   // piloting (27), width 3
    {864, 994, 33},   // technical_efficiency (33), width 131
    {995, 1000, 34},  // training (34), width 6
};

// In the management table, mechanics and naval_artillery share the draws
// 576..840: any split point s with 576 <= s < 840 keeps a range for both. We
// take the midpoint, s = 708: mechanics 576..708, naval_artillery 709..840.
constexpr std::int32_t management_split = 708;

constexpr weighted_row management_rows[] = {
    {1, 35, 1},                       // aeronautics (1), width 35
    {36, 116, 10},                    // electronics (10), width 81
    {117, 195, 12},                   // general_equipment (12), width 79
    {196, 305, 14},                   // industrial_engineering (14), width 110
    {306, 575, 20},                   // mathematics (20), width 270
    {576, management_split, 21},      // mechanics (21), width s - 575 = 133
    {management_split + 1, 840, 22},  // naval_artillery (22), width 840 - s = 132
    {841, 859, 23},                   // naval_engineering (23), width 19
    {860, 868, 28},                   // rocketry (28), width 9
    {869, 987, 33},                   // technical_efficiency (33), width 119
    {988, 1000, 34},                  // training (34), width 13
};

// Rocketry teams (ROC)

constexpr weighted_row rocketry_rows[] = {
    {1, 275, 1},      // aeronautics (1), width 275
    {276, 310, 3},    // artillery (3), width 35
    {311, 379, 7},    // chemistry (7), width 69
    {380, 517, 10},   // electronics (10), width 138
    {518, 534, 12},   // general_equipment (12), width 17
    {535, 586, 19},   // management (19), width 52
    {587, 690, 20},   // mathematics (20), width 104
    {691, 742, 21},   // mechanics (21), width 52
    {743, 1000, 33},  // technical_efficiency (33), width 258
};

// Nuclear teams (NUK)

constexpr weighted_row nuclear_engineering_rows[] = {
    {1, 135, 7},      // chemistry (7), width 135
    {136, 189, 10},   // electronics (10), width 54
    {190, 540, 20},   // mathematics (20), width 351
    {541, 972, 26},   // nuclear_physics (26), width 432
    {973, 1000, 33},  // technical_efficiency (33), width 28
};

constexpr weighted_row nuclear_physics_rows[] = {
    {1, 175, 7},      // chemistry (7), width 175
    {176, 575, 20},   // mathematics (20), width 400
    {576, 975, 25},   // nuclear_engineering (25), width 400
    {976, 1000, 33},  // technical_efficiency (33), width 25
};

// Land doctrine teams (L_D)

constexpr weighted_row individual_courage_rows[] = {
    {1, 7, 2},        // aircraft_testing (2), width 7
    {8, 14, 4},       // bomber_tactics (4), width 7
    {15, 171, 6},     // centralized_execution (6), width 157
    {172, 274, 8},    // combined_arms_focus (8), width 103
    {275, 390, 9},    // decentralized_execution (9), width 116
    {391, 397, 12},   // general_equipment (12), width 7
    {398, 548, 15},   // infantry_focus (15), width 151
    {549, 705, 18},   // large_unit_tactics (18), width 157
    {706, 726, 19},   // management (19), width 21
    {727, 863, 31},   // small_unit_tactics (31), width 137
    {864, 1000, 34},  // training (34), width 137
};

constexpr weighted_row infantry_focus_rows[] = {
    {1, 7, 3},        // artillery (3), width 7
    {8, 252, 6},      // centralized_execution (6), width 245
    {253, 284, 8},    // combined_arms_focus (8), width 32
    {285, 355, 9},    // decentralized_execution (9), width 71
    {356, 362, 12},   // general_equipment (12), width 7
    {363, 504, 13},   // individual_courage (13), width 142
    {505, 723, 18},   // large_unit_tactics (18), width 219
    {724, 813, 31},   // small_unit_tactics (31), width 90
    {814, 1000, 34},  // training (34), width 187
};

constexpr weighted_row large_unit_tactics_rows[] = {
    {1, 5, 2},        // aircraft_testing (2), width 5
    {6, 10, 4},       // bomber_tactics (4), width 5
    {11, 296, 6},     // centralized_execution (6), width 286
    {297, 449, 8},    // combined_arms_focus (8), width 153
    {450, 498, 9},    // decentralized_execution (9), width 49
    {499, 503, 12},   // general_equipment (12), width 5
    {504, 616, 13},   // individual_courage (13), width 113
    {617, 783, 15},   // infantry_focus (15), width 167
    {784, 822, 19},   // management (19), width 39
    {823, 837, 31},   // small_unit_tactics (31), width 15
    {838, 1000, 34},  // training (34), width 163
};

constexpr weighted_row small_unit_tactics_rows[] = {
    {1, 6, 2},        // aircraft_testing (2), width 6
    {7, 18, 3},       // artillery (3), width 12
    {19, 24, 4},      // bomber_tactics (4), width 6
    {25, 117, 6},     // centralized_execution (6), width 93
    {118, 123, 7},    // chemistry (7), width 6
    {124, 309, 8},    // combined_arms_focus (8), width 186
    {310, 518, 9},    // decentralized_execution (9), width 209
    {519, 535, 12},   // general_equipment (12), width 17
    {536, 651, 13},   // individual_courage (13), width 116
    {652, 732, 15},   // infantry_focus (15), width 81
    {733, 749, 18},   // large_unit_tactics (18), width 17
    {750, 772, 19},   // management (19), width 23
    {773, 779, 21},   // mechanics (21), width 7
    {780, 1000, 34},  // training (34), width 221
};

// Air doctrine teams (A_D)

constexpr weighted_row aircraft_testing_rows[] = {
    {1, 18, 1},       // aeronautics (1), width 18
    {19, 267, 4},     // bomber_tactics (4), width 249
    {268, 405, 6},    // centralized_execution (6), width 138
    {406, 467, 8},    // combined_arms_focus (8), width 62
    {468, 514, 9},    // decentralized_execution (9), width 47
    {515, 518, 10},   // electronics (10), width 4
    {519, 710, 11},   // fighter_tactics (11), width 192
    {711, 714, 12},   // general_equipment (12), width 4
    {715, 718, 13},   // individual_courage (13), width 4
    {719, 722, 18},   // large_unit_tactics (18), width 4
    {723, 988, 27},   // piloting (27), width 266
    {989, 992, 31},   // small_unit_tactics (31), width 4
    {993, 996, 33},   // technical_efficiency (33), width 4
    {997, 1000, 34},  // training (34), width 4
};

constexpr weighted_row bomber_tactics_rows[] = {
    {1, 15, 1},       // aeronautics (1), width 15
    {16, 362, 2},     // aircraft_testing (2), width 347
    {363, 523, 6},    // centralized_execution (6), width 161
    {524, 608, 8},    // combined_arms_focus (8), width 85
    {609, 638, 9},    // decentralized_execution (9), width 30
    {639, 759, 11},   // fighter_tactics (11), width 121
    {760, 764, 13},   // individual_courage (13), width 5
    {765, 769, 18},   // large_unit_tactics (18), width 5
    {770, 995, 27},   // piloting (27), width 226
    {996, 1000, 31},  // small_unit_tactics (31), width 5
};

constexpr weighted_row fighter_tactics_rows[] = {
    {1, 7, 1},        // aeronautics (1), width 7
    {8, 374, 2},      // aircraft_testing (2), width 367
    {375, 541, 4},    // bomber_tactics (4), width 167
    {542, 610, 6},    // centralized_execution (6), width 69
    {611, 638, 8},    // combined_arms_focus (8), width 28
    {639, 694, 9},    // decentralized_execution (9), width 56
    {695, 701, 12},   // general_equipment (12), width 7
    {702, 993, 27},   // piloting (27), width 292
    {994, 1000, 34},  // training (34), width 7
};

constexpr weighted_row piloting_rows[] = {
    {1, 18, 1},       // aeronautics (1), width 18
    {19, 358, 2},     // aircraft_testing (2), width 340
    {359, 565, 4},    // bomber_tactics (4), width 207
    {566, 680, 6},    // centralized_execution (6), width 115
    {681, 726, 8},    // combined_arms_focus (8), width 46
    {727, 767, 9},    // decentralized_execution (9), width 41
    {768, 772, 10},   // electronics (10), width 5
    {773, 966, 11},   // fighter_tactics (11), width 194
    {967, 971, 12},   // general_equipment (12), width 5
    {972, 976, 14},   // industrial_engineering (14), width 5
    {977, 981, 20},   // mathematics (20), width 5
    {982, 986, 28},   // rocketry (28), width 5
    {987, 995, 33},   // technical_efficiency (33), width 9
    {996, 1000, 34},  // training (34), width 5
};

// Navy doctrine teams (N_D)

constexpr weighted_row carrier_tactics_rows[] = {
    {1, 176, 6},      // centralized_execution (6), width 176
    {177, 411, 16},   // large_taskforce_tactics (16), width 235
    {412, 646, 24},   // naval_training (24), width 235
    {647, 911, 29},   // seamanship (29), width 265
    {912, 1000, 32},  // submarine_tactics (32), width 89
};

constexpr weighted_row large_taskforce_tactics_rows[] = {
    {1, 64, 5},       // carrier_tactics (5), width 64
    {65, 296, 6},     // centralized_execution (6), width 232
    {297, 304, 9},    // decentralized_execution (9), width 8
    {305, 328, 22},   // naval_artillery (22), width 24
    {329, 664, 24},   // naval_training (24), width 336
    {665, 920, 29},   // seamanship (29), width 256
    {921, 960, 30},   // small_taskforce_tactics (30), width 40
    {961, 1000, 32},  // submarine_tactics (32), width 40
};

constexpr weighted_row naval_training_rows[] = {
    {1, 38, 5},       // carrier_tactics (5), width 38
    {39, 260, 6},     // centralized_execution (6), width 222
    {261, 265, 7},    // chemistry (7), width 5
    {266, 289, 9},    // decentralized_execution (9), width 24
    {290, 294, 10},   // electronics (10), width 5
    {295, 492, 16},   // large_taskforce_tactics (16), width 198
    {493, 501, 19},   // management (19), width 9
    {502, 510, 21},   // mechanics (21), width 9
    {511, 519, 22},   // naval_artillery (22), width 9
    {520, 528, 23},   // naval_engineering (23), width 9
    {529, 534, 25},   // nuclear_engineering (25), width 6
    {535, 812, 29},   // seamanship (29), width 278
    {813, 939, 30},   // small_taskforce_tactics (30), width 127
    {940, 1000, 32},  // submarine_tactics (32), width 61
};

constexpr weighted_row seamanship_rows[] = {
    {1, 47, 5},       // carrier_tactics (5), width 47
    {48, 256, 6},     // centralized_execution (6), width 209
    {257, 282, 9},    // decentralized_execution (9), width 26
    {283, 450, 16},   // large_taskforce_tactics (16), width 168
    {451, 461, 19},   // management (19), width 11
    {462, 472, 21},   // mechanics (21), width 11
    {473, 482, 23},   // naval_engineering (23), width 10
    {483, 791, 24},   // naval_training (24), width 309
    {792, 927, 30},   // small_taskforce_tactics (30), width 136
    {928, 1000, 32},  // submarine_tactics (32), width 73
};

constexpr weighted_row small_taskforce_tactics_rows[] = {
    {1, 200, 6},      // centralized_execution (6), width 200
    {201, 242, 9},    // decentralized_execution (9), width 42
    {243, 295, 16},   // large_taskforce_tactics (16), width 53
    {296, 327, 22},   // naval_artillery (22), width 32
    {328, 610, 24},   // naval_training (24), width 283
    {611, 884, 29},   // seamanship (29), width 274
    {885, 1000, 32},  // submarine_tactics (32), width 116
};

constexpr weighted_row submarine_tactics_rows[] = {
    {1, 52, 5},       // carrier_tactics (5), width 52
    {53, 207, 6},     // centralized_execution (6), width 155
    {208, 293, 16},   // large_taskforce_tactics (16), width 86
    {294, 345, 22},   // naval_artillery (22), width 52
    {346, 569, 24},   // naval_training (24), width 224
    {570, 810, 29},   // seamanship (29), width 241
    {811, 1000, 30},  // small_taskforce_tactics (30), width 190
};
struct selection_entry {
  speciality first;
  weighted_table rows;
};

constexpr selection_entry selection_tables[] = {
    {22, naval_artillery_rows},
    {23, naval_engineering_rows},
    {1, aeronautics_rows},
    {12, general_equipment_rows},
    {21, mechanics_rows},
    {10, electronics_rows},
    {20, mathematics_rows},
    {14, industrial_engineering_rows},
    {19, management_rows},
    {28, rocketry_rows},
    {25, nuclear_engineering_rows},
    {26, nuclear_physics_rows},
    {13, individual_courage_rows},
    {15, infantry_focus_rows},
    {18, large_unit_tactics_rows},
    {31, small_unit_tactics_rows},
    {2, aircraft_testing_rows},
    {4, bomber_tactics_rows},
    {11, fighter_tactics_rows},
    {27, piloting_rows},
    {5, carrier_tactics_rows},
    {16, large_taskforce_tactics_rows},
    {24, naval_training_rows},
    {29, seamanship_rows},
    {30, small_taskforce_tactics_rows},
    {32, submarine_tactics_rows},
};

}  // namespace

weighted_table selection_table(speciality first) {
  for (const selection_entry& entry : selection_tables) {
    if (entry.first == first) return entry.rows;
  }
  return {};
}

void get_spec(team_record& team, draw_source& draws) {
  const speciality first = team.specialities[0];
  const weighted_table table = selection_table(first);
  if (table.empty()) {
    programming_error("get_spec: slot 1 holds " + std::to_string(first) +
                      ", which leads no selection table");
  }
  // Without an allowed row the redraw below would never end.
  if (std::none_of(table.begin(), table.end(),
                   [&team](const weighted_row& row) { return relation_ok(team, row.value); })) {
    programming_error("get_spec: no row of the table of " + std::to_string(first) +
                      " may join the team");
  }

  // One draw per attempt; only the row holding the draw can be taken, so a
  // refused attempt starts afresh.
  speciality chosen = pick(table, draws.next());
  while (!relation_ok(team, chosen)) chosen = pick(table, draws.next());

  const auto free_slot = std::find(team.specialities.begin(), team.specialities.end(), empty_slot);
  if (free_slot != team.specialities.end()) *free_slot = chosen;
}

}  // namespace teamgen
