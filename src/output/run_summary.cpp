/*
 * Folds each row into its category's running totals and a run-wide count by skill, keeping no
 * rows; mean_skill_text() turns a category's totals into text.
 */
#include "output/run_summary.h"

#include <algorithm>
#include <string_view>

#include "platform/failure.h"

namespace teamgen {

void run_summary::add(const std::array<char, 3>& code, const team_record& team) {
  const std::string_view wanted(code.data(), code.size());
  // A run's rows come category by category: the last one found is looked at first.
  if (categories[last_category_].code != wanted) {
    std::size_t c = 0;
    while (c < categories.size() && categories[c].code != wanted) ++c;
    // Thrown before anything is counted, so an unknown code leaves the totals unchanged.
    if (c == categories.size()) {
      throw failure("the run summary has no category \"" + std::string(wanted) + "\"");
    }
    last_category_ = c;
  }
  category_made& made = made_[last_category_];
  // The first team sets the bounds: compared with the initial 0, no positive skill or year could
  // become the lowest.
  if (made.teams == 0) {
    made.lowest_skill = made.highest_skill = team.skill;
    made.first_year = team.start_year;
    made.last_year = team.end_year;
  } else {
    made.lowest_skill = std::min(made.lowest_skill, team.skill);
    made.highest_skill = std::max(made.highest_skill, team.skill);
    made.first_year = std::min(made.first_year, team.start_year);
    made.last_year = std::max(made.last_year, team.end_year);
  }
  ++made.teams;
  made.skill_total += team.skill;
  ++by_skill_[team.skill];
}

std::string mean_skill_text(const category_made& made) {
  // Tenths, rounded half up: (10 * total / teams + 1/2), in whole numbers.
  const std::int64_t tenths = (20 * made.skill_total + made.teams) / (2 * made.teams);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

}  // namespace teamgen
