/*
 * Pins the rule book's checks and wording by example: literal answers go in, and the verdict,
 * refusal or message that comes out is compared with the expected one. The larger groups are
 * tables of cases walked by a loop, where an empty optional stands for a refused answer and a
 * trace usually names the case that failed. Refusals are mostly compared whole, so a stray value
 * in a field that does not belong to the rule fails too. The tests share no state and can run in
 * any order. The message test also reads the golden console session, so its table and that file
 * have to change together.
 */
#include "intake/rules.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testing/text.h"

namespace teamgen {
namespace {

// Tags as the dialogue takes them: check_tag() looks at the first three bytes alone, so "sweden"
// gives SWE, while "ge" has too few.
TEST(RuleBook, Tags) {
  // An empty `tag` means that the answer must be refused.
  struct tag_case {
    std::string_view typed;
    std::optional<std::string_view> tag;
  };
  // A character here is one byte of the tag. The NUL case gives its length, since a plain literal
  // would end at the NUL and test only the rule on short tags. U+0085 takes two bytes, so with the
  // G after it the tag has its three and is refused for the control character, not for its length.
  // Off Windows, Ä followed by x fills the three bytes exactly: the x is raised and the bytes of Ä
  // stay as they are.
  const tag_case cases[] = {
      {"ger", "GER"},
      {"s_1", "S_1"},
      {"GeR", "GER"},
      {"sweden", "SWE"},
      {"ge", std::nullopt},
      {"", std::nullopt},
      {"g/r", std::nullopt},
      {"g\nr", std::nullopt},
      {std::string_view("g\0r", 3), std::nullopt},
      {"G:R", std::nullopt},
      {"a\\b", std::nullopt},
      {"g*rmany", std::nullopt},
      {"a;b", std::nullopt},
      {"\x7F\x7F\x7F", std::nullopt},
      {"ge\x7F", std::nullopt},
      {"\xC2\x85G", std::nullopt},  // next line (NEL), a control character of U+0080 to U+009F
      {"G\xC2\x9B", std::nullopt},  // the control sequence introducer
#ifndef _WIN32
      // "ÄÖ" cut after the first byte of Ö: no whole UTF-8 text.
      {"\xC3\x84\xC3\x96", std::nullopt},
      {"\xC3\x84x", "\xC3\x84X"},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed));
    const verdict<std::array<char, 3>> tag = check_tag(c.typed);
    // Has to be an ASSERT: were a bad tag accepted, the branch below would read the empty `c.tag`.
    ASSERT_EQ(tag.good(), c.tag.has_value());
    if (tag.good()) {
      EXPECT_EQ(std::string_view(tag.value->data(), tag.value->size()), *c.tag);
    } else {
      // Compared whole, so the refusal's other fields must keep their defaults.
      EXPECT_EQ(tag.why, refusal{.kind = refusal_kind::unusable_tag});
    }
  }
  // A blank in the tag, of ASCII or of Unicode: the team file's name would
  // hide it, and no country has one.
  for (std::string_view blank :
       {" ge", "g e", "ge ", "\tge", "\xC2\xA0g", "\xE3\x80\x80", "\xE2\x80\x8A"}) {
    // Each of these answers is exactly three bytes long, so the dialogue's check and the
    // whole-value check see the same text and must give the same reason. The ideographic space E3
    // 80 80, for one, fills a tag by itself.
    SCOPED_TRACE(std::string(blank));
    EXPECT_EQ(check_tag(blank).why, refusal{.kind = refusal_kind::tag_with_blank});
    EXPECT_EQ(check_tag_value(blank).why, refusal{.kind = refusal_kind::tag_with_blank});
  }
}

// As an option's value, a tag is the whole value.
TEST(RuleBook, TagValuesAreExactlyThreeCharacters) {
  for (std::string_view value : {"ger", "S_1"}) {
    EXPECT_TRUE(check_tag_value(value).good()) << value;
  }
  // "sweden" passes check_tag(), which cuts it to SWE, but is refused here: an option's value is
  // never shortened.
  for (std::string_view value : {"sweden", "ge", "", "g/r"}) {
    EXPECT_EQ(check_tag_value(value).why, refusal{.kind = refusal_kind::unusable_tag}) << value;
  }
}

