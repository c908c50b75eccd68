#include "generation/team_check.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string>

#include "generation/compatibility.h"
#include "generation/first_speciality.h"
#include "generation/selection.h"
#include "generation/team_attributes.h"
#include "model/category.h"
#include "model/records.h"
#include "model/speciality.h"
#include "output/team_file.h"

namespace teamgen {

bool id_register::insert(std::int32_t id) {
  const auto bits = static_cast<std::uint32_t>(id);
  const std::uint32_t index = bits / block_bits;
  if (last_block_ == nullptr || index != last_index_) {
    std::unique_ptr<block>& owner = blocks_[index];
    if (!owner) owner = std::make_unique<block>();
    last_index_ = index;
    last_block_ = owner.get();
  }
  const std::size_t bit = bits % block_bits;
  std::uint64_t& word = (*last_block_)[bit / 64];
  const std::uint64_t mask = std::uint64_t{1} << (bit % 64);
  if ((word & mask) != 0) return false;
  word |= mask;
  return true;
}

namespace {

// A row's fields, as the row writer writes them.
constexpr std::size_t row_fields = 40;
constexpr std::size_t id_field = 0;
constexpr std::size_t skill_field = 3;
constexpr std::size_t start_year_field = 4;
constexpr std::size_t end_year_field = 5;
constexpr std::size_t first_speciality_field = 6;  // Speciality1
constexpr std::size_t speciality_fields = 32;      // Speciality1..Speciality32, as the header
constexpr std::size_t under_header_x_field = 38;   // empty in a row
constexpr std::size_t last_field = 39;             // "x"

// What the check keeps of a field: its first bytes, enough for any number or
// key it may hold and for quoting it.
constexpr std::size_t kept_bytes = 64;
// How much of a field a fault quotes.
constexpr std::size_t quoted_bytes = 40;

// The values a weighted table can give, in its order.
std::vector<std::int32_t> values_of(weighted_table table) {
  std::vector<std::int32_t> values;
  for (const weighted_row& row : table) {
    if (std::find(values.begin(), values.end(), row.value) == values.end()) {
      values.push_back(row.value);
    }
  }
  return values;
}

std::string listed(const std::vector<std::int32_t>& values) {
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    text += i == 0 ? "" : (i + 1 == values.size() ? " or " : ", ");
    text += std::to_string(values[i]);
  }
  return text;
}

// What generation can give, taken from its own tables once.
struct generation_rules {
  std::vector<std::int32_t> skills = values_of(skill_table());
  std::vector<std::int32_t> start_years = values_of(start_year_table());
  std::vector<std::int32_t> end_years = values_of(end_year_table());
  // The category each first speciality leads (-1: none), by speciality number.
  std::array<int, last_speciality_number + 1> category_of{};
  // For each category and skill, the speciality counts a finished team can
  // have: bit n for n specialities.
  std::array<std::array<std::uint32_t, 16>, category_total> counts{};
  std::array<std::uint32_t, category_total> any_skill_counts{};
  // For each first speciality, bit s for each speciality s of its table.
  std::array<std::uint64_t, last_speciality_number + 1> further{};
  // The specialities by the first letter of their keys.
  std::array<std::vector<speciality>, 26> by_letter;

