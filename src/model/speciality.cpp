/*
 * Turns a speciality number into the key written for it, by position in one constant list. The
 * list must keep the order of the constants in the header, because nothing here compares the two.
 * An entry too many does not compile, but one too few would leave an empty key at the end.
 */
#include "model/speciality.h"

#include <array>

namespace teamgen {

namespace {

// DO NOT CHANGE: the game reads these keys from the team file, and the
// speciality numbers used everywhere else are positions in this list.
constexpr std::array<std::string_view, 34> speciality_keys = {
    "aeronautics",              // 1
    "aircraft_testing",         // 2
    "artillery",                // 3
    "bomber_tactics",           // 4
    "carrier_tactics",          // 5
    "centralized_execution",    // 6
    "chemistry",                // 7
    "combined_arms_focus",      // 8
    "decentralized_execution",  // 9
    "electronics",              // 10
    "fighter_tactics",          // 11
    "general_equipment",        // 12
    "individual_courage",       // 13
    "industrial_engineering",   // 14
    "infantry_focus",           // 15
    "large_taskforce_tactics",  // 16
    "large_unit_focus",         // 17
    "large_unit_tactics",       // 18
    "management",               // 19
    "mathematics",              // 20
    "mechanics",                // 21
    "naval_artillery",          // 22
    "naval_engineering",        // 23
    "naval_training",           // 24
    "nuclear_engineering",      // 25
    "nuclear_physics",          // 26
    "piloting",                 // 27
    "rocketry",                 // 28
    "seamanship",               // 29
    "small_taskforce_tactics",  // 30
    "small_unit_tactics",       // 31
    "submarine_tactics",        // 32
    "technical_efficiency",     // 33
    "training",                 // 34
};

}  // namespace

std::string_view number_to_spec(std::int32_t number) {
  // The range is checked before the subtraction and the cast: 0 would otherwise become a huge
  // index. A wrong number such as 0 or 35 gives a text and no exception, so the caller has to look
  // for it.
  if (number < first_speciality_number || number > last_speciality_number) return "ERROR!";
  // Number 1 reads index 0, "aeronautics", and 34 reads index 33, "training".
  return speciality_keys[static_cast<std::size_t>(number - 1)];
}

}  // namespace teamgen