// A tag given whole (an option's value, the page's field or its link) that
// holds a blank or an invisible character anywhere is refused for it, by
// name; typed in the dialogue, only its first three characters are the tag.
TEST(RuleBook, TagsGivenWholeNameTheirBlanksAndInvisibleCharacters) {
  // `why` is what both whole-answer checks must report; `typed_good` is for check_tag(), which
  // does not see past the third byte.
  struct whole_case {
    std::string_view given;
    refusal_kind why;
    bool typed_good;  // typed in the dialogue: its first three make a tag
  };
  using enum refusal_kind;
  // Where the character starts decides `typed_good`. In "GER" followed by E2 80 AA it starts at
  // the fourth byte, so the dialogue takes GER and passes. In "GE" followed by E2 80 8E its first
  // byte is the tag's third, so the cut leaves a broken character and the tag is refused. The line
  // and paragraph separators count as blanks, not as invisible characters.
  const whole_case cases[] = {
      {"GER ", tag_with_blank, true},
      {" GER", tag_with_blank, false},
      {"GER\xC2\xA0", tag_with_blank, true},      // a no-break space
      {"G\xE2\x80\x89R", tag_with_blank, false},  // a thin space
      {"GERMANY EAST", tag_with_blank, true},
      {"\xE2\x80\xAE", tag_with_invisible_character, false},    // right-to-left override
      {"\xE2\x81\xA0GE", tag_with_invisible_character, false},  // word joiner
      {"\xC2\xADG", tag_with_invisible_character, false},       // soft hyphen
      {"GE\xE2\x80\x8E", tag_with_invisible_character, false},  // left-to-right mark
      {"GER\xE2\x80\xAA", tag_with_invisible_character, true},
      {"G\xE2\x80\xAD", tag_with_invisible_character, false},
      {"\xE2\x81\xA4GE", tag_with_invisible_character, false},
      {"G\xE2\x80\x8BR", tag_with_invisible_character, false},   // zero-width space
      {"\xEF\xBB\xBFGER", tag_with_invisible_character, false},  // byte-order mark
      {"\xE2\x80\xA8", tag_with_blank, false},                   // line separator
      {"G\xE2\x80\xA9R", tag_with_blank, false},                 // paragraph separator
      // Characters that are no format character but show nothing all the same.
      {"\xEF\xB8\x8F", tag_with_invisible_character, false},        // variation selector 16
      {"\xE3\x85\xA4", tag_with_invisible_character, false},        // Hangul filler
      {"G\xCD\x8F", tag_with_invisible_character, false},           // combining grapheme joiner
      {"GE\xF3\xA0\x84\x80", tag_with_invisible_character, false},  // variation selector 17
  };
  for (const whole_case& c : cases) {
    SCOPED_TRACE(std::string(c.given));
    // An answer wrongly accepted fails here as well: a good verdict carries a default refusal,
    // whose kind is the first enumerator, unusable_tag, and no case expects that one.
    EXPECT_EQ(check_tag_value(c.given).why.kind, c.why);
    EXPECT_EQ(check_tag_field(c.given).why.kind, c.why);
    EXPECT_FALSE(check_tag_field(c.given).good());
    EXPECT_EQ(check_tag(c.given).good(), c.typed_good);
    if (!c.typed_good) {
      // Only the opening words are looked for, because a tag cut inside a character need not be
      // refused for the same reason as the whole one.
      EXPECT_NE(console_message(check_tag(c.given).why).find("Invalid tag"), std::string::npos);
    }
  }
  EXPECT_EQ(check_tag("GER ").value, (std::array<char, 3>{'G', 'E', 'R'}));
  EXPECT_EQ(check_tag_field("ger").value, (std::array<char, 3>{'G', 'E', 'R'}));
  // The page's field cuts a longer tag to three characters, as the dialogue does;
  // check_tag_value() would refuse this one.
  EXPECT_EQ(check_tag_field("germany").value, (std::array<char, 3>{'G', 'E', 'R'}));
  // Three bytes of one invisible character, typed: refused too.
  EXPECT_EQ(check_tag("\xE2\x80\xAEx").why.kind, tag_with_invisible_character);
}

