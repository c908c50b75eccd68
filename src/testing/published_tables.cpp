/*
 * Holds the draw tables that generation can be compared with, and looks up the value a draw gives.
 * Within a table the rows follow one another from 1 to 1000 with no gap or overlap, so a draw in
 * that range falls in exactly one row. Tables whose values are specialities are written with keys
 * and turned into numbers at their first use, through published_number. The skill table leads to a
 * count table, whose value published_speciality_count then adjusts to the category.
 */
#include "testing/published_tables.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "testing/published_specialities.h"

namespace teamgen {

namespace {

// A row whose value is a speciality, by its key.
struct keyed_row {
  // Both ends belong to the row, so it covers hi - lo + 1 draws: 1 to 414 is 414 draws in 1000.
  std::int32_t lo;
  std::int32_t hi;
  // Must be spelled exactly as in the table of specialities, since an unknown key becomes the
  // value 0 without any error.
  std::string_view key;
};

// Rows filed under a name. The name is only used to find them and is never turned into a number;
// the keys in the rows are.
struct keyed_table {
  std::string_view name;  // the first speciality, or the category's code
  std::vector<keyed_row> rows;
};

// The values run from 2 to 9, the same range that the count tables below are laid out for. Skill 2
// takes draws 1 to 48, and skill 9 the last 24, from 977 on. A new skill here would need a count
// table of its own.
const published_row skill_rows[] = {{1, 48, 2},    {49, 219, 3},  {220, 460, 4}, {461, 660, 5},
                                    {661, 812, 6}, {813, 921, 7}, {922, 976, 8}, {977, 1000, 9}};

// Counts 1 to 5 by skill; skill 9 has no count of 1.
const std::vector<published_row> count_rows[] = {
    {{1, 25, 1}, {26, 250, 2}, {251, 500, 3}, {501, 925, 4}, {926, 1000, 5}},  // skill 2
    {{1, 22, 1}, {23, 108, 2}, {109, 515, 3}, {516, 936, 4}, {937, 1000, 5}},  // 3
    {{1, 57, 1}, {58, 214, 2}, {215, 544, 3}, {545, 904, 4}, {905, 1000, 5}},  // 4
    {{1, 18, 1}, {19, 189, 2}, {190, 536, 3}, {537, 841, 4}, {842, 1000, 5}},  // 5
    {{1, 24, 1}, {25, 176, 2}, {177, 568, 3}, {569, 872, 4}, {873, 1000, 5}},  // 6
    {{1, 67, 1}, {68, 189, 2}, {190, 433, 3}, {434, 844, 4}, {845, 1000, 5}},  // 7
    {{1, 23, 1}, {24, 67, 2}, {68, 378, 3}, {379, 800, 4}, {801, 1000, 5}},    // 8
    {{1, 100, 2}, {101, 450, 3}, {451, 850, 4}, {851, 1000, 5}},               // 9
};

// The first row takes 863 of the 1000 draws. The years 1931 to 1935 never come up, and 1945 comes
// up for the draw 1000 alone.
const published_row start_year_rows[] = {{1, 863, 1930},   {864, 868, 1936},  {869, 883, 1937},
                                         {884, 894, 1938}, {895, 906, 1939},  {907, 931, 1940},
                                         {932, 950, 1941}, {951, 974, 1942},  {975, 984, 1943},
                                         {985, 999, 1944}, {1000, 1000, 1945}};

// The years 1937 to 1945 share the first 78 draws, and the other 922 give 1970. No draw gives a
// year between 1945 and 1970.
const published_row end_year_rows[] = {
    {1, 5, 1937},   {6, 12, 1938},  {13, 17, 1939}, {18, 28, 1940}, {29, 34, 1941},
    {35, 49, 1942}, {50, 61, 1943}, {62, 63, 1944}, {64, 78, 1945}, {79, 1000, 1970}};

// Filed by category code, one table a category. In N_T a draw of 414 gives naval_artillery and 415
// naval_engineering. A_T and ROC have a single row over the whole range, so every draw gives the
// same speciality there. published_speciality_count also uses this list to tell which codes exist,
// so a category missing here would get a count of 0.
const std::vector<keyed_table>& first_speciality_rows() {
  static const std::vector<keyed_table> tables = {
      {"N_T", {{1, 414, "naval_artillery"}, {415, 1000, "naval_engineering"}}},
      {"A_T", {{1, 1000, "aeronautics"}}},
      {"L_T", {{1, 295, "general_equipment"}, {296, 1000, "mechanics"}}},
      {"COM", {{1, 715, "electronics"}, {716, 1000, "mathematics"}}},
      {"IND", {{1, 473, "industrial_engineering"}, {474, 1000, "management"}}},
      {"ROC", {{1, 1000, "rocketry"}}},
      {"NUK", {{1, 463, "nuclear_engineering"}, {464, 1000, "nuclear_physics"}}},
      {"L_D",
       {{1, 199, "individual_courage"},
        {200, 428, "infantry_focus"},
        {429, 740, "large_unit_tactics"},
        {741, 1000, "small_unit_tactics"}}},
      {"A_D",
       {{1, 334, "aircraft_testing"},
        {335, 566, "bomber_tactics"},
        {567, 746, "fighter_tactics"},
        {747, 1000, "piloting"}}},
      {"N_D",
       {{1, 44, "carrier_tactics"},
        {45, 231, "large_taskforce_tactics"},
        {232, 536, "naval_training"},
        {537, 798, "seamanship"},
        {799, 925, "small_taskforce_tactics"},
        {926, 1000, "submarine_tactics"}}},
  };
  return tables;
}

// The table of each first speciality, grouped by the category it leads.
const std::vector<keyed_table>& selection_rows() {
  // Filed by the key of the first speciality, with a table for each of the 26 that
  // first_speciality_rows can give. A speciality added there needs a table here, or its lookup
  // comes back empty. No table lists the speciality it is filed under. In the table of management,
  // the rows of mechanics and naval_artillery meet at management_split: one ends on it and the
  // other starts one above, so moving it leaves no gap. It has to lie from 576 to 839 for both
  // rows to hold at least one draw.
  static const std::vector<keyed_table> tables = {
      {"naval_artillery",
       {{1, 13, "aeronautics"},
        {14, 19, "artillery"},
        {20, 25, "chemistry"},
        {26, 212, "electronics"},
        {213, 271, "general_equipment"},
        {272, 277, "industrial_engineering"},
        {278, 290, "management"},
        {291, 309, "mechanics"},
        {310, 684, "naval_engineering"},
        {685, 697, "naval_training"},
        {698, 1000, "technical_efficiency"}}},
      {"naval_engineering",
       {{1, 43, "aeronautics"},
        {44, 60, "artillery"},
        {61, 73, "chemistry"},
        {74, 261, "electronics"},
        {262, 346, "general_equipment"},
        {347, 376, "industrial_engineering"},
        {377, 402, "management"},
        {403, 487, "mechanics"},
        {488, 735, "naval_artillery"},
        {736, 1000, "technical_efficiency"}}},
      {"aeronautics",
       {{1, 52, "artillery"},
        {53, 152, "chemistry"},
        {153, 427, "electronics"},
        {428, 430, "general_equipment"},
        {431, 461, "industrial_engineering"},
        {462, 498, "management"},
        {499, 553, "mechanics"},
        {554, 568, "piloting"},
        {569, 623, "rocketry"},
        {624, 1000, "technical_efficiency"}}},
      {"general_equipment",
       {{1, 5, "aeronautics"},
        {6, 123, "artillery"},
        {124, 167, "chemistry"},
        {168, 176, "combined_arms_focus"},
        {177, 273, "electronics"},
        {274, 278, "fighter_tactics"},
        {279, 283, "individual_courage"},
        {284, 433, "industrial_engineering"},
        {434, 438, "infantry_focus"},
        {439, 443, "large_unit_tactics"},
        {444, 554, "management"},
        {555, 559, "mathematics"},
        {560, 800, "mechanics"},
        {801, 805, "piloting"},
        {806, 810, "rocketry"},
        {811, 824, "small_unit_tactics"},
        {825, 942, "technical_efficiency"},
        {943, 1000, "training"}}},
      {"mechanics",
       {{1, 183, "artillery"},
        {184, 249, "chemistry"},
        {250, 339, "electronics"},
        {340, 456, "general_equipment"},
        {457, 620, "industrial_engineering"},
        {621, 797, "management"},
        {798, 848, "mathematics"},
        {849, 855, "rocketry"},
        {856, 970, "technical_efficiency"},
        {971, 1000, "training"}}},
      {"electronics",
       {{1, 113, "chemistry"},
        {114, 193, "general_equipment"},
        {194, 306, "industrial_engineering"},
        {307, 401, "management"},
        {402, 444, "mathematics"},
        {445, 597, "mechanics"},
        {598, 1000, "technical_efficiency"}}},
      {"mathematics",
       {{1, 305, "chemistry"},
        {306, 419, "electronics"},
        {420, 429, "general_equipment"},
        {430, 457, "industrial_engineering"},
        {458, 686, "management"},
        {687, 915, "mechanics"},
        {916, 972, "rocketry"},
        {973, 991, "technical_efficiency"},
        {992, 1000, "training"}}},
      {"industrial_engineering",
       {{1, 25, "aeronautics"},
        {26, 42, "artillery"},
        {43, 164, "chemistry"},
        {165, 250, "electronics"},
        {251, 344, "general_equipment"},
        {345, 616, "management"},
        {617, 624, "mathematics"},
        {625, 838, "mechanics"},
        {839, 841, "naval_artillery"},
        {842, 860, "naval_engineering"},
        {861, 863, "piloting"},
        {864, 994, "technical_efficiency"},
        {995, 1000, "training"}}},
      {"management",
       {{1, 35, "aeronautics"},
        {36, 116, "electronics"},
        {117, 195, "general_equipment"},
        {196, 305, "industrial_engineering"},
        {306, 575, "mathematics"},
        {576, management_split, "mechanics"},
        {management_split + 1, 840, "naval_artillery"},
        {841, 859, "naval_engineering"},
        {860, 868, "rocketry"},
        {869, 987, "technical_efficiency"},
        {988, 1000, "training"}}},
      {"rocketry",
       {{1, 275, "aeronautics"},
        {276, 310, "artillery"},
        {311, 379, "chemistry"},
        {380, 517, "electronics"},
        {518, 534, "general_equipment"},
        {535, 586, "management"},
        {587, 690, "mathematics"},
        {691, 742, "mechanics"},
        {743, 1000, "technical_efficiency"}}},
      {"nuclear_engineering",
       {{1, 135, "chemistry"},
        {136, 189, "electronics"},
        {190, 540, "mathematics"},
        {541, 972, "nuclear_physics"},
        {973, 1000, "technical_efficiency"}}},
      {"nuclear_physics",
       {{1, 175, "chemistry"},
        {176, 575, "mathematics"},
        {576, 975, "nuclear_engineering"},
        {976, 1000, "technical_efficiency"}}},
      {"individual_courage",
       {{1, 7, "aircraft_testing"},
        {8, 14, "bomber_tactics"},
        {15, 171, "centralized_execution"},
        {172, 274, "combined_arms_focus"},
        {275, 390, "decentralized_execution"},
        {391, 397, "general_equipment"},
        {398, 548, "infantry_focus"},
        {549, 705, "large_unit_tactics"},
        {706, 726, "management"},
        {727, 863, "small_unit_tactics"},
        {864, 1000, "training"}}},
      {"infantry_focus",
       {{1, 7, "artillery"},
        {8, 252, "centralized_execution"},
        {253, 284, "combined_arms_focus"},
        {285, 355, "decentralized_execution"},
        {356, 362, "general_equipment"},
        {363, 504, "individual_courage"},
        {505, 723, "large_unit_tactics"},
        {724, 813, "small_unit_tactics"},
        {814, 1000, "training"}}},
      {"large_unit_tactics",
       {{1, 5, "aircraft_testing"},
        {6, 10, "bomber_tactics"},
        {11, 296, "centralized_execution"},
        {297, 449, "combined_arms_focus"},
        {450, 498, "decentralized_execution"},
        {499, 503, "general_equipment"},
        {504, 616, "individual_courage"},
        {617, 783, "infantry_focus"},
        {784, 822, "management"},
        {823, 837, "small_unit_tactics"},
        {838, 1000, "training"}}},
      {"small_unit_tactics",
       {{1, 6, "aircraft_testing"},
        {7, 18, "artillery"},
        {19, 24, "bomber_tactics"},
        {25, 117, "centralized_execution"},
        {118, 123, "chemistry"},
        {124, 309, "combined_arms_focus"},
        {310, 518, "decentralized_execution"},
        {519, 535, "general_equipment"},
        {536, 651, "individual_courage"},
        {652, 732, "infantry_focus"},
        {733, 749, "large_unit_tactics"},
        {750, 772, "management"},
        {773, 779, "mechanics"},
        {780, 1000, "training"}}},
      {"aircraft_testing",
       {{1, 18, "aeronautics"},
        {19, 267, "bomber_tactics"},
        {268, 405, "centralized_execution"},
        {406, 467, "combined_arms_focus"},
        {468, 514, "decentralized_execution"},
        {515, 518, "electronics"},
        {519, 710, "fighter_tactics"},
        {711, 714, "general_equipment"},
        {715, 718, "individual_courage"},
        {719, 722, "large_unit_tactics"},
        {723, 988, "piloting"},
        {989, 992, "small_unit_tactics"},
        {993, 996, "technical_efficiency"},
        {997, 1000, "training"}}},
      {"bomber_tactics",
       {{1, 15, "aeronautics"},
        {16, 362, "aircraft_testing"},
        {363, 523, "centralized_execution"},
        {524, 608, "combined_arms_focus"},
        {609, 638, "decentralized_execution"},
        {639, 759, "fighter_tactics"},
        {760, 764, "individual_courage"},
        {765, 769, "large_unit_tactics"},
        {770, 995, "piloting"},
        {996, 1000, "small_unit_tactics"}}},
      {"fighter_tactics",
       {{1, 7, "aeronautics"},
        {8, 374, "aircraft_testing"},
        {375, 541, "bomber_tactics"},
        {542, 610, "centralized_execution"},
        {611, 638, "combined_arms_focus"},
        {639, 694, "decentralized_execution"},
        {695, 701, "general_equipment"},
        {702, 993, "piloting"},
        {994, 1000, "training"}}},
      {"piloting",
       {{1, 18, "aeronautics"},
        {19, 358, "aircraft_testing"},
        {359, 565, "bomber_tactics"},
        {566, 680, "centralized_execution"},
        {681, 726, "combined_arms_focus"},
        {727, 767, "decentralized_execution"},
        {768, 772, "electronics"},
        {773, 966, "fighter_tactics"},
        {967, 971, "general_equipment"},
        {972, 976, "industrial_engineering"},
        {977, 981, "mathematics"},
        {982, 986, "rocketry"},
        {987, 995, "technical_efficiency"},
        {996, 1000, "training"}}},
      {"carrier_tactics",
       {{1, 176, "centralized_execution"},
        {177, 411, "large_taskforce_tactics"},
        {412, 646, "naval_training"},
        {647, 911, "seamanship"},
        {912, 1000, "submarine_tactics"}}},
      {"large_taskforce_tactics",
       {{1, 64, "carrier_tactics"},
        {65, 296, "centralized_execution"},
        {297, 304, "decentralized_execution"},
        {305, 328, "naval_artillery"},
        {329, 664, "naval_training"},
        {665, 920, "seamanship"},
        {921, 960, "small_taskforce_tactics"},
        {961, 1000, "submarine_tactics"}}},
      {"naval_training",
       {{1, 38, "carrier_tactics"},
        {39, 260, "centralized_execution"},
        {261, 265, "chemistry"},
        {266, 289, "decentralized_execution"},
        {290, 294, "electronics"},
        {295, 492, "large_taskforce_tactics"},
        {493, 501, "management"},
        {502, 510, "mechanics"},
        {511, 519, "naval_artillery"},
        {520, 528, "naval_engineering"},
        {529, 534, "nuclear_engineering"},
        {535, 812, "seamanship"},
        {813, 939, "small_taskforce_tactics"},
        {940, 1000, "submarine_tactics"}}},
      {"seamanship",
       {{1, 47, "carrier_tactics"},
        {48, 256, "centralized_execution"},
        {257, 282, "decentralized_execution"},
        {283, 450, "large_taskforce_tactics"},
        {451, 461, "management"},
        {462, 472, "mechanics"},
        {473, 482, "naval_engineering"},
        {483, 791, "naval_training"},
        {792, 927, "small_taskforce_tactics"},
        {928, 1000, "submarine_tactics"}}},
      {"small_taskforce_tactics",
       {{1, 200, "centralized_execution"},
        {201, 242, "decentralized_execution"},
        {243, 295, "large_taskforce_tactics"},
        {296, 327, "naval_artillery"},
        {328, 610, "naval_training"},
        {611, 884, "seamanship"},
        {885, 1000, "submarine_tactics"}}},
      {"submarine_tactics",
       {{1, 52, "carrier_tactics"},
        {53, 207, "centralized_execution"},
        {208, 293, "large_taskforce_tactics"},
        {294, 345, "naval_artillery"},
        {346, 569, "naval_training"},
        {570, 810, "seamanship"},
        {811, 1000, "small_taskforce_tactics"}}},
  };
  return tables;
}

// `tables` with their keys read as numbers, by name.
std::map<std::string_view, std::vector<published_row>> by_number(
    const std::vector<keyed_table>& tables) {
  // The names are views of string literals, which last as long as the program, so the map may keep
  // them as its keys.
  std::map<std::string_view, std::vector<published_row>> numbered;
  for (const keyed_table& table : tables) {
    // Creates the entry when the name is new. Two tables of the same name would have their rows
    // run together into one list, so names must be unique within a set.
    std::vector<published_row>& rows = numbered[table.name];
    // The ranges pass through unchanged and only the key is replaced: {1, 414, "naval_artillery"}
    // becomes {1, 414, 22}. A key that published_number does not know becomes 0, which is also
    // what published_value gives when no row holds the draw, so a misspelt key would look like a
    // missing row.
    for (const keyed_row& row : table.rows)
      rows.push_back({row.lo, row.hi, published_number(row.key)});
  }
  return numbered;
}

// Searches with find, since the subscript operator would add an entry for a name it lacks and
// cannot be used on a const map.
published_table found_in(const std::map<std::string_view, std::vector<published_row>>& tables,
                         std::string_view name) {
  const auto found = tables.find(name);
  // An unknown name is not an error: it gives an empty table, which callers can test with empty()
  // and in which published_value finds nothing.
  if (found == tables.end()) return {};
  return found->second;
}

}  // namespace

published_table published_skill_table() { return skill_rows; }

// Skills outside 2..9 get an empty table.
published_table published_speciality_count_table(std::int32_t skill) {
  if (skill < 2 || skill > 9) return {};
  // The lists start at skill 2, so skill 2 is index 0 and skill 9 is index 7; the check above
  // keeps the index inside the eight lists. They are vectors at namespace scope, filled as the
  // program starts, so this must not be called while another file's globals are being set up.
  return count_rows[skill - 2];
}

published_table published_start_year_table() { return start_year_rows; }

published_table published_end_year_table() { return end_year_rows; }

// Codes are compared exactly, so "n_t" finds nothing although N_T has a table.
published_table published_first_speciality_table(std::string_view code) {
  // Converted at the first call and kept, so later calls only search the map.
  static const auto tables = by_number(first_speciality_rows());
  return found_in(tables, code);
}

// Goes from number to key to table: 22 becomes naval_artillery, whose rows are then found by that
// name. A speciality that leads no category, such as 3, artillery, has no table and gets an empty
// one.
published_table published_selection_table(speciality first) {
  static const auto tables = by_number(selection_rows());
  return found_in(tables, published_key(first));
}

// Turns a count from the count tables into the number of specialities for a team of this category.
// `drawn` is that count, 1 to 5, and not the draw of 1 to 1000 that chose it. For example, a skill
// draw of 500 gives skill 5, a count draw of 900 in the table of skill 5 gives 5, and a COM team
// then gets 4.
std::int32_t published_speciality_count(std::string_view code, std::int32_t drawn) {
  // Returns 0 for a count out of range or a code without a table of first specialities; a valid
  // call gives at least 1.
  if (drawn < 1 || drawn > 5 || published_first_speciality_table(code).empty()) return 0;
  // Shifts 1..5 to the indexes 0..4 of the five-element arrays below. The range check has to come
  // first, since the arrays are indexed without one.
  const std::size_t n = static_cast<std::size_t>(drawn - 1);
  // COM and ROC teams get at most 4: counts of 2 and 3 both give 2, 4 gives 3 and 5 gives 4.
  if (code == "COM" || code == "ROC") return std::array{1, 2, 2, 3, 4}[n];
  // The result does not rise steadily: a count of 3 gives 3, but 4 gives 2 again and 5 gives 3. A
  // simple cap at 3 would therefore be wrong for 4.
  if (code == "NUK") return std::array{1, 2, 3, 2, 3}[n];
  // The remaining categories keep the count as drawn, up to all five.
  return drawn;
}

// Finds the first row whose range holds the draw. In the skill table 460 gives 4 and 461 gives 5.
std::int32_t published_value(published_table table, std::int32_t draw) {
  const auto row = std::find_if(table.begin(), table.end(), [&](const published_row& r) {
    return r.lo <= draw && draw <= r.hi;
  });
  // 0 means that no row holds the draw, as for an empty table or a draw outside 1..1000. It cannot
  // be mistaken for a real value while all keys are known, since skills, counts, years and
  // speciality numbers all lie above 0.
  return row == table.end() ? 0 : row->value;
}

}  // namespace teamgen