  generation_rules() {
    for (speciality s = first_speciality_number; s <= last_speciality_number; ++s) {
      const std::string_view key = number_to_spec(s);
      by_letter[static_cast<std::size_t>(key.front() - 'a')].push_back(s);
      for (std::int32_t row : values_of(selection_table(s))) {
        further[static_cast<std::size_t>(s)] |= std::uint64_t{1} << row;
      }
    }
    category_of.fill(-1);
    for (std::size_t c = 0; c < categories.size(); ++c) {
      for (speciality first : values_of(first_speciality_table(c))) {
        category_of[static_cast<std::size_t>(first)] = static_cast<int>(c);
      }
      for (std::int32_t skill : skills) {
        for (std::int32_t drawn : values_of(speciality_count_table(skill))) {
          const std::int32_t count = adjusted_speciality_count(c, drawn);
          counts[c][static_cast<std::size_t>(skill)] |= std::uint32_t{1} << count;
          any_skill_counts[c] |= std::uint32_t{1} << count;
        }
      }
    }
  }
};

const generation_rules& rules() {
  static const generation_rules built;
  return built;
}

bool is_one_of(std::int32_t value, const std::vector<std::int32_t>& values) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

// The speciality whose key is `key`, or nullopt.
std::optional<speciality> speciality_of_key(std::string_view key) {
  if (key.empty() || key.front() < 'a' || key.front() > 'z') return std::nullopt;
  for (speciality s : rules().by_letter[static_cast<std::size_t>(key.front() - 'a')]) {
    if (number_to_spec(s) == key) return s;
  }
  return std::nullopt;
}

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

// `text` between double quotes, built by appending: GCC 12 at -O3 misreads
// "\"" + a string as an overlapping copy.
std::string in_quotes(std::string_view text) {
  std::string quoted(1, '"');
  quoted += text;
  quoted += '"';
  return quoted;
}

enum class number_form { plain, not_plain, not_a_number };

// A number as the team file writes one: an optional minus, then digits
// without a leading zero (0 alone), within the signed 32-bit range.
number_form read_plain_number(std::string_view text, std::int32_t& value) {
  if (text.empty()) return number_form::not_a_number;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  std::int64_t wide = 0;
  const auto [stop, error] = std::from_chars(begin, end, wide);
  if (error != std::errc() || stop != end || text.front() == '+') {
    // Out of range, or something besides digits.
    const bool digits_only = !text.empty() &&
                             std::all_of(text.begin() + (text.front() == '-' ? 1 : 0), text.end(),
                                         [](char c) { return c >= '0' && c <= '9'; }) &&
                             text != "-";
    return digits_only && error == std::errc::result_out_of_range ? number_form::not_plain
                                                                  : number_form::not_a_number;
  }
  if (wide < std::numeric_limits<std::int32_t>::min() ||
      wide > std::numeric_limits<std::int32_t>::max()) {
    return number_form::not_plain;
  }
  const std::string_view digits = text.front() == '-' ? text.substr(1) : text;
  if ((digits.size() > 1 && digits.front() == '0') || text == "-0") return number_form::not_plain;
  value = static_cast<std::int32_t>(wide);
  return number_form::plain;
}

class checker {
 public:
  checker(std::string_view file_name, id_register& ids, const fault_sink& fault)
      : ids_(ids), fault_(fault) {
    const std::size_t slash = file_name.find_last_of("/\\");
    const std::string_view base =
        slash == std::string_view::npos ? file_name : file_name.substr(slash + 1);
    if (base.size() == 13 && base.starts_with("teams_") && base.ends_with(".csv")) {
      name_tag_ = base.substr(6, 3);
    }
    header_limit_ = header_line({'X', 'X', 'X'}).size() + 2;
  }

  // One block of the file.
  void take(const char* p, const char* end) {
    while (p < end) {
      // Most fields of a row are empty: a run of separators.
      if (*p == ';') {
        end_field();
        ++p;
        continue;
      }
      if (*p == '\n') {
        end_line(true);
        ++p;
        continue;
      }
      const char* q = p + 1;
      while (q < end && *q != ';' && *q != '\n') ++q;
      piece(p, q);
      p = q;
    }
  }

  check_totals finish() {
    if (line_has_bytes_ || field_ > 0) {
      end_line(false);
    } else if (line_ == 1) {
      report("the file is empty, where a team file begins with its header");
    }
    return totals_;
  }

 private:
  void piece(const char* p, const char* q) {
    if (p == q) return;
    const auto n = static_cast<std::size_t>(q - p);
    line_has_bytes_ = true;
    last_cr_ = q[-1] == '\r';
    if (line_ == 1) {
      if (header_.size() < header_limit_) {
        header_.append(p, std::min(n, header_limit_ - header_.size()));
      }
      header_length_ += n;
      return;
    }
    if (field_ < row_fields) {
      const std::size_t room = kept_bytes - kept_[field_].size();
      if (room > 0) kept_[field_].append(p, std::min(n, room));
      length_[field_] += n;
    }
  }

  void end_field() {
    last_cr_ = false;
    if (line_ == 1) {
      header_length_ += 1;
      if (header_.size() < header_limit_) header_.push_back(';');
      return;
    }
    ++field_;
  }

