#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "model/speciality.h"

namespace teamgen {

// One of the ten kinds of team. The order of `categories` is the order of the
// dialogue's questions, of the counts, of generation and so of the team file.
struct category {
  std::string_view code;                           // three upper-case characters, e.g. "N_T"
  std::string_view dialogue_words;                 // as the count prompt names it, e.g. "navy"
  std::span<const speciality> first_specialities;  // the sets are disjoint
};

inline constexpr std::size_t category_total = 10;

extern const std::array<category, category_total> categories;

}  // namespace teamgen
