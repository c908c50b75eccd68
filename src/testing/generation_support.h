#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "model/category.h"
#include "model/draw_source.h"
#include "model/team_record.h"

namespace teamgen {

// Helpers for the generation tests; they report through GoogleTest.

// A draw source that returns the scripted values in turn and counts
// the draws taken. A draw beyond the script fails the test and returns 1000;
// should the code under test keep drawing, it is stopped by an exception.
class scripted_draws final : public draw_source {
 public:
  explicit scripted_draws(std::vector<std::int32_t> script) : script_(std::move(script)) {}

  std::int32_t next() override {
    const std::size_t index = taken_++;
    if (index < script_.size()) return script_[index];
    if (index == script_.size()) {
      ADD_FAILURE() << "more than " << script_.size() << " draws taken";
    }
    if (index > script_.size() + runaway_limit) throw std::runtime_error("draws run away");
    return 1000;
  }

  std::size_t taken() const { return taken_; }

 private:
  static constexpr std::size_t runaway_limit = 1000;
  std::vector<std::int32_t> script_;
  std::size_t taken_ = 0;
};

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
