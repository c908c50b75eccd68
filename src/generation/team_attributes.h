#pragma once

#include <cstdint>

#include "generation/weighted_table.h"
#include "model/draw_source.h"
#include "model/team_record.h"

namespace teamgen {

// Starts a new team: draws skill, speciality count (by skill), start year and
// end year (redrawn until it is after the start year), stores `id` and empties
// all five slots. Overwrites every field of `team`.
void make_new(team_record& team, std::int32_t id, draw_source& draws);

// The tables behind make_new, for tests of their shape.
weighted_table skill_table();
// REQUIRES: skill 2..9; any other skill stops the program (programming_error.h).
weighted_table speciality_count_table(std::int32_t skill);
weighted_table start_year_table();
weighted_table end_year_table();

}  // namespace teamgen
