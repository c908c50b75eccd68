/*
 * Holds the table of the ten team categories, each with its code, its words for the dialogue and
 * its first specialities. Other code uses a category's position as an index into arrays of its
 * own, as fetch_name does with its places, so moving a row changes what those indexes mean.
 */
#include "model/category.h"

namespace teamgen {

namespace {

constexpr speciality navy_first[] = {naval_artillery, naval_engineering};
constexpr speciality air_first[] = {aeronautics};
constexpr speciality land_first[] = {general_equipment, mechanics};
constexpr speciality computer_first[] = {electronics, mathematics};
constexpr speciality industry_first[] = {industrial_engineering, management};
constexpr speciality rocketry_first[] = {rocketry};
constexpr speciality nuclear_first[] = {nuclear_engineering, nuclear_physics};
constexpr speciality land_doctrine_first[] = {individual_courage, infantry_focus,
                                              large_unit_tactics, small_unit_tactics};
constexpr speciality air_doctrine_first[] = {aircraft_testing, bomber_tactics, fighter_tactics,
                                             piloting};
constexpr speciality navy_doctrine_first[] = {carrier_tactics,         large_taskforce_tactics,
                                              naval_training,          seamanship,
                                              small_taskforce_tactics, submarine_tactics};

}  // namespace

// The header's extern declaration gives this const array external linkage; without it the table
// would be private to this source. Each row's span only points at an array above, which is safe to
// keep because those arrays last as long as the program.
const std::array<category, category_total> categories = {{
    {"N_T", "navy", navy_first},
    {"A_T", "air", air_first},
    {"L_T", "land", land_first},
    {"COM", "computer/cryptography/radar", computer_first},
    {"IND", "industry", industry_first},
    {"ROC", "rocketry", rocketry_first},
    {"NUK", "nuclear", nuclear_first},
    {"L_D", "land doctrine", land_doctrine_first},
    {"A_D", "air doctrine", air_doctrine_first},
    {"N_D", "navy doctrine", navy_doctrine_first},
}};

}  // namespace teamgen
