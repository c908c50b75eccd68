/*
 * Turns generation's weighted tables into bit sets once, at first use, then judges each row's
 * specialities against them. The row's keys are first resolved to numbers in slot order. The first
 * speciality then decides the category, and with it the further specialities and the counts that
 * are allowed. Without a first speciality that is known and leads a category, the later rules have
 * nothing to go by and are skipped.
 */
#include "check/speciality_rules.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "generation/compatibility.h"
#include "generation/first_speciality.h"
#include "generation/selection.h"
#include "generation/team_attributes.h"
#include "model/category.h"
#include "model/speciality.h"
#include "platform/failure.h"

namespace teamgen {

// Keeps each value at its first place: rows giving 3, 5, 3 become 3, 5.
std::vector<std::int32_t> values_of(weighted_table table) {
  std::vector<std::int32_t> values;
  for (const weighted_row& row : table) {
    if (std::find(values.begin(), values.end(), row.value) == values.end()) {
      values.push_back(row.value);
    }
  }
  return values;
}

namespace {

// What generation's speciality tables allow, taken from them once.
struct speciality_tables {
  // The category each first speciality leads (-1: none), by speciality number.
  std::array<int, last_speciality_number + 1> category_of{};
  // For each category and skill, the speciality counts a finished team can
  // have: bit n for n specialities.
  std::array<std::array<std::uint32_t, 16>, category_total> counts{};
  // The union of a category's counts over every skill, for a row whose skill is not given.
  std::array<std::uint32_t, category_total> any_skill_counts{};
  // For each first speciality, bit s for each speciality s of its table.
  std::array<std::uint64_t, last_speciality_number + 1> further{};
  // The specialities by the first letter of their keys.
  std::array<std::vector<speciality>, 26> by_letter;

