#pragma once

#include <cstdint>
#include <string_view>

namespace teamgen {

// A research speciality, 1..34, numbered in the alphabetical order of its key.
using speciality = std::int32_t;

inline constexpr speciality empty_slot = -1;
inline constexpr speciality first_speciality_number = 1;
inline constexpr speciality last_speciality_number = 34;

// The key the game expects in the team file for speciality 1..34, and
// "ERROR!" for any other number.
std::string_view number_to_spec(std::int32_t number);

}  // namespace teamgen
