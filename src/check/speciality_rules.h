#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "check/field_reader.h"
#include "generation/weighted_table.h"

namespace teamgen {

// The values a weighted table can give, in its order.
std::vector<std::int32_t> values_of(weighted_table table);

// Where a rule puts the fault it finds in the row.
using row_fault = std::function<void(const std::string& what)>;

// Judges the specialities of the row that `row` holds (Speciality1 onward)
// by generation's own tables: known keys without an empty field before one,
// none twice; a first speciality that leads a category, further ones of its
// table, no more than the category allows (and than `skill` allows, when it
// is given: a skill of the skill table); no two that may not stand together.
// Each fault goes to `fault`, in that order.
void check_specialities(const field_reader& row, std::optional<std::int32_t> skill,
                        const row_fault& fault);

}  // namespace teamgen