// Both byte orders of the UTF-16 mark are refused: FF FE and FE FF.
TEST(RuleBook, NamesFileStart) {
  EXPECT_EQ(check_names_file_start("\xFF\xFE"), refusal{.kind = refusal_kind::utf16_names_file});
  // The literal is split because "a" is a hexadecimal digit and would otherwise be read as part of
  // the escape \xFF.
  EXPECT_EQ(check_names_file_start("\xFE\xFF"
                                   "a"),
            refusal{.kind = refusal_kind::utf16_names_file});
  EXPECT_EQ(check_names_file_start("N_T a"), std::nullopt);
  // Half a mark proves nothing, so a file of one byte passes this check, as an empty one does.
  EXPECT_EQ(check_names_file_start("\xFF"), std::nullopt);
  EXPECT_EQ(check_names_file_start(""), std::nullopt);
}

TEST(RuleBook, CountsAgainstTheNamesThere) {
  constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
  EXPECT_EQ(check_count(5, 5), std::nullopt);
  EXPECT_EQ(check_count(0, 0), std::nullopt);
  // A negative count asks for no teams, so it passes even where there are no names.
  EXPECT_EQ(check_count(-3, 0), std::nullopt);
  // 7 asked for and 5 there leaves 2 missing.
  EXPECT_EQ(check_count(7, 5), (refusal{.kind = refusal_kind::too_few_names, .missing_names = 2}));
  // The widest gap a count can give: 2147483647 - 0, reported in full.
  EXPECT_EQ(check_count(most, 0),
            (refusal{.kind = refusal_kind::too_few_names, .missing_names = most}));
}

TEST(RuleBook, FirstIdAndItsCeiling) {
  constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t least = std::numeric_limits<std::int32_t>::min();
  const std::optional<refusal> too_high = refusal{.kind = refusal_kind::last_id_too_high};
  std::array<std::int32_t, category_total> counts{};
  EXPECT_EQ(check_first_id(most, counts), std::nullopt);  // no teams, no IDs
  counts.fill(-4);                                        // negative counts make no teams
  EXPECT_EQ(check_first_id(most, counts), std::nullopt);
  // The other nine counts are still -4 and must count as 0. Added in as they stand, they would
  // make the total -34 and hide these two teams. From most - 1 the two IDs are most - 1 and most,
  // which just fits; from most, the second would be one too high.
  counts[3] = 2;
  EXPECT_EQ(check_first_id(most - 1, counts), std::nullopt);
  EXPECT_EQ(check_first_id(most, counts), too_high);
  // The sum is 21474836470, so from the lowest first ID the last team would get 19327352821. Held
  // in 32 bits the sum would wrap to -10, which looks like no teams at all, and the check would
  // pass.
  counts.fill(most);  // ten times the largest count does not wrap the sum
  EXPECT_EQ(check_first_id(least, counts), too_high);
  counts.fill(0);
  counts[9] = most;
  // The last ID is the first plus the count minus 1: 1 + 2147483647 - 1 is exactly the ceiling,
  // and a first ID of 2 goes one above it.
  EXPECT_EQ(check_first_id(1, counts), std::nullopt);
  EXPECT_EQ(check_first_id(2, counts), too_high);
}

