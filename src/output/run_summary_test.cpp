/*
 * Checks the counting, the rounding and the table of run_summary with hand-made teams, and checks
 * that a team_file_writer feeds a summary the rows it makes. Expected slots are found by index,
 * which follows category order: 0 is N_T, 2 is L_T and 9 is N_D. The writer test takes its names
 * from a folder in memory, so that a missing name can be brought about on purpose.
 */
#include "output/run_summary.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "model/records.h"
#include "output/team_file.h"
#include "platform/failure.h"
#include "testing/memory_names_folder.h"

namespace teamgen {
namespace {

constexpr std::array<char, 3> n_t = {'N', '_', 'T'};
constexpr std::array<char, 3> l_t = {'L', '_', 'T'};
constexpr std::array<char, 3> n_d = {'N', '_', 'D'};

// add() reads only the skill and the two years of a team, so the other fields are the same for
// each one.
team_record team(std::int32_t skill, std::int32_t start, std::int32_t end) {
  return team_record{skill, 1, {naval_artillery, -1, -1, -1, -1}, start, end, 1};
}

TEST(RunSummary, EachCategorysTeamsSkillsAndYears) {
  struct row {
    std::array<char, 3> code;
    team_record team;
  };
  run_summary summary;
  const std::vector<row> rows = {
      {n_t, team(5, 1938, 1950)},
      {n_t, team(2, 1936, 1944)},
      {n_t, team(9, 1940, 1946)},
      {l_t, team(4, 1942, 1970)},
      // Back to a category counted before: the run's order is not assumed.
      {n_t, team(5, 1937, 1941)},
      {n_d, team(4, 1936, 1939)},
      {n_d, team(6, 1945, 1960)},
  };
  for (const row& r : rows) summary.add(r.code, r.team);
  const auto& made = summary.categories_made();
  // The skills 5, 2, 9 and 5 add up to 21. The earliest start and the latest end come from
  // different rows, 1936-1944 and 1938-1950, so the span is that of no single team.
  EXPECT_EQ(made[0], (category_made{.teams = 4,
                                    .lowest_skill = 2,
                                    .highest_skill = 9,
                                    .skill_total = 21,
                                    .first_year = 1936,
                                    .last_year = 1950}));
  // With a single row, the lowest and the highest skill are both that row's.
  EXPECT_EQ(made[2], (category_made{.teams = 1,
                                    .lowest_skill = 4,
                                    .highest_skill = 4,
                                    .skill_total = 4,
                                    .first_year = 1942,
                                    .last_year = 1970}));
  EXPECT_EQ(made[9], (category_made{.teams = 2,
                                    .lowest_skill = 4,
                                    .highest_skill = 6,
                                    .skill_total = 10,
                                    .first_year = 1936,
                                    .last_year = 1960}));
  // These are the slots that got no row; with 0, 2 and 9 they make up all ten, so a row counted in
  // a wrong slot would show.
  for (const std::size_t c : {1U, 3U, 4U, 5U, 6U, 7U, 8U}) EXPECT_EQ(made[c], category_made{}) << c;
  // Skills are counted across categories: the two teams of skill 4 are one of L_T and one of N_D.
  const std::map<std::int32_t, std::int64_t> by_skill = {{2, 1}, {4, 2}, {5, 2}, {6, 1}, {9, 1}};
  EXPECT_EQ(summary.teams_by_skill(), by_skill);
}

TEST(RunSummary, RefusesACodeOfNoCategory) {
  run_summary summary;
  EXPECT_THROW(summary.add({'X', 'Y', 'Z'}, team(5, 1936, 1940)), failure);
  // The code is looked up before anything is counted, so the throw leaves no entry behind.
  EXPECT_TRUE(summary.teams_by_skill().empty());
}

TEST(RunSummary, MeanSkillToOneDecimalRoundedHalfUp) {
  struct mean_case {
    std::int64_t teams;
    std::int64_t total;
    const char* mean;
  };
  // The last case lies just under a half: 2.049999 must give "2.0", and the whole-number division
  // does that, as 41999980 / 2000000 is 20.
  const mean_case cases[] = {
      {1, 9, "9.0"},           {2, 11, "5.5"},
      {3, 7, "2.3"},    // 2.333...
      {3, 8, "2.7"},    // 2.666...
      {4, 21, "5.3"},   // 5.25, half up
      {20, 41, "2.1"},  // 2.05, half up
      {100000, 549999, "5.5"}, {1000000, 2049999, "2.0"},
  };
  for (const mean_case& c : cases) {
    // The mean reads only these two fields; the others keep their zeros.
    EXPECT_EQ(mean_skill_text({.teams = c.teams, .skill_total = c.total}), c.mean)
        << c.total << "/" << c.teams;
  }
}

// The writer counts every row it makes, put out at once or gathered in
// blocks, and no row whose name could not be fetched.
TEST(RunSummary, FedByTheTeamFileWriterAsItsRowsAreMade) {
  for (const bool gathering : {false, true}) {
    memory_names_folder folder;
    folder.files["names.txt"] = "N_T One\nN_T Two\nL_T Three\n";
    std::ostringstream file;
    team_file_writer writer(file, {'G', 'E', 'R'});
    run_summary summary;
    // The summary is attached before the first row, since rows made earlier would not be counted.
    writer.summarize_into(summary);
    writer.header();
    // These few rows stay far below block_size, so when gathering they wait in the block until
    // put_out_rows().
    if (gathering) writer.gather_rows();
    names_source source;
    source.file_name = "names.txt";
    source.current_code = n_t;
    writer.row(team(3, 1936, 1940), source, folder);
    // `used` picks the name: 0 took "One", and 1 now takes "Two".
    ++source.used;
    writer.row(team(8, 1939, 1948), source, folder);
    source.current_code = l_t;
    source.used = 0;
    writer.row(team(6, 1944, 1952), source, folder);
    // L_T has no second name.
    source.used = 1;
    // Had this row been counted, L_T would have two teams below and by_skill an entry for skill 2.
    EXPECT_THROW(writer.row(team(2, 1936, 1937), source, folder), failure) << gathering;
    if (gathering) writer.put_out_rows();
    const auto& made = summary.categories_made();
    EXPECT_EQ(made[0], (category_made{.teams = 2,
                                      .lowest_skill = 3,
                                      .highest_skill = 8,
                                      .skill_total = 11,
                                      .first_year = 1936,
                                      .last_year = 1948}))
        << gathering;
    EXPECT_EQ(made[2], (category_made{.teams = 1,
                                      .lowest_skill = 6,
                                      .highest_skill = 6,
                                      .skill_total = 6,
                                      .first_year = 1944,
                                      .last_year = 1952}))
        << gathering;
    const std::map<std::int32_t, std::int64_t> by_skill = {{3, 1}, {6, 1}, {8, 1}};
    EXPECT_EQ(summary.teams_by_skill(), by_skill) << gathering;
  }
}

TEST(RunSummary, TheTableShowsEachCategoryMadeAndAllTeams) {
  run_summary summary;
  summary.add(n_t, team(5, 1938, 1950));
  summary.add(n_t, team(2, 1936, 1944));
  summary.add(n_d, team(4, 1936, 1939));
  // Added after N_D, yet its line comes before it: the table follows category order, not the order
  // of adding.
  summary.add({'C', 'O', 'M'}, team(9, 1930, 1970));
  // The last line's mean is taken over teams, not over categories: 20 / 4 is 5.0, while the mean
  // of 3.5, 9.0 and 4.0 would be 5.5.
  EXPECT_EQ(summary_table("teams_GER.csv", summary),
            "Summary of teams_GER.csv:\n"
            "  Kind                               Teams  Skill low  high  mean  Years\n"
            "  N_T navy                               2          2     5   3.5  1936-1950\n"
            "  COM computer/cryptography/radar        1          9     9   9.0  1930-1970\n"
            "  N_D navy doctrine                      1          4     4   4.0  1936-1939\n"
            "  All teams                              4          2     9   5.0  1930-1970\n");
  EXPECT_EQ(all_teams_made(summary), (category_made{.teams = 4,
                                                    .lowest_skill = 2,
                                                    .highest_skill = 9,
                                                    .skill_total = 20,
                                                    .first_year = 1930,
                                                    .last_year = 1970}));
  // No team at all: its line says so.
  EXPECT_EQ(summary_table("teams_ENG.csv", run_summary{}),
            "Summary of teams_ENG.csv:\n"
            "  Kind                               Teams  Skill low  high  mean  Years\n"
            "  All teams                              0          -     -     -  -\n");
}

}  // namespace
}  // namespace teamgen