  void end_line(bool with_line_end) {
    // A CR just before the line feed belongs to the line end.
    if (with_line_end && last_cr_) {
      if (line_ == 1) {
        --header_length_;
        // Smaller than the kept part only when all of it is kept.
        if (header_.size() > header_length_)
          header_.resize(static_cast<std::size_t>(header_length_));
      } else if (field_ < row_fields) {
        --length_[field_];
        if (kept_[field_].size() > length_[field_]) {
          kept_[field_].resize(static_cast<std::size_t>(length_[field_]));
        }
      }
    }
    if (line_ == 1) {
      check_header();
    } else {
      ++totals_.rows;
      check_row(field_ + 1);
    }
    ++line_;
    field_ = 0;
    line_has_bytes_ = false;
    last_cr_ = false;
    for (std::size_t f = 0; f < row_fields; ++f) {
      kept_[f].clear();
      length_[f] = 0;
    }
  }

  void report(const std::string& what) {
    ++totals_.faults;
    fault_(line_, what);
  }

  // The field as a fault quotes it.
  std::string quote(std::size_t f) const {
    std::string text = std::string(1, '"') += std::string_view(kept_[f]).substr(0, quoted_bytes);
    if (length_[f] > quoted_bytes) text += "...";
    return text += '"';
  }

  bool whole(std::size_t f) const { return kept_[f].size() == length_[f]; }

  void check_header() {
    const std::string_view header = header_;
    bool good = header_length_ >= 3;
    if (good) {
      const std::array<char, 3> tag{header[0], header[1], header[2]};
      std::string expected = header_line(tag);
      expected.resize(expected.size() - 2);  // its CR LF
      good = header_length_ == expected.size() && header == expected;
      if (good) {
        std::array<char, 3> raised = tag;
        upper_case(raised.data(), raised.size());
        if (raised != tag) {
          report("the header's tag " + in_quotes(header.substr(0, 3)) +
                 " is not in upper case, as a team file's tag is");
        } else if (!name_tag_.empty() && name_tag_ != header.substr(0, 3)) {
          report("the header's tag " + in_quotes(header.substr(0, 3)) +
                 " differs from the file's name, which has " + in_quotes(name_tag_));
        }
      }
    }
    if (!good) {
      report(
          "the header is not a team file's header (\"XXX;Name;Pic Name;Skill;...;x\", XXX being "
          "the tag)");
    }
  }

  // The number in field `f`, or nullopt after reporting why there is none.
  std::optional<std::int32_t> number(std::size_t f, std::string_view what) {
    std::int32_t value = 0;
    const number_form form =
        whole(f) ? read_plain_number(kept_[f], value) : number_form::not_a_number;
    if (form == number_form::plain) return value;
    if (form == number_form::not_plain) {
      report(std::string(what) + " " + quote(f) +
             " is not a plain number (digits, no leading zero, within -2147483648 to "
             "2147483647)");
    } else {
      report(std::string(what) + " " + quote(f) + " is not a number");
    }
    return std::nullopt;
  }

  void check_row(std::size_t fields) {
    const generation_rules& r = rules();
    if (fields == 1 && length_[id_field] == 0) {
      report("an empty line, where a team's row has 40 fields");
      return;
    }
    if (const std::optional<std::int32_t> id = number(id_field, "ID")) {
      if (!ids_.insert(*id)) report("ID " + std::to_string(*id) + " repeats an earlier row's ID");
    }
    if (fields != row_fields) {
      report(std::to_string(fields) + (fields == 1 ? " field" : " fields") +
             ", where a team's row has 40");
      return;
    }
    const std::optional<std::int32_t> skill = number(skill_field, "skill");
    if (skill && !is_one_of(*skill, r.skills)) {
      report("skill " + std::to_string(*skill) + " is not one of " + listed(r.skills));
    }
    const std::optional<std::int32_t> start = number(start_year_field, "start year");
    if (start && !is_one_of(*start, r.start_years)) {
      report("start year " + std::to_string(*start) + " is not one of " + listed(r.start_years));
    }
    const std::optional<std::int32_t> end = number(end_year_field, "end year");
    if (end && !is_one_of(*end, r.end_years)) {
      report("end year " + std::to_string(*end) + " is not one of " + listed(r.end_years));
    }
    if (start && end && *end <= *start) {
      report("end year " + std::to_string(*end) + " is not after the start year " +
             std::to_string(*start));
    }
    check_specialities(skill);
    if (length_[under_header_x_field] != 0) {
      report("field 39 is " + quote(under_header_x_field) + ", where a row has it empty");
    }
    if (!(whole(last_field) && kept_[last_field] == "x")) {
      report("field 40 is " + quote(last_field) + ", where a row has \"x\"");
    }
  }

  std::string slot_name(std::size_t slot) const { return "Speciality" + std::to_string(slot + 1); }