TEST(RuleBook, NumberFieldsHoldOneNumber) {
  using enum refusal_kind;
  // `why` is compared only when the field is refused, so the good cases leave it out.
  struct field_case {
    std::string_view field;
    std::optional<std::int32_t> value;
    refusal why{};
  };
  // The number reader takes more than plain digits: underscores, a base (16#1F# is 1 * 16 + 15 =
  // 31) and an exponent (2E3 is 2000), though not a negative exponent. 16#FFFFFFFF# is 4294967295
  // and must be too large, not wrap to -1. In "2.1E9" the reader stops at the point, so the number
  // read is 2. A line feed is not among the blanks allowed around a number, so "-7\n" counts as a
  // number with more after it.
  const field_case cases[] = {
      {"7", 7},
      {" 7\t", 7},
      {"1_000", 1000},
      {"16#1F#", 31},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"2E3", 2000},
      {"", std::nullopt, {.kind = not_a_number}},
      {"abc", std::nullopt, {.kind = not_a_number}},
      {"2E-3", std::nullopt, {.kind = not_a_number}},
      {"2147483648", std::nullopt, {.kind = number_too_large}},
      {" 99999999999 ", std::nullopt, {.kind = number_too_large}},
      {"-2147483649", std::nullopt, {.kind = number_too_small}},
      {"16#FFFFFFFF#", std::nullopt, {.kind = number_too_large}},
      // The console would take the leading number and leave the rest for
      // the next question; a field answers one question only.
      {"12abc", std::nullopt, {.kind = not_one_number, .number_read = 12}},
      {"5 2", std::nullopt, {.kind = not_one_number, .number_read = 5}},
      {"2.1E9", std::nullopt, {.kind = not_one_number, .number_read = 2}},
      {"-7\n", std::nullopt, {.kind = not_one_number, .number_read = -7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field));
    const verdict<std::int32_t> read = check_number_field(c.field);
    // Comparing the optionals covers both outcomes: a refused field must have no value, and a good
    // one exactly this value.
    EXPECT_EQ(read.value, c.value);
    if (!read.good()) {
      EXPECT_EQ(read.why, c.why);
    }
  }
}

TEST(RuleBook, ANamesFileWithoutNames) {
  std::array<std::int64_t, category_total> available{};
  EXPECT_EQ(check_names_found(available), refusal{.kind = refusal_kind::no_coded_lines});
  // One name in the last category is enough, so the check has to look at every place of the array.
  available[9] = 1;
  EXPECT_EQ(check_names_found(available), std::nullopt);
}

TEST(RuleBook, TeamsAskedForByACountAboveZero) {
  using counts = std::array<std::int32_t, category_total>;
  const refusal none_asked{.kind = refusal_kind::no_teams_asked};
  EXPECT_EQ(check_teams_asked(counts{}), none_asked);
  // Counts below 0 ask for no teams either.
  EXPECT_EQ(check_teams_asked(counts{-3, 0, 0, 0, 0, 0, 0, 0, 0, -2147483647 - 1}), none_asked);
  EXPECT_EQ(check_teams_asked(counts{0, 0, 0, 0, 0, 0, 0, 0, 0, 1}), std::nullopt);
  // The counts add up to -3, yet two teams are asked for: each count must be looked at by itself,
  // not their sum.
  EXPECT_EQ(check_teams_asked(counts{-5, 2, 0, 0, 0, 0, 0, 0, 0, 0}), std::nullopt);
}

TEST(RuleBook, NamesToTryForATypedPath) {
  using names = std::vector<std::string>;
  // Both lists are in the order the names are to be tried, so a change of order fails as well as a
  // missing name.
  struct path_case {
    std::string typed;
    names on_linux;    // backslashes escape
    names on_windows;  // backslashes separate folders
  };
  const path_case cases[] = {
      {"names.txt", {"names.txt"}, {"names.txt"}},
      {"\"my names.txt\"",
       {"\"my names.txt\"", "my names.txt"},
       {"\"my names.txt\"", "my names.txt"}},
      {"'/home/me/my names.txt' ",
       {"'/home/me/my names.txt' ", "'/home/me/my names.txt'", "/home/me/my names.txt"},
       {"'/home/me/my names.txt' "}},
      {"/home/me/my\\ names.txt",
       {"/home/me/my\\ names.txt", "/home/me/my names.txt"},
       {"/home/me/my\\ names.txt"}},
      {"'Rosa'\\''s names.txt'",
       {"'Rosa'\\''s names.txt'", "Rosa's names.txt"},
       {"'Rosa'\\''s names.txt'"}},
      {"Rosa\\'s\\ \\\\x\\y", {"Rosa\\'s\\ \\\\x\\y", "Rosa's \\x\\y"}, {"Rosa\\'s\\ \\\\x\\y"}},
      // One blank and one pair of quotes only.
      {"names.txt  ", {"names.txt  ", "names.txt "}, {"names.txt  "}},
      {"''x'' ", {"''x'' ", "''x''", "'x'"}, {"''x'' "}},
      {"'", {"'"}, {"'"}},
  };
  for (const path_case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The flag is false where a backslash escapes and true where it separates folders.
    EXPECT_EQ(names_to_try(c.typed, false), c.on_linux);
    EXPECT_EQ(names_to_try(c.typed, true), c.on_windows);
  }
}

