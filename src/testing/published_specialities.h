#pragma once

#include <span>
#include <string_view>

#include "model/speciality.h"

// The specialities and which of them may stand together in one team, written
// out by number as the game's modders publish them: a second, independent
// statement of what generation's own tables say, for the tests to hold those
// tables and every generated team against.
namespace teamgen {

// The key of speciality 1..34 as the team file spells it; empty for any
// other number.
std::string_view published_key(speciality number);

// The number of a key; 0 when no speciality has that key.
speciality published_number(std::string_view key);

// The specialities that `number` may stand with (none for a number outside
// 1..34).
std::span<const speciality> published_partners(speciality number);

// True when a team holding `held` (each 1..34) may take `candidate`: it does
// not hold it yet, and the published partners of every held one include it.
bool published_may_join(std::span<const speciality> held, speciality candidate);

}  // namespace teamgen
