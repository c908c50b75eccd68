#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Team files and rows for the tests of the check of team files.
namespace teamgen {

// A team file made by the generator: `per_category` teams of each category,
// tag GER, IDs from `first_id`.
std::string generated_team_file(std::uint64_t seed, std::int32_t per_category,
                                std::int32_t first_id);

// The row of a navy team with ID `id`, as the row writer writes it, split
// into its fields: skill 5, 1930 to 1970, led by naval_engineering with
// naval_artillery besides; no fault.
std::vector<std::string> navy_row_fields(std::int32_t id);

// The fields joined into a line, with its CR LF.
std::string joined(const std::vector<std::string>& fields);

}  // namespace teamgen
