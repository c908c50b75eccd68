// The check of team files takes its rules from generation's tables: here
// each family of those rules is held against the published tables instead
// (testing/published_tables.h, testing/published_specialities.h), so that a
// value changed in one of generation's tables shows as a row the check
// judges otherwise than published. Only whether a row has a fault counts
// here, not how the fault is worded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "check/file_check.h"
#include "model/category.h"
#include "model/memory_file.h"
#include "model/speciality.h"
#include "output/team_file.h"
#include "testing/generation_support.h"
#include "testing/published_specialities.h"
#include "testing/published_tables.h"

namespace teamgen {
namespace {

// The faults the check finds in a file of `team` alone.
std::uint64_t faults_of(const team_record& team) {
  const std::string bytes = header_line({'G', 'E', 'R'}) + row_line(team, "Works");
  memory_file file(bytes, file_identity{}, bytes.size());
  id_register ids;
  return find_team_file_faults(file, "teams_GER.csv", ids, [](std::uint64_t, std::string_view) {})
      .faults;
}

// A navy team of skill 5 from 1930 to 1970 that holds `held`: no fault but
// what a test changes.
team_record team_of(std::initializer_list<speciality> held) {
  team_record team = team_holding(held);
  team.id = 1;
  team.skill = 5;
  team.start_year = 1930;
  team.end_year = 1970;
  team.speciality_count = static_cast<std::int32_t>(held.size());
  return team;
}

std::set<std::int32_t> values_of(published_table table) {
  std::set<std::int32_t> values;
  for (const published_row& row : table) values.insert(row.value);
  return values;
}

std::string listed(const std::vector<std::int32_t>& values) {
  std::string text;
  for (std::int32_t value : values) text += std::to_string(value) + " ";
  return text;
}

// The values in `low`..`high` that the check refuses, and those the
// published table lists: the same when the check keeps the published rule.
template <typename Change>
void expect_refused_exactly_the_unpublished(std::int32_t low, std::int32_t high,
                                            const std::set<std::int32_t>& published,
                                            Change change) {
  std::vector<std::int32_t> refused;
  std::vector<std::int32_t> unpublished;
  for (std::int32_t value = low; value <= high; ++value) {
    team_record team = team_of({naval_engineering, naval_artillery});
    change(team, value);
    if (faults_of(team) > 0) refused.push_back(value);
    if (!published.contains(value)) unpublished.push_back(value);
  }
  EXPECT_EQ(listed(refused), listed(unpublished));
}

TEST(TeamCheckAsPublished, SkillsAndYearsAreThoseOfThePublishedTables) {
  ASSERT_EQ(faults_of(team_of({naval_engineering, naval_artillery})), 0u);
  {
    SCOPED_TRACE("skill");
    expect_refused_exactly_the_unpublished(
        -1, 12, values_of(published_skill_table()),
        [](team_record& team, std::int32_t skill) { team.skill = skill; });
  }
  {
    SCOPED_TRACE("start year");
    expect_refused_exactly_the_unpublished(
        1920, 1975, values_of(published_start_year_table()),
        [](team_record& team, std::int32_t year) { team.start_year = year; });
  }
  {
    SCOPED_TRACE("end year");
    expect_refused_exactly_the_unpublished(
        1920, 1975, values_of(published_end_year_table()),
        [](team_record& team, std::int32_t year) { team.end_year = year; });
  }
}

TEST(TeamCheckAsPublished, AnEndYearMustFollowItsStartYear) {
  for (std::int32_t start : values_of(published_start_year_table())) {
    for (std::int32_t end : values_of(published_end_year_table())) {
      SCOPED_TRACE(std::to_string(start) + " to " + std::to_string(end));
      team_record team = team_of({naval_engineering, naval_artillery});
      team.start_year = start;
      team.end_year = end;
      EXPECT_EQ(faults_of(team) > 0, end <= start);
    }
  }
}

TEST(TeamCheckAsPublished, FirstSpecialitiesAreThoseOfTheCategoriesTables) {
  std::set<std::int32_t> firsts;
  for (const category& c : categories) {
    const std::set<std::int32_t> of_category = values_of(published_first_speciality_table(c.code));
    firsts.insert(of_category.begin(), of_category.end());
  }
  ASSERT_EQ(firsts.size(), 26u);
  for (speciality first = first_speciality_number; first <= last_speciality_number; ++first) {
    SCOPED_TRACE(std::string(published_key(first)));
    EXPECT_EQ(faults_of(team_of({first})) > 0, !firsts.contains(first));
  }
}

TEST(TeamCheckAsPublished, ASecondSpecialityIsOneOfItsFirstsTableThatMayJoinIt) {
  for (speciality first = first_speciality_number; first <= last_speciality_number; ++first) {
    const std::set<std::int32_t> table = values_of(published_selection_table(first));
    if (table.empty()) continue;
    for (speciality second = first_speciality_number; second <= last_speciality_number; ++second) {
      if (second == first) continue;
      SCOPED_TRACE(std::string(published_key(first)) + ", " + std::string(published_key(second)));
      const speciality held[] = {first};
      const bool allowed = table.contains(second) && published_may_join(held, second);
      EXPECT_EQ(faults_of(team_of({first, second})) > 0, !allowed);
    }
  }
}

// Some `count` specialities that a team led by `first` can take in turn
// from its published table, each allowed with all before it; nullopt when
// there are none.
std::optional<std::vector<speciality>> reachable(std::vector<speciality> held, std::size_t count) {
  if (held.size() == count) return held;
  for (const published_row& row : published_selection_table(held.front())) {
    if (!published_may_join(held, row.value)) continue;
    held.push_back(row.value);
    if (std::optional<std::vector<speciality>> found = reachable(held, count)) return found;
    held.pop_back();
  }
  return std::nullopt;
}

TEST(TeamCheckAsPublished, SpecialityCountsAreThoseTheSkillAndTheCategoryAllow) {
  for (const category& c : categories) {
    const speciality first = published_first_speciality_table(c.code).front().value;
    for (std::int32_t skill : values_of(published_skill_table())) {
      std::set<std::int32_t> counts;
      for (std::int32_t drawn : values_of(published_speciality_count_table(skill)))
        counts.insert(published_speciality_count(c.code, drawn));
      for (std::size_t count = 1; count <= speciality_slots; ++count) {
        SCOPED_TRACE(std::string(c.code) + " skill " + std::to_string(skill) + ", " +
                     std::to_string(count) + " specialities");
        const std::optional<std::vector<speciality>> held = reachable({first}, count);
        // A count the table allows is one a team led by it can reach.
        if (!held) {
          EXPECT_FALSE(counts.contains(static_cast<std::int32_t>(count)));
          continue;
        }
        team_record team = team_of({});
        std::copy(held->begin(), held->end(), team.specialities.begin());
        team.speciality_count = static_cast<std::int32_t>(count);
        team.skill = skill;
        EXPECT_EQ(faults_of(team) > 0, !counts.contains(static_cast<std::int32_t>(count)));
      }
    }
  }
}

}  // namespace
}  // namespace teamgen