TEST(RuleBook, NamesFileIsNotTheTeamFileAndHoldsWholeNames) {
  const std::array<char, 3> ger = {'G', 'E', 'R'};
  // The first two numbers, volume and file, decide whether two identities are the same file; the
  // last two are its size and time.
  const file_identity names{1, 7, 100, 5};
  // The same file on the same volume, however its size and time were seen.
  EXPECT_EQ(check_names_file_is_not_team_file(names, file_identity{1, 7, 0, 9}, ger),
            (refusal{.kind = refusal_kind::names_file_is_team_file, .tag = ger}));
  // The same file number on another volume is another file, and so, below, is another number on
  // the same volume.
  EXPECT_EQ(check_names_file_is_not_team_file(names, file_identity{2, 7, 100, 5}, ger),
            std::nullopt);
  EXPECT_EQ(check_names_file_is_not_team_file(names, file_identity{1, 8, 100, 5}, ger),
            std::nullopt);
  // With either identity missing the two cannot be compared, and the names file passes.
  EXPECT_EQ(check_names_file_is_not_team_file(names, std::nullopt, ger), std::nullopt);
  EXPECT_EQ(check_names_file_is_not_team_file(std::nullopt, names, ger), std::nullopt);

  using kind = names_file_fault::kind;
  EXPECT_EQ(check_names_file_names({}), std::nullopt);
  // The fault's lines and the number of further ones must reach the refusal unchanged, since the
  // message is made from them.
  EXPECT_EQ(
      check_names_file_names({.what = kind::semicolon, .lines = {4, 7, 9}, .more_lines = 47}),
      (refusal{.kind = refusal_kind::name_with_semicolon, .lines = {4, 7, 9}, .more_lines = 47}));
  EXPECT_EQ(check_names_file_names(
                {.what = kind::control_character, .lines = {9}, .more_lines = 0, .control = '\r'}),
            (refusal{.kind = refusal_kind::name_with_control_character,
                     .lines = {9},
                     .more_lines = 0,
                     .control = '\r'}));
  // Faulty line ends concern the whole file, so their refusals name no lines.
  EXPECT_EQ(check_names_file_names({.what = kind::cr_line_ends, .lines = {}}),
            refusal{.kind = refusal_kind::cr_line_ends});
  EXPECT_EQ(check_names_file_names({.what = kind::cr_cr_lf_line_ends, .lines = {}}),
            refusal{.kind = refusal_kind::cr_cr_lf_line_ends});
}

