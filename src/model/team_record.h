#pragma once

#include <array>
#include <cstdint>

#include "model/speciality.h"

namespace teamgen {

inline constexpr std::size_t speciality_slots = 5;

// One generated team. The driver reuses a single record for the whole run;
// make_new overwrites every field, so it has no meaningful defaults.
// A finished team has start_year < end_year, its slots filled from slot 1
// upward without gaps (slot 1 always), and empty_slot in every slot above.
struct team_record {
  std::int32_t skill;
  std::int32_t speciality_count;
  std::array<speciality, speciality_slots> specialities;  // [0] is slot 1
  std::int32_t start_year;
  std::int32_t end_year;
  std::int32_t id;
};

}  // namespace teamgen
