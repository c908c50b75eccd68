#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "model/category.h"
#include "model/team_record.h"

// What a run made, gathered row by row as the team file is written: for each
// category its teams, their skills and their years, and for the whole run how
// many teams have each skill. The page shows it beside its preview; its
// numbers are those of the rows in the file.
namespace teamgen {

// The teams of one category.
struct category_made {
  std::int64_t teams = 0;
  // With teams above 0: the lowest and highest skill and the sum of all.
  std::int32_t lowest_skill = 0;
  std::int32_t highest_skill = 0;
  std::int64_t skill_total = 0;
  // With teams above 0: the earliest start year and the latest end year.
  std::int32_t first_year = 0;
  std::int32_t last_year = 0;
  friend bool operator==(const category_made&, const category_made&) = default;
};

class run_summary {
 public:
  // Counts the row of `team`, which is of the category whose code is `code`
  // (one of the ten codes of `categories`).
  void add(const std::array<char, 3>& code, const team_record& team);

  // Each category's teams, in category order.
  const std::array<category_made, category_total>& categories_made() const { return made_; }
  // How many teams of the run have each skill, lowest skill first.
  const std::map<std::int32_t, std::int64_t>& teams_by_skill() const { return by_skill_; }

 private:
  std::array<category_made, category_total> made_{};
  std::map<std::int32_t, std::int64_t> by_skill_;
  std::size_t last_category_ = 0;  // where the run's rows were counted last
};

// The mean skill of `made`, rounded to one decimal (half up), as text: "5.3".
// REQUIRES: made.teams > 0.
std::string mean_skill_text(const category_made& made);

// The teams of every category of `summary` together.
category_made all_teams_made(const run_summary& summary);

// The summary as --summary shows it on a console, for the team file named
// `file`: a heading, then one line for each category made (its code and
// words, its teams, the lowest, highest and mean skill, and the years from
// the earliest start to the latest end) and one for all its teams, in
// columns of ASCII; "-" stands for the numbers of no team. Each line ends in
// "\n".
std::string summary_table(std::string_view file, const run_summary& summary);

}  // namespace teamgen