TEST(RuleBook, NumberValuesAreWhollyOneNumber) {
  // Rows that leave `why` out and have no number expect not_a_number.
  struct value_case {
    std::string_view value;
    std::optional<std::int32_t> number;
    refusal_kind why = refusal_kind::not_a_number;
  };
  using enum refusal_kind;
  // Stricter than the form field: a blank on either side is refused, and "5 2" is plainly
  // not_a_number, where the field would report not_one_number with the 5 it read. A range refusal
  // needs the whole value to be a number, so 99999999999 is too large but 99999999999x is no
  // number.
  const value_case cases[] = {
      {"7", 7},
      {"+7", 7},
      {"-5", -5},
      {"1_000", 1000},
      {"16#1F#", 31},
      {"2E3", 2000},
      {" 7", std::nullopt},
      {"7 ", std::nullopt},
      {"\n7", std::nullopt},
      {"", std::nullopt},
      {"5 2", std::nullopt},
      {"12abc", std::nullopt},
      // A number beyond the range says which way; with more after it, it is no number.
      {"2147483648", std::nullopt, number_too_large},
      {"99999999999", std::nullopt, number_too_large},
      {"-99999999999", std::nullopt, number_too_small},
      {"99999999999x", std::nullopt, not_a_number},
      {"2147483647", 2147483647},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.value));
    const verdict<std::int32_t> read = check_number_value(c.value);
    EXPECT_EQ(read.value, c.number);
    if (!read.good()) {
      // Compared whole, so `number_read` must stay 0 even for "12abc".
      EXPECT_EQ(read.why, refusal{.kind = c.why});
    }
  }
}

// Every refusal's words, at the console and on the page. The console's own
// words stand in the golden run's session, which shows each of them.
TEST(RuleBook, ListsOfTagsAndCounts) {
  const std::array<std::array<char, 3>, 2> earlier = {{{'G', 'E', 'R'}, {'E', 'N', 'G'}}};
  EXPECT_EQ(check_tag_is_new({'F', 'R', 'A'}, earlier), std::nullopt);
  // The refusal carries the repeated tag, so that a message can name it.
  EXPECT_EQ(check_tag_is_new({'E', 'N', 'G'}, earlier),
            (refusal{.kind = refusal_kind::tag_given_twice, .tag = {'E', 'N', 'G'}}));

  std::array<bool, category_total> given{};
  given[2] = true;  // L_T
  // For a good item `why` is only a filler and is not compared.
  struct item_case {
    std::string_view item;
    std::optional<std::size_t> category;
    std::int32_t count;
    refusal_kind why;
  };
  // Codes match in any case and give their place in category order: N_T is 0, COM is 3 and N_D is
  // 9. A negative count is still a number and passes here. The part before "=" decides
  // not_a_teams_item; once the code is known, a bad N is refused as a number, so "N_T=" and "N_T=5
  // 2" give not_a_number.
  const item_case cases[] = {
      {"N_T=5", 0, 5, {}},
      {"n_d=0", 9, 0, {}},
      {"com=-3", 3, -3, {}},
      {"L_T=1", std::nullopt, 0, refusal_kind::category_given_twice},
      {"N_T", std::nullopt, 0, refusal_kind::not_a_teams_item},
      {"XYZ=1", std::nullopt, 0, refusal_kind::not_a_teams_item},
      {"=1", std::nullopt, 0, refusal_kind::not_a_teams_item},
      {"N_T=5 2", std::nullopt, 0, refusal_kind::not_a_number},
      {"N_T=", std::nullopt, 0, refusal_kind::not_a_number},
  };
  for (const item_case& c : cases) {
    SCOPED_TRACE(c.item);
    const verdict<teams_item> read = check_teams_item(c.item, given);
    // Stops the test on a mismatch, since the lines below read the value of a verdict that must be
    // good.
    ASSERT_EQ(read.good(), c.category.has_value());
    if (c.category) {
      EXPECT_EQ(read.value->category, *c.category);
      EXPECT_EQ(read.value->count, c.count);
    } else {
      // Only the kind is compared, because category_given_twice also carries the category's place.
      EXPECT_EQ(read.why.kind, c.why);
    }
  }
  EXPECT_EQ(command_line_reason({.kind = refusal_kind::category_given_twice, .category = 2}),
            "L_T is given twice");
  EXPECT_EQ(command_line_reason({.kind = refusal_kind::not_a_teams_item}),
            "not CODE=N, CODE being one of N_T, A_T, L_T, COM, IND, ROC, NUK, L_D, A_D and N_D");
}

