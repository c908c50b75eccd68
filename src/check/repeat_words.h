#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace teamgen {

// The words of a repeated ID, as the check of team files says it.

// The fault of a row whose ID an earlier row has, where that row is not told.
std::string id_of_an_earlier_row(std::int32_t id);

// The fault of a row whose ID the row at `file`:`line` had first.
std::string id_of_the_row_at(std::int32_t id, std::string_view file, std::uint64_t line);

}  // namespace teamgen
