#pragma once

#include <cstddef>
#include <cstdint>

#include "generation/weighted_table.h"

namespace teamgen {

// The draw table for a team's first speciality, by category index (the order
// of `categories`); values are speciality numbers.
// REQUIRES (here and below): category_index < category_total; any other index
// is a programming error that stops the program (programming_error.h).
weighted_table first_speciality_table(std::size_t category_index);

// The speciality count after the lowering for COM, ROC (above 2: minus 1)
// and NUK (above 3: minus 2); other categories keep `drawn`.
std::int32_t adjusted_speciality_count(std::size_t category_index, std::int32_t drawn);

}  // namespace teamgen
