#pragma once

#include <array>
#include <cstdint>

#include "model/speciality.h"
#include "model/team_record.h"

namespace teamgen {

// relation_table[a][b] is 1 when specialities a and b may stand in one team
// (indices are speciality numbers; row and column 0 are unused and 0).
using relation_matrix = std::array<std::array<std::uint8_t, 35>, 35>;
extern const relation_matrix relation_table;

// True when `candidate` may join `team`: the team does not hold it in slots
// 1..4 and it goes with every speciality held there. Reads nothing else.
// REQUIRES: slot 1 filled, filled slots without gaps, numbers in 1..34.
// Any number it reads outside 1..34 (the candidate, or a slot up to the
// highest filled one of 1..4, so also an empty slot 1 or a gap) is a
// programming error that stops the program (programming_error.h).
bool relation_ok(const team_record& team, speciality candidate);

}  // namespace teamgen
