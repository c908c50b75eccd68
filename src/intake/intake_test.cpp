#include "intake/intake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

#include "intake/rules.h"
#include "platform/platform.h"
#include "testing/memory_names_folder.h"
#include "testing/scripted_team_files.h"

namespace teamgen {
namespace {

constexpr std::array<char, 3> ger{'G', 'E', 'R'};
constexpr std::array<char, 3> eng{'E', 'N', 'G'};

// Each front end accepts a names file through the same steps, in the same
// order, and is refused by the same rule; only the words differ.
TEST(FrontDoor, NamesFileStepsAreTheSameForEveryFrontEnd) {
  struct names_case {
    std::string bytes;
    std::optional<refusal_kind> console;  // and the command line
    std::optional<refusal_kind> page;
  };
  const std::vector<names_case> cases = {
      {"N_T One\nL_T Two\nN_T Three\n", std::nullopt, std::nullopt},
      {std::string("\xFF\xFEN\0_\0", 6), refusal_kind::utf16_names_file,
       refusal_kind::utf16_names_file},
      {"N_T A;B\n", refusal_kind::name_with_semicolon, refusal_kind::name_with_semicolon},
      {"N_T One\rN_T Two\r", refusal_kind::cr_line_ends, refusal_kind::cr_line_ends},
      // The console and the command line take a file no count can use; the
      // page, where the counts follow the file, says what a line looks like.
      {"just some text\n", std::nullopt, refusal_kind::no_coded_lines},
  };
  for (const names_case& c : cases) {
    SCOPED_TRACE(c.bytes);
    for (front_end who : {front_end::console, front_end::command_line, front_end::page}) {
      memory_names_folder names;
      names.files["names.txt"] = c.bytes;
      const verdict<accepted_names_file> accepted =
          accept_names_file(names, "names.txt", std::span(&ger, 1), who);
      const std::optional<refusal_kind> expected = who == front_end::page ? c.page : c.console;
      ASSERT_EQ(accepted.good(), !expected.has_value());
      if (expected) {
        EXPECT_EQ(accepted.why.kind, *expected);
      }
    }
  }
}

TEST(FrontDoor, AcceptedNamesFileIsCountedWithItsPlaces) {
  memory_names_folder names;
  names.files["my names.txt"] = "N_T One\nL_T Two\nn_t Three\nCOM Four\n";
  // As a terminal pastes a dragged file's path: a Linux one in single
  // quotes with a blank after, a Windows console in double quotes.
  const std::string pasted =
      platform::backslash_separates_folders ? "\"my names.txt\"" : "'my names.txt' ";
  const verdict<accepted_names_file> accepted =
      accept_names_file(names, pasted, {}, front_end::console);
  ASSERT_TRUE(accepted.good());
  EXPECT_EQ(accepted.value->name, "my names.txt");
  EXPECT_EQ(accepted.value->source.file_name, "my names.txt");
  EXPECT_EQ(accepted.value->available, (available_names{2, 0, 1, 1, 0, 0, 0, 0, 0, 0}));
  // The counting noted where the first category's first line starts.
  EXPECT_EQ(accepted.value->source.places[0].line, 0);

  const verdict<accepted_names_file> missing =
      accept_names_file(names, "nope.txt", {}, front_end::console);
  ASSERT_FALSE(missing.good());
  EXPECT_EQ(missing.why.kind, refusal_kind::no_names_file);
  EXPECT_EQ(refusal_words(missing.why, front_end::console), "Invalid filename, try again: ");
  EXPECT_EQ(refusal_words(missing.why, front_end::command_line), "No such file");
  EXPECT_EQ(refusal_words(missing.why, front_end::page), "Pick a names file.");
}

TEST(FrontDoor, NamesFileThatIsATeamFileOfTheRunIsRefused) {
  memory_names_folder names;
  names.files["teams_ENG.csv"] = "N_T One\n";
  // The same file, under the name the run would write for ENG.
  const verdict<accepted_names_file> accepted = accept_names_file(
      names, "teams_ENG.csv", std::vector<std::array<char, 3>>{ger, eng}, front_end::command_line);
  ASSERT_FALSE(accepted.good());
  EXPECT_EQ(accepted.why.kind, refusal_kind::names_file_is_team_file);
  EXPECT_EQ(accepted.why.tag, eng);
  // Without that tag among the run's, the file is a names file like any other.
  EXPECT_TRUE(
      accept_names_file(names, "teams_ENG.csv", std::span(&ger, 1), front_end::console).good());
}

// Tags whose files the system folds into one are refused before any row,
// and the files made to tell it are removed.
TEST(FrontDoor, TagsOfOneTeamFileAreRefusedAndNothingIsLeft) {
  scripted_team_files distinct;
  EXPECT_FALSE(accept_team_files({ger, eng}, distinct).why);
  EXPECT_TRUE(distinct.files.empty());
  scripted_team_files folded;
  const tags_intake same = accept_team_files({{'a', 'b', 'c'}, ger, {'A', 'B', 'C'}}, folded);
  ASSERT_TRUE(same.why);
  EXPECT_EQ(
      option_refusal("--tag", same.refused_tag, refusal_words(*same.why, front_end::command_line)),
      "teamgen: --tag: \"ABC\": names the same file as \"abc\" in this folder");
  EXPECT_TRUE(folded.files.empty());
}

TEST(FrontDoor, TagsAndCountsGivenAsLists) {
  const tags_intake tags = accept_tags_list("ger,Eng");
  ASSERT_FALSE(tags.why);
  EXPECT_EQ(tags.tags, (std::vector<std::array<char, 3>>{ger, eng}));

  const tags_intake twice = accept_tags_list("GER,ENG,ger");
  ASSERT_TRUE(twice.why);
  EXPECT_EQ(twice.refused_tag, "ger");
  EXPECT_EQ(option_refusal("--tag", twice.refused_tag,
                           refusal_words(*twice.why, front_end::command_line)),
            "teamgen: --tag: \"ger\": GER is given twice");
  EXPECT_TRUE(twice.tags.empty());

  const counts_intake counts = accept_counts_list("n_t=2,COM=1");
  ASSERT_FALSE(counts.why);
  EXPECT_EQ(counts.counts, (team_counts{2, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(counts.items[3], "COM=1");

  const counts_intake bad = accept_counts_list("N_T=2,XYZ=1");
  ASSERT_TRUE(bad.why);
  EXPECT_EQ(bad.why->kind, refusal_kind::not_a_teams_item);
  EXPECT_EQ(bad.refused_item, "XYZ=1");
}

// The page's link holds the counts as the command line's list, and reads
// them back by the same rule.
TEST(FrontDoor, CountsAsAListAndBack) {
  for (const team_counts& counts : {team_counts{5, 0, 3}, team_counts{0, 0, 0, 0, 0, 0, 0, 0, 0, 9},
                                    team_counts{}, team_counts{-2, 1}}) {
    const std::string list = counts_list_text(counts);
    SCOPED_TRACE(list);
    const counts_intake read = accept_counts_list(list);
    ASSERT_FALSE(read.why);
    team_counts above_zero = counts;
    for (std::int32_t& n : above_zero) n = std::max(n, 0);
    EXPECT_EQ(read.counts, above_zero);
  }
  EXPECT_EQ(counts_list_text(team_counts{5, 0, 3}), "N_T=5,L_T=3");
  EXPECT_EQ(counts_list_text(team_counts{}), "N_T=0");
  EXPECT_EQ(accept_counts_list("").why, refusal{.kind = refusal_kind::no_category_named});
  // The page alone refuses counts that ask for nothing.
  EXPECT_EQ(check_teams_asked(team_counts{0, -1}), refusal{.kind = refusal_kind::no_teams_asked});
  EXPECT_FALSE(check_teams_asked(team_counts{0, 1}));
}

TEST(FrontDoor, CountsAgainstTheFile) {
  const available_names available{3, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_FALSE(accept_counts(team_counts{3, 0, 1}, available));
  const std::optional<count_refusal> too_many = accept_counts(team_counts{3, 0, 4}, available);
  ASSERT_TRUE(too_many);
  EXPECT_EQ(too_many->category, 2U);
  EXPECT_EQ(too_many->why.missing_names, 3);
  // The page's field: one number, then the same rule.
  EXPECT_EQ(accept_count_field(" 3 ", 3).value, 3);
  EXPECT_EQ(accept_count_field("4", 3).why.kind, refusal_kind::too_few_names);
  EXPECT_EQ(accept_count_field("2 2", 3).why.kind, refusal_kind::not_one_number);
}

TEST(FrontDoor, PlanRunsIdsOnThroughEveryTag) {
  const team_counts counts{2, 0, 1, 0, -4, 0, 0, 0, 0, 0};
  const std::vector<std::array<char, 3>> tags{ger, eng};
  const verdict<run_plan> plan = plan_run(tags, counts, 100);
  ASSERT_TRUE(plan.good());
  EXPECT_EQ(plan.value->teams_per_tag, 3);
  EXPECT_EQ(plan.value->teams, 6);
  ASSERT_EQ(plan.value->runs.size(), 2U);
  EXPECT_EQ(plan.value->runs[0].tag, ger);
  EXPECT_EQ(plan.value->runs[0].first_id, 100);
  EXPECT_EQ(plan.value->runs[1].tag, eng);
  EXPECT_EQ(plan.value->runs[1].first_id, 103);
  EXPECT_EQ(plan.value->runs[1].counts, counts);

  // The last ID of the last tag is the one that must fit.
  constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
  EXPECT_TRUE(plan_run(tags, counts, top - 5).good());
  EXPECT_EQ(plan_run(tags, counts, top - 4).why.kind, refusal_kind::last_id_too_high);
  EXPECT_TRUE(plan_run(std::span(&ger, 1), counts, top - 4).good());
  // Even where the last tag's first ID alone is past the range.
  const team_counts many{1'500'000'000};
  EXPECT_EQ(plan_run(tags, many, 1'000'000'000).why.kind, refusal_kind::last_id_too_high);
  // No teams, no ID to fit.
  EXPECT_TRUE(plan_run(tags, team_counts{}, top).good());
}

// Every way in of the first ID takes the one step, so each refuses the same
// IDs for the same run: typed (the number the console read), --first-id's
// value, the page's field and the page's link, and each judges every tag's
// IDs, not the last tag's alone.
TEST(FrontDoor, FirstIdIsOneStepForEveryWayIn) {
  constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
  const team_counts counts{2, 0, 1};  // 3 teams a tag
  struct id_case {
    std::int32_t first_id;
    std::size_t tags;
    bool good;
  };
  for (const id_case& c :
       std::vector<id_case>{{top - 2, 1, true},
                            {top - 1, 1, false},
                            {top - 5, 2, true},
                            {top - 4, 2, false},
                            {1'000'000'000, 1'000, true},
                            {1'000'000'000, 500'000'000, false},
                            {std::numeric_limits<std::int32_t>::min(), 1, true}}) {
    SCOPED_TRACE(std::to_string(c.first_id) + " for " + std::to_string(c.tags) + " tags");
    const std::string text = std::to_string(c.first_id);
    for (const verdict<std::int32_t>& v :
         {accept_first_id(c.first_id, counts, c.tags),
          accept_first_id(text, number_form::value, &counts, c.tags),
          accept_first_id(" " + text + "\t", number_form::field, &counts, c.tags)}) {
      if (c.good) {
        EXPECT_EQ(v.value, c.first_id);
      } else {
        EXPECT_EQ(v.why.kind, refusal_kind::last_id_too_high);
      }
    }
    if (c.tags <= 1'000) {
      const std::vector<std::array<char, 3>> tags(c.tags, ger);
      EXPECT_EQ(plan_run(tags, counts, c.first_id).good(), c.good);
    }
  }
  // Each form's own number rule comes first.
  EXPECT_EQ(accept_first_id(" 5", number_form::value, &counts).why.kind,
            refusal_kind::not_a_number);
  EXPECT_EQ(accept_first_id(" 5 ", number_form::field, &counts).value, 5);
  EXPECT_EQ(accept_first_id("5 2", number_form::field, &counts).why.kind,
            refusal_kind::not_one_number);
  EXPECT_EQ(accept_first_id("3000000000", number_form::value, &counts).why.kind,
            refusal_kind::number_too_large);
  // While a count is no number (its own field says so), the number alone.
  EXPECT_EQ(accept_first_id("2147483647", number_form::field, nullptr).value, top);
}

// The page's fields planned as one run, the first field refused saying why.
TEST(FrontDoor, PageFieldsPlanOneRun) {
  std::vector<std::string> counts(category_total, "0");
  counts[0] = "2";
  counts[4] = " 3 ";
  const verdict<run_plan> plan = plan_page_run("ger", counts, "100");
  ASSERT_TRUE(plan.good());
  EXPECT_EQ(plan.value->teams, 5);
  ASSERT_EQ(plan.value->runs.size(), 1U);
  EXPECT_EQ(plan.value->runs[0].tag, ger);
  EXPECT_EQ(plan.value->runs[0].first_id, 100);
  EXPECT_EQ(plan.value->runs[0].counts, (team_counts{2, 0, 0, 0, 3}));

  EXPECT_EQ(plan_page_run("g e", counts, "x").why.kind, refusal_kind::tag_with_blank);
  EXPECT_EQ(plan_page_run("ger", counts, "1 2").why.kind, refusal_kind::not_one_number);
  EXPECT_EQ(plan_page_run("ger", counts, "2147483644").why.kind, refusal_kind::last_id_too_high);
  counts[9] = "many";
  EXPECT_EQ(plan_page_run("ger", counts, "100").why.kind, refusal_kind::not_a_number);
}

// The worker's run checks every answer again, in the page's order: the
// fields, a file picked, the seed, the counts against the file.
TEST(FrontDoor, ThePagesRunIsCheckedWhole) {
  std::vector<std::string> counts(category_total, "0");
  counts[0] = "2";
  available_names enough{};
  enough[0] = 2;
  available_names too_few{};
  too_few[0] = 1;
  const verdict<page_run> run = accept_page_run("ger", counts, "100", "7", &enough);
  ASSERT_TRUE(run.good());
  EXPECT_EQ(run.value->plan.teams, 2);
  EXPECT_EQ(run.value->plan.runs.at(0).first_id, 100);
  EXPECT_EQ(run.value->seed, 7u);
  struct refused_case {
    const char* what;
    const char* first_id;
    const char* seed;
    const available_names* available;
    refusal_kind kind;
  };
  const refused_case cases[] = {
      {"no file picked", "100", "7", nullptr, refusal_kind::no_names_file},
      {"a seed that is no number", "100", "x", &enough, refusal_kind::unusable_seed},
      {"too few names", "100", "7", &too_few, refusal_kind::too_few_names},
      {"a bad first ID before a missing file", "x", "7", nullptr, refusal_kind::not_a_number},
      {"a missing file before a bad seed", "100", "x", nullptr, refusal_kind::no_names_file},
      {"a bad seed before too few names", "100", "x", &too_few, refusal_kind::unusable_seed},
  };
  for (const refused_case& c : cases) {
    SCOPED_TRACE(c.what);
    const verdict<page_run> refused =
        accept_page_run("ger", counts, c.first_id, c.seed, c.available);
    ASSERT_FALSE(refused.good());
    EXPECT_EQ(refused.why.kind, c.kind);
  }
}

// The page's words for its link and its picked file: sentences, each naming
// what it refuses.
TEST(PageWords, LinkRefusalsAndAPickedFileThatChanged) {
  EXPECT_EQ(
      link_refusal("teams", "XYZ=1", refusal{.kind = refusal_kind::not_a_teams_item}),
      "In the link, teams \"XYZ=1\": This is not a category's code, \"=\" and a number, as in "
      "N_T=5; the codes are N_T, A_T, L_T, COM, IND, ROC, NUK, L_D, A_D and N_D.");
  EXPECT_EQ(link_refusal("teams", "", refusal{.kind = refusal_kind::no_category_named}),
            "In the link, teams \"\": Names no category (N_T=0 for none).");
  EXPECT_EQ(link_given_twice("seed"), "In the link, seed is given more than once.");
  for (const char* browser_error : {"", "NotReadableError"}) {
    EXPECT_EQ(picked_file_refusal("names.txt", browser_error),
              "names.txt changed after it was picked: pick it again");
  }
  EXPECT_EQ(picked_file_refusal("names.txt", "NotFoundError"),
            "names.txt is no longer where it was picked: pick it again");
  EXPECT_EQ(picked_file_refusal("names.txt", "AbortError"),
            "The browser could not read names.txt: pick it again");
}

}  // namespace
}  // namespace teamgen
