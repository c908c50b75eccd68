#pragma once

#include "generation/weighted_table.h"
#include "model/draw_source.h"
#include "model/team_record.h"

namespace teamgen {

// The table that a team led by `first` draws its further specialities from
// (the rows' values are speciality numbers), or an empty table when no team
// can be led by `first`.
weighted_table selection_table(speciality first);

// Gives `team` one more speciality: draws until the row picked from the table
// of its first speciality is allowed by relation_ok, then puts it in the
// lowest empty slot (the choice is dropped when no slot is empty).
// REQUIRES: slot 1 holds a speciality that has a selection table, the team
// meets relation_ok's precondition, and some row of the table may join it.
// A call outside that, or a draw outside 1..1000, is a programming error that
// stops the program (programming_error.h) instead of drawing forever.
void get_spec(team_record& team, draw_source& draws);

}  // namespace teamgen