  void check_specialities(const std::optional<std::int32_t>& skill) {
    const generation_rules& r = rules();
    // The known specialities, in slot order.
    std::vector<speciality>& held = held_;
    held.clear();
    std::size_t filled = 0;
    std::optional<std::size_t> empty_before;
    for (std::size_t slot = 0; slot < speciality_fields; ++slot) {
      const std::size_t f = first_speciality_field + slot;
      if (length_[f] == 0) {
        if (!empty_before) empty_before = slot;
        continue;
      }
      ++filled;
      const auto where = [&] { return slot_name(slot) + " " + quote(f); };
      if (empty_before) {
        report(where() + " follows the empty " + slot_name(*empty_before));
      }
      const std::optional<speciality> s = whole(f) ? speciality_of_key(kept_[f]) : std::nullopt;
      if (!s) {
        report(where() + " is no speciality's key");
        continue;
      }
      if (std::find(held.begin(), held.end(), *s) != held.end()) {
        report(where() + " is there twice");
        continue;
      }
      held.push_back(*s);
    }
    if (length_[first_speciality_field] == 0) {
      report("Speciality1 is empty, where every team has a first speciality");
      return;
    }
    if (held.empty() || held.front() != speciality_of_key(kept_[first_speciality_field])) return;
    const speciality first = held.front();
    const int category = r.category_of[static_cast<std::size_t>(first)];
    const std::string_view led_by_key = number_to_spec(first);
    const auto led_by = [&] { return in_quotes(led_by_key); };
    if (category < 0) {
      report("the first speciality " + led_by() + " leads no category's teams");
      return;
    }
    const auto c = static_cast<std::size_t>(category);
    const std::uint64_t further = r.further[static_cast<std::size_t>(first)];
    for (std::size_t i = 1; i < held.size(); ++i) {
      if (((further >> held[i]) & 1u) == 0) {
        report(in_quotes(number_to_spec(held[i])) +
               " is not among the specialities a team led by " + led_by() + " takes");
      }
    }
    const std::string_view code = categories[c].code;
    const auto counted = [&] {
      return std::to_string(filled) + (filled == 1 ? " speciality" : " specialities");
    };
    if (filled >= 32 || ((r.any_skill_counts[c] >> filled) & 1u) == 0) {
      report(counted() + ", where " + std::string(code) + " teams have " +
             lowest_and_highest(r.any_skill_counts[c]));
    } else if (skill && is_one_of(*skill, r.skills) &&
               ((r.counts[c][static_cast<std::size_t>(*skill)] >> filled) & 1u) == 0) {
      report(counted() + ", where " + std::string(code) + " teams of skill " +
             std::to_string(*skill) + " have " +
             lowest_and_highest(r.counts[c][static_cast<std::size_t>(*skill)]));
    }
    for (std::size_t i = 0; i < held.size(); ++i) {
      for (std::size_t j = i + 1; j < held.size(); ++j) {
        const auto a = static_cast<std::size_t>(held[i]);
        const auto b = static_cast<std::size_t>(held[j]);
        if (relation_table[a][b] == 0) {
          report(in_quotes(number_to_spec(held[i])) + " and " + in_quotes(number_to_spec(held[j])) +
                 " may not stand in one team");
        }
      }
    }
  }

  id_register& ids_;
  const fault_sink& fault_;
  std::string_view name_tag_;
  check_totals totals_;

  std::uint64_t line_ = 1;
  std::size_t field_ = 0;  // fields ended so far on this line
  bool line_has_bytes_ = false;
  bool last_cr_ = false;  // the last byte of the line so far is a CR

  std::string header_;  // the header's first bytes
  std::size_t header_limit_ = 0;
  std::uint64_t header_length_ = 0;

  std::vector<speciality> held_;  // the row's known specialities, in slot order
  std::array<std::string, row_fields> kept_;
  std::array<std::uint64_t, row_fields> length_{};
};

}  // namespace

check_totals find_team_file_faults(byte_source& file, std::string_view file_name, id_register& ids,
                                   const fault_sink& fault) {
  checker check(file_name, ids, fault);
  constexpr std::size_t block_size = 256 * 1024;
  const std::unique_ptr<char[]> block(new char[block_size]);
  for (;;) {
    const std::size_t got = file.read(block.get(), block_size);
    if (got == 0) break;
    check.take(block.get(), block.get() + got);
  }
  return check.finish();
}

}  // namespace teamgen