TEST(RuleBook, Messages) {
  using enum refusal_kind;
  const std::string session = golden_file("session-output.txt");
  // Without the session's text every search below would fail, so an empty one ends the test here.
  ASSERT_FALSE(session.empty());
  // The console's words have no column here: they are looked up in the golden session instead.
  struct words {
    refusal refused;
    std::string_view page;
    std::string_view command_line;
  };
  const words cases[] = {
      {{.kind = unusable_tag}, "Invalid tag, try again.", "Invalid tag"},
      {{.kind = no_names_file}, "Pick a names file.", "No such file"},
      {{.kind = utf16_names_file},
       "That file is UTF-16 text: save it as UTF-8 or ANSI, and try again.",
       "That file is UTF-16 text: save it as UTF-8 or ANSI"},
      {{.kind = not_a_number},
       "That's not a number, is it? Try again.",
       "That's not a number, is it?"},
      {{.kind = too_few_names, .missing_names = 7},
       "You need 7 more names.",
       "You need 7 more names."},
      {{.kind = last_id_too_high},
       "The last team's ID would be above 2147483647, try again.",
       "The last team's ID would be above 2147483647"},
      {{.kind = names_file_is_team_file, .tag = {'G', 'E', 'R'}},
       "That file is teams_GER.csv, the file this run writes: pick another, and try again.",
       "That file is teams_GER.csv, the file this run writes: pick another"},
      {{.kind = name_with_semicolon, .lines = {3}},
       "Line 3 of that file has a name with \";\", which would split its row: mend it, and try "
       "again.",
       "Line 3 of that file has a name with \";\", which would split its row: mend it"},
      {{.kind = name_with_control_character, .lines = {2}, .more_lines = 0, .control = '\a'},
       "Line 2 of that file has a name with a bell (BEL): mend it, and try again.",
       "Line 2 of that file has a name with a bell (BEL): mend it"},
      {{.kind = cr_line_ends},
       "That file's lines end in CR alone: save it with Windows or Unix line ends, and try "
       "again.",
       "That file's lines end in CR alone: save it with Windows or Unix line ends"},
  };
  for (const auto& c : cases) {
    const std::string console = console_message(c.refused);
    SCOPED_TRACE(console);
    // The line feed pins the end of the message too, including the blank after "try again:", so
    // words missing from its end would be noticed.
    EXPECT_NE(session.find(console + "\n"), std::string::npos) << "the end of a line there";
    EXPECT_EQ(page_message(c.refused), c.page);
    EXPECT_EQ(command_line_reason(c.refused), c.command_line);
  }
  // Up to three lines of a name's fault, and how many more; each control
  // character by its name.
  struct lines_case {
    refusal refused;
    std::string_view console;
  };
  // The grammar follows the number of lines: one line "has" a name and is mended as "it", several
  // "have" one and are mended as "them". The lines kept are joined with commas and a last "and",
  // and "(and N more)" appears only when more_lines is above 0. A control character without a name
  // of its own is shown by its code, as \x02 is.
  const lines_case lines[] = {
      {{.kind = name_with_semicolon, .lines = {2, 3, 4}, .more_lines = 47},
       "Lines 2, 3 and 4 of that file (and 47 more) have a name with \";\", which would split its "
       "row: mend them, and try again: "},
      {{.kind = name_with_semicolon, .lines = {2, 30}},
       "Lines 2 and 30 of that file have a name with \";\", which would split its row: mend them, "
       "and try again: "},
      {{.kind = name_with_control_character, .lines = {5}, .more_lines = 0, .control = '\r'},
       "Line 5 of that file has a name with a carriage return (CR): mend it, and try again: "},
      {{.kind = name_with_control_character, .lines = {1, 2, 3}, .more_lines = 1, .control = '\0'},
       "Lines 1, 2 and 3 of that file (and 1 more) have a name with a NUL byte: mend them, and try "
       "again: "},
      {{.kind = name_with_control_character, .lines = {5, 6}, .more_lines = 0, .control = '\x1B'},
       "Lines 5 and 6 of that file have a name with an escape (ESC): mend them, and try again: "},
      {{.kind = name_with_control_character, .lines = {5}, .more_lines = 0, .control = '\x02'},
       "Line 5 of that file has a name with a control character (\\x02): mend it, and try again: "},
      {{.kind = cr_cr_lf_line_ends},
       "That file's lines end in CR CR LF: save it with Windows or Unix line ends, and try "
       "again: "},
  };
  for (const lines_case& c : lines) {
    EXPECT_EQ(console_message(c.refused), c.console);
    // For these refusals the command line and the page have no words of their own: both must equal
    // the console's message put through their own form.
    EXPECT_EQ(command_line_reason(c.refused), command_line_form(c.console));
    EXPECT_EQ(page_message(c.refused), page_form(c.console));
  }
  // The names missing, in decimal.
  const std::string seven = console_message({.kind = too_few_names, .missing_names = 7});
  // The expected text is the message for 7 with that one digit replaced, so only the number may
  // differ. The largest count must come out in full, and the page must say the same, as this
  // message has no invitation to change.
  for (const std::int64_t missing : {std::int64_t{3}, std::int64_t{2147483647}}) {
    std::string expected = seven;
    expected.replace(expected.find('7'), 1, std::to_string(missing));
    EXPECT_EQ(console_message({.kind = too_few_names, .missing_names = missing}), expected);
    EXPECT_EQ(page_message({.kind = too_few_names, .missing_names = missing}), expected);
  }
  // The seed is given only on the command line, so this message is a whole usage error that names
  // the program and the option. The page cannot reuse it and has its own words, which also allow
  // an empty field.
  EXPECT_EQ(console_message({.kind = unusable_seed}),
            "teamgen: --seed needs a whole number from 0 to 18446744073709551615");
  EXPECT_EQ(page_message({.kind = unusable_seed}),
            "The seed must be a whole number from 0 to 18446744073709551615, or left empty for a "
            "new one.");
  // Where the console's one message stands for several reasons, the command
  // line and the page name the reason.
  struct reason_case {
    // The page's text has no column, because it must be the command line's reason with a full stop
    // added.
    refusal_kind kind;
    std::string_view console;
    std::string_view command_line;
  };
  const reason_case reasons[] = {
      {tag_with_blank, "Invalid tag, try again: ", "A tag holds no blanks"},
      {tag_with_invisible_character,
       "Invalid tag, try again: ", "A tag holds an invisible character"},
      {number_too_large,
       "That's not a number, is it? Try again: ", "Too large: at most 2147483647"},
      {number_too_small,
       "That's not a number, is it? Try again: ", "Too small: at least -2147483648"},
  };
  for (const reason_case& c : reasons) {
    SCOPED_TRACE(c.command_line);
    EXPECT_EQ(console_message({.kind = c.kind}), c.console);
    EXPECT_EQ(command_line_reason({.kind = c.kind}), c.command_line);
    EXPECT_EQ(page_message({.kind = c.kind}), std::string(c.command_line) + ".");
  }
  EXPECT_EQ(command_line_reason({.kind = no_category_named}), "Names no category (N_T=0 for none)");
  // The rules of the page's form alone, which the console never meets.
  EXPECT_EQ(page_message({.kind = not_one_number, .number_read = -2}),
            "One number only: this holds -2 and more after it.");
  EXPECT_EQ(page_message({.kind = no_coded_lines}),
            "No line of this file begins with a category code. Each line is a category code (N_T, "
            "A_T, L_T, COM, IND, ROC, NUK, L_D, A_D, N_D), one separator character and the team's "
            "name, such as \"N_T Harwick Naval Yards\".");
  EXPECT_EQ(page_message({.kind = no_teams_asked}), "No teams asked for: no count is above 0.");
  EXPECT_EQ(
      tag_note(),
      "Three characters, such as GER, none of them a blank or ; < > : \" / \\ | ? *; letters are "
      "raised to capitals.");
}

}  // namespace
}  // namespace teamgen
