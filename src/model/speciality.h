#pragma once

#include <cstdint>
#include <string_view>

namespace teamgen {

// A research speciality, 1..34, numbered in the alphabetical order of its key.
using speciality = std::int32_t;

inline constexpr speciality empty_slot = -1;
// The specialities by their keys. DO NOT CHANGE the numbers: they are the
// positions of the keys in the game's alphabetical list.
inline constexpr speciality aeronautics = 1;
inline constexpr speciality aircraft_testing = 2;
inline constexpr speciality artillery = 3;
inline constexpr speciality bomber_tactics = 4;
inline constexpr speciality carrier_tactics = 5;
inline constexpr speciality centralized_execution = 6;
inline constexpr speciality chemistry = 7;
inline constexpr speciality combined_arms_focus = 8;
inline constexpr speciality decentralized_execution = 9;
inline constexpr speciality electronics = 10;
inline constexpr speciality fighter_tactics = 11;
inline constexpr speciality general_equipment = 12;
inline constexpr speciality individual_courage = 13;
inline constexpr speciality industrial_engineering = 14;
inline constexpr speciality infantry_focus = 15;
inline constexpr speciality large_taskforce_tactics = 16;
inline constexpr speciality large_unit_focus = 17;
inline constexpr speciality large_unit_tactics = 18;
inline constexpr speciality management = 19;
inline constexpr speciality mathematics = 20;
inline constexpr speciality mechanics = 21;
inline constexpr speciality naval_artillery = 22;
inline constexpr speciality naval_engineering = 23;
inline constexpr speciality naval_training = 24;
inline constexpr speciality nuclear_engineering = 25;
inline constexpr speciality nuclear_physics = 26;
inline constexpr speciality piloting = 27;
inline constexpr speciality rocketry = 28;
inline constexpr speciality seamanship = 29;
inline constexpr speciality small_taskforce_tactics = 30;
inline constexpr speciality small_unit_tactics = 31;
inline constexpr speciality submarine_tactics = 32;
inline constexpr speciality technical_efficiency = 33;
inline constexpr speciality training = 34;

inline constexpr speciality first_speciality_number = aeronautics;
inline constexpr speciality last_speciality_number = training;

// The key the game expects in the team file for speciality 1..34, and
// "ERROR!" for any other number.
std::string_view number_to_spec(std::int32_t number);

}  // namespace teamgen