  speciality_tables() {
    for (speciality s = first_speciality_number; s <= last_speciality_number; ++s) {
      const std::string_view key = number_to_spec(s);
      // Needs every key to begin with a lower-case letter: "d..." goes to list 3.
      by_letter[static_cast<std::size_t>(key.front() - 'a')].push_back(s);
      for (std::int32_t row : values_of(selection_table(s))) {
        // One bit for each speciality, so their numbers must stay below 64.
        further[static_cast<std::size_t>(s)] |= std::uint64_t{1} << row;
      }
    }
    // Must come before the loop below: the zeros the array starts with would read as category 0.
    category_of.fill(-1);
    const std::vector<std::int32_t> skills = values_of(skill_table());
    for (std::size_t c = 0; c < categories.size(); ++c) {
      for (speciality first : values_of(first_speciality_table(c))) {
        // A speciality found in two categories' tables would keep only the later one, so this
        // relies on those tables not overlapping.
        category_of[static_cast<std::size_t>(first)] = static_cast<int>(c);
      }
      for (std::int32_t skill : skills) {
        for (std::int32_t drawn : values_of(speciality_count_table(skill))) {
          // The drawn count is adjusted for the category before it is recorded, so the bits stand
          // for what a finished team has. It must lie between 0 and 31.
          const std::int32_t count = adjusted_speciality_count(c, drawn);
          counts[c][static_cast<std::size_t>(skill)] |= std::uint32_t{1} << count;
          any_skill_counts[c] |= std::uint32_t{1} << count;
        }
      }
    }
  }
};

const speciality_tables& tables() {
  static const speciality_tables built;
  return built;
}

// The speciality whose key is `key`, or nullopt.
std::optional<speciality> speciality_of_key(std::string_view key) {
  // Keeps the index into by_letter within 0 to 25.
  if (key.empty() || key.front() < 'a' || key.front() > 'z') return std::nullopt;
  for (speciality s : tables().by_letter[static_cast<std::size_t>(key.front() - 'a')]) {
    if (number_to_spec(s) == key) return s;
  }
  return std::nullopt;
}

// The downward loop ends on the lowest set bit, the upward one on the highest. Bits 3, 4 and 6
// give "3 to 6", a single bit 4 gives "4".
std::string lowest_and_highest(std::uint32_t bits) {
  int lowest = 0;
  int highest = 0;
  for (int n = 31; n >= 0; --n) {
    if ((bits >> n) & 1u) lowest = n;
  }
  for (int n = 0; n < 32; ++n) {
    if ((bits >> n) & 1u) highest = n;
  }
  return lowest == highest ? std::to_string(lowest)
                           : std::to_string(lowest) + " to " + std::to_string(highest);
}

std::string slot_name(std::size_t slot) { return "Speciality" + std::to_string(slot + 1); }

}  // namespace

void check_specialities(const field_reader& row, std::optional<std::int32_t> skill,
                        const row_fault& fault) {
  const speciality_tables& t = tables();
  // The known specialities, in slot order.
  std::array<speciality, row_field::header_specialities> held{};
  // Only the first held_count entries of `held` count; the zeros behind them must not be taken for
  // specialities.
  std::size_t held_count = 0;
  const auto is_held = [&](speciality s) {
    return std::find(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(held_count), s) !=
           held.begin() + static_cast<std::ptrdiff_t>(held_count);
  };
  // Counts every field that is not empty, unknown and repeated keys too, so it can exceed
  // held_count.
  std::size_t filled = 0;
  std::optional<std::size_t> empty_before;
  for (std::size_t slot = 0; slot < row_field::header_specialities; ++slot) {
    const std::size_t f = row_field::first_speciality + slot;
    if (row.length(f) == 0) {
      // Only the first gap is kept: with slots 2 and 3 empty, Speciality4 is said to follow
      // Speciality2.
      if (!empty_before) empty_before = slot;
      continue;
    }
    ++filled;
    const auto where = [&] { return slot_name(slot) + " " + row.quoted_field(f); };
    if (empty_before) fault(where() + " follows the empty " + slot_name(*empty_before));
    const std::optional<speciality> s =
        row.whole(f) ? speciality_of_key(row.kept(f)) : std::nullopt;
    if (!s) {
      fault(where() + " is no speciality's key");
      continue;
    }
    if (is_held(*s)) {
      fault(where() + " is there twice");
      // A repeat is not held again, so the rules below judge it once.
      continue;
    }
    held[held_count++] = *s;
  }
  constexpr std::size_t first_field = row_field::first_speciality;
  if (row.length(first_field) == 0) {
    fault("Speciality1 is empty, where every team has a first speciality");
    return;
  }
  // When the first key is unknown, held[0] comes from a later slot and must not be taken for the
  // leader.
  if (held_count == 0 || held[0] != speciality_of_key(row.kept(first_field))) return;
  const speciality first = held[0];
  const int category = t.category_of[static_cast<std::size_t>(first)];
  const auto led_by = [&] { return in_quotes(number_to_spec(first)); };
  // Tested before the cast below, which would turn -1 into a huge index.
  if (category < 0) {
    fault("the first speciality " + led_by() + " leads no category's teams");
    return;
  }
  const auto c = static_cast<std::size_t>(category);
  const std::uint64_t further = t.further[static_cast<std::size_t>(first)];
  for (std::size_t i = 1; i < held_count; ++i) {
    if (((further >> held[i]) & 1u) == 0) {
      fault(in_quotes(number_to_spec(held[i])) + " is not among the specialities a team led by " +
            led_by() + " takes");
    }
  }
  const std::string_view code = categories[c].code;
  const auto counted = [&] {
    return std::to_string(filled) + (filled == 1 ? " speciality" : " specialities");
  };
  // Shifting 32 bits by 32 or more is undefined, hence the first test. The skill's own counts are
  // asked only when the category allows the number at some skill, so a row gets at most one fault
  // about its count.
  if (filled >= 32 || ((t.any_skill_counts[c] >> filled) & 1u) == 0) {
    fault(counted() + ", where " + std::string(code) + " teams have " +
          lowest_and_highest(t.any_skill_counts[c]));
  } else if (skill && ((t.counts[c][static_cast<std::size_t>(*skill)] >> filled) & 1u) == 0) {
    fault(counted() + ", where " + std::string(code) + " teams of skill " + std::to_string(*skill) +
          " have " + lowest_and_highest(t.counts[c][static_cast<std::size_t>(*skill)]));
  }
  // Each pair is looked up once, with the earlier slot as the table's row; the first speciality
  // takes part too.
  for (std::size_t i = 0; i < held_count; ++i) {
    for (std::size_t j = i + 1; j < held_count; ++j) {
      const auto a = static_cast<std::size_t>(held[i]);
      const auto b = static_cast<std::size_t>(held[j]);
      if (relation_table[a][b] == 0) {
        fault(in_quotes(number_to_spec(held[i])) + " and " + in_quotes(number_to_spec(held[j])) +
              " may not stand in one team");
      }
    }
  }
}

}  // namespace teamgen
