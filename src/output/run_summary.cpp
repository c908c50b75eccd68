/*
 * Keeps running totals for each category as rows arrive and turns them into a text table. add()
 * updates one slot of made_ and the skill counts of the whole run; no row is kept, so a mean is
 * worked out from skill_total and teams when it is asked for. summary_table() goes through the
 * slots in category order and ends with the line that all_teams_made() folds out of the same
 * slots.
 */
#include "output/run_summary.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/failure.h"

namespace teamgen {

void run_summary::add(const std::array<char, 3>& code, const team_record& team) {
  const std::string_view wanted(code.data(), code.size());
  // A run's rows come category by category: the last one found is looked at first.
  if (categories[last_category_].code != wanted) {
    // last_category_ changes only after a match, so a refused code leaves the summary as it was.
    std::size_t c = 0;
    while (c < categories.size() && categories[c].code != wanted) ++c;
    if (c == categories.size()) {
      throw failure("the run summary has no category \"" + std::string(wanted) + "\"");
    }
    last_category_ = c;
  }
  category_made& made = made_[last_category_];
  // The first row sets the bounds instead of being compared with them: against the zeros of an
  // empty slot, std::min would give a first year of 0 rather than, say, 1936.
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
  // For 4 teams with a total of 21, tenths is (420 + 4) / 8 = 53, which becomes "5.3".
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

category_made all_teams_made(const run_summary& summary) {
  category_made all;
  for (const category_made& made : summary.categories_made()) {
    // The zeros of an empty slot would pull the lowest skill and the first year down to 0.
    if (made.teams == 0) continue;
    if (all.teams == 0) {
      all = made;
      continue;
    }
    all.teams += made.teams;
    all.skill_total += made.skill_total;
    all.lowest_skill = std::min(all.lowest_skill, made.lowest_skill);
    all.highest_skill = std::max(all.highest_skill, made.highest_skill);
    all.first_year = std::min(all.first_year, made.first_year);
    all.last_year = std::max(all.last_year, made.last_year);
  }
  return all;
}

namespace {

// The columns of the table: the kind, then the numbers right-aligned.
constexpr std::size_t kind_width = 33;
// table_line() and summary_table() index these widths by the size of their own arrays, so a new
// column needs an entry in all three.
constexpr std::size_t number_widths[] = {7, 11, 6, 6};  // teams, lowest, highest, mean skill

std::string padded_right(std::string text, std::size_t width) {
  // A text longer than its column is kept whole and pushes the rest of the line to the right.
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string padded_left(const std::string& text, std::size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

std::string table_line(const std::string& kind, const category_made& made) {
  const bool any = made.teams > 0;
  // The test of `any` also keeps mean_skill_text() from dividing by 0 teams.
  const std::string numbers[] = {
      std::to_string(made.teams), any ? std::to_string(made.lowest_skill) : "-",
      any ? std::to_string(made.highest_skill) : "-", any ? mean_skill_text(made) : "-"};
  std::string line = "  " + padded_right(kind, kind_width);
  for (std::size_t k = 0; k < std::size(numbers); ++k) {
    line += padded_left(numbers[k], number_widths[k]);
  }
  line += "  ";
  line += any ? std::to_string(made.first_year) + "-" + std::to_string(made.last_year) : "-";
  return line + "\n";
}

}  // namespace

std::string summary_table(std::string_view file, const run_summary& summary) {
  std::string table = "Summary of " + std::string(file) + ":\n";
  table += "  " + padded_right("Kind", kind_width);
  const char* const headings[] = {"Teams", "Skill low", "high", "mean"};
  for (std::size_t k = 0; k < std::size(headings); ++k) {
    table += padded_left(headings[k], number_widths[k]);
  }
  table += "  Years\n";
  for (std::size_t c = 0; c < category_total; ++c) {
    const category_made& made = summary.categories_made()[c];
    if (made.teams == 0) continue;
    table += table_line(
        std::string(categories[c].code) + " " + std::string(categories[c].dialogue_words), made);
  }
  // This line is written even when no category has a team, and then shows 0 and dashes.
  table += table_line("All teams", all_teams_made(summary));
  return table;
}

}  // namespace teamgen
