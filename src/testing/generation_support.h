#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/category.h"
#include "model/team_record.h"

namespace teamgen {

// Helpers for the generation tests.

// A team whose slots hold `held` from slot 1 upward and -1 above; the other
// fields hold 0.
inline team_record team_holding(std::initializer_list<speciality> held) {
  team_record team{};
  team.specialities.fill(empty_slot);
  std::size_t slot = 0;
  for (speciality s : held) team.specialities.at(slot++) = s;
  return team;
}

// The team's five slots as text, to name a failing case.
inline std::string team_text(const team_record& team) {
  std::string text = "team";
  for (speciality s : team.specialities) {
    text += ' ';
    text += std::to_string(s);
  }
  return text;
}

// The specialities that lead a team of some category, in category order.
inline std::vector<speciality> every_first_speciality() {
  std::vector<speciality> firsts;
  for (const category& c : categories) {
    firsts.insert(firsts.end(), c.first_specialities.begin(), c.first_specialities.end());
  }
  return firsts;
}

}  // namespace teamgen
