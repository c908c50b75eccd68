#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "model/speciality.h"

// The weighted tables a team is drawn from, written out once more as the
// game's modders publish them, row by row with their draws: a second,
// independent statement of generation's tables (as published_specialities.h
// is of the compatibility table), for the tests to hold every draw of those
// tables, and the check of team files built from them, against.
namespace teamgen {

// One published row: the draws lo..hi (both included) give `value`.
struct published_row {
  std::int32_t lo;
  std::int32_t hi;
  std::int32_t value;
};

using published_table = std::span<const published_row>;

// A team's skill, 2..9.
published_table published_skill_table();
// The speciality count drawn for a team of `skill`; empty for a skill not in
// the skill table.
published_table published_speciality_count_table(std::int32_t skill);
published_table published_start_year_table();
published_table published_end_year_table();
// The first speciality of a team of the category `code` ("N_T", ...), by
// number; empty for any other code.
published_table published_first_speciality_table(std::string_view code);
// The further specialities, by number, of a team led by `first`; empty when
// no team is led by it.
published_table published_selection_table(speciality first);

// The speciality count a team of the category `code` has when `drawn` was
// drawn (1..5): COM and ROC teams have 1, 2, 2, 3, 4, NUK teams 1, 2, 3, 2, 3,
// the others the count drawn. 0 for any other count or code.
std::int32_t published_speciality_count(std::string_view code, std::int32_t drawn);

// The draws the table of management splits between mechanics (576 up to
// it) and naval_artillery (from the draw after it up to 840): this program's
// own choice, which the published table leaves open.
inline constexpr std::int32_t management_split = 708;

// The value of the row that holds `draw`; 0 when no row holds it.
std::int32_t published_value(published_table table, std::int32_t draw);

}  // namespace teamgen
