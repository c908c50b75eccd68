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
#include "model/names_file.h"
#include "model/records.h"
#include "model/speciality.h"
#include "output/team_file.h"
#include "platform/failure.h"
#include "platform/unicode.h"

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

bool id_register::contains(std::int32_t id) const {
  const auto bits = static_cast<std::uint32_t>(id);
  const auto found = blocks_.find(bits / block_bits);
  if (found == blocks_.end()) return false;
  const std::size_t bit = bits % block_bits;
  return (((*found->second)[bit / 64] >> (bit % 64)) & 1u) != 0;
}

std::string id_of_an_earlier_row(std::int32_t id) {
  return "ID " + std::to_string(id) + " is also the ID of an earlier row";
}

std::string shown_bytes(std::string_view bytes) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(bytes.size());
  const auto escaped = [&](unsigned char byte) {
    shown += "\\x";
    shown += hex[byte >> 4];
    shown += hex[byte & 0xFu];
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == '\\') {
      shown += "\\\\";
    } else if (byte == 0) {
      shown += "\\0";
    } else if (byte == '\t') {
      shown += "\\t";
    } else if (byte == '\r') {
      shown += "\\r";
    } else if (byte == '\n') {
      shown += "\\n";
    } else if (byte < 0x20 || byte == 0x7F) {
      escaped(byte);
    } else if (byte < 0x80) {
      shown += static_cast<char>(byte);
    } else if (const std::size_t length = platform::utf8_character_length(bytes.substr(i));
               length == 0) {
      // No character of UTF-8: a C1 control of a single-byte code page, or a byte shown as it is.
      if (byte <= 0x9F) {
        escaped(byte);
      } else {
        shown += static_cast<char>(byte);
      }
    } else if (byte == 0xC2 && static_cast<unsigned char>(bytes[i + 1]) <= 0x9F) {
      // U+0080 to U+009F: both bytes.
      escaped(byte);
      escaped(static_cast<unsigned char>(bytes[++i]));
    } else {
      shown.append(bytes.substr(i, length));
      i += length - 1;
    }
  }
  return shown;
}

namespace {

// A row's fields, as the row writer writes them.
constexpr std::size_t row_fields = row_field::count;
constexpr std::size_t header_fields = row_fields - 1;
constexpr std::size_t id_field = row_field::id;
constexpr std::size_t name_field = row_field::name;
constexpr std::size_t skill_field = row_field::skill;
constexpr std::size_t start_year_field = row_field::start_year;
constexpr std::size_t end_year_field = row_field::end_year;
constexpr std::size_t first_speciality_field = row_field::first_speciality;  // Speciality1
constexpr std::size_t speciality_fields = row_field::header_specialities;    // as the header
constexpr std::size_t under_header_x_field = row_field::under_header_x;      // empty in a row
constexpr std::size_t last_field = row_field::last_x;                        // "x"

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

// The fields of a header line, or of any line kept whole.
std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t at = 0;;) {
    const std::size_t semicolon = line.find(';', at);
    fields.push_back(line.substr(at, semicolon - at));
    if (semicolon == std::string_view::npos) break;
    at = semicolon + 1;
  }
  return fields;
}

// The header as the program writes it, "XXX" for the tag, without its CR LF.
const std::string& bare_header() {
  static const std::string header = [] {
    std::string line = header_line({'X', 'X', 'X'});
    line.resize(line.size() - 2);
    return line;
  }();
  return header;
}

bool in_double_quotes(std::string_view field) {
  return field.size() >= 2 && field.front() == '"' && field.back() == '"';
}

// How a file's first bytes tell its text apart.
enum class file_start { plain, utf8_mark, utf16 };

// Enough of the start to tell UTF-16 by its NULs.
constexpr std::size_t start_bytes = 64;

file_start start_of(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return file_start::utf8_mark;
  if (is_utf16_text(bytes)) return file_start::utf16;
  // ASCII in UTF-16: a NUL in every other byte, the others not.
  const std::size_t even = std::min(bytes.size(), start_bytes) & ~std::size_t{1};
  if (even == 0) return file_start::plain;
  for (std::size_t high = 0; high < 2; ++high) {
    bool nuls = true;
    for (std::size_t i = 0; i < even && nuls; ++i) {
      nuls = (bytes[i] == '\0') == (i % 2 == high);
    }
    if (nuls) return file_start::utf16;
  }
  return file_start::plain;
}

class checker {
 public:
  checker(std::string_view file_name, const id_judge& judge, const fault_sink& fault,
          const line_start* start)
      : judge_(judge), fault_(fault) {
    const std::size_t slash = file_name.find_last_of("/\\");
    const std::string_view base =
        slash == std::string_view::npos ? file_name : file_name.substr(slash + 1);
    name_tag_ = tag_in_team_file_name(base);
    // Room for the header with every field in quotes, and a little more.
    header_limit_ = 2 * header_line({'X', 'X', 'X'}).size() + 2;
    if (start != nullptr) {
      line_ = start->line;
      quoted_ = start->quoted;
      offset_ = start->offset;
      line_offset_ = start->offset;
    }
  }

  // The file's first bytes, before any block is taken: true when the check
  // goes on with them.
  bool begin(std::string_view first, std::size_t& skip) {
    skip = 0;
    switch (start_of(first)) {
      case file_start::utf8_mark:
        report("the file begins with a byte-order mark: save it as UTF-8 without one");
        skip = 3;
        offset_ = line_offset_ = 3;
        return true;
      case file_start::utf16:
        report("the file is UTF-16 text: save it as UTF-8 or ANSI");
        return false;
      case file_start::plain:
        break;
    }
    return true;
  }

  // One block of the file.
  void take(const char* p, const char* end) {
    const char* const block = p;
    while (p < end) {
      // Most fields of a row are empty: a run of separators.
      if (*p == ';') {
        end_field();
        ++p;
        continue;
      }
      if (*p == '\n') {
        ++p;
        end_line(true);
        line_offset_ = offset_ + static_cast<std::uint64_t>(p - block);
        continue;
      }
      const char* q = p + 1;
      while (q < end && *q != ';' && *q != '\n') ++q;
      piece(p, q);
      p = q;
    }
    offset_ += static_cast<std::uint64_t>(end - block);
  }

  // What was found, the file read no further.
  check_totals totals() const { return totals_; }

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
    if (quoted_) before_last_ = n >= 2 ? q[-2] : last_;
    last_ = q[-1];
    if (line_ == 1) [[unlikely]] {
      if (header_.size() < header_limit_) {
        header_.append(p, std::min(n, header_limit_ - header_.size()));
      }
      header_length_ += n;
    }
    if (field_ < row_fields) {
      const std::size_t room = kept_bytes - kept_[field_].size();
      if (room > 0) kept_[field_].append(p, std::min(n, room));
      length_[field_] += n;
    }
  }

  void end_field() {
    if (line_ == 1) [[unlikely]] {
      header_length_ += 1;
      if (header_.size() < header_limit_) header_.push_back(';');
    }
    if (quoted_) [[unlikely]]
      field_done(last_);
    ++field_;
    last_ = before_last_ = '\0';
  }

  // The field ends, in a file whose fields are in quotes; `last` is its
  // last byte, if it has any.
  void field_done(char last) {
    if (field_ >= row_fields) return;
    std::string& kept = kept_[field_];
    std::uint64_t& length = length_[field_];
    if (length >= 2 && kept.front() == '"' && last == '"') {
      kept.erase(0, 1);
      length -= 2;
      if (kept.size() > length) kept.resize(static_cast<std::size_t>(length));
    }
  }

  void end_line(bool with_line_end) {
    // A CR just before the line feed belongs to the line end.
    char last = last_;
    if (with_line_end && last_ == '\r') {
      last = before_last_;
      if (line_ == 1) [[unlikely]] {
        --header_length_;
        // Smaller than the kept part only when all of it is kept.
        if (header_.size() > header_length_)
          header_.resize(static_cast<std::size_t>(header_length_));
      }
      if (field_ < row_fields) {
        --length_[field_];
        if (kept_[field_].size() > length_[field_]) {
          kept_[field_].resize(static_cast<std::size_t>(length_[field_]));
        }
      }
    }
    if (line_ == 1) [[unlikely]] {
      check_header();
    } else {
      if (quoted_) [[unlikely]]
        field_done(last);
      check_row(field_ + 1);
    }
    ++line_;
    field_ = 0;
    line_has_bytes_ = false;
    last_ = before_last_ = '\0';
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
    std::string text(1, '"');
    text += shown_bytes(std::string_view(kept_[f]).substr(0, quoted_bytes));
    if (length_[f] > quoted_bytes) text += "...";
    return text += '"';
  }

  bool whole(std::size_t f) const { return kept_[f].size() == length_[f]; }

  // The header line, with the quotes taken off its fields when it has them
  // all in quotes; empty when not kept whole.
  std::string unquoted_header() {
    if (header_.size() != header_length_) return {};
    const std::vector<std::string_view> fields = split_fields(header_);
    if (!std::all_of(fields.begin(), fields.end(), in_double_quotes)) return header_;
    report("the fields are in double quotes, as a spreadsheet saves them: save without quotes");
    quoted_ = true;
    std::string plain;
    for (std::size_t f = 0; f < fields.size(); ++f) {
      if (f > 0) plain += ';';
      plain += fields[f].substr(1, fields[f].size() - 2);
    }
    return plain;
  }

  void check_header() {
    const std::string header = unquoted_header();
    const std::size_t semicolon = header.find(';');
    const std::string_view tag = std::string_view(header).substr(0, semicolon);
    const bool rest_good =
        semicolon != std::string::npos &&
        std::string_view(header).substr(semicolon) == std::string_view(bare_header()).substr(3);
    const auto tag_fault = [&](std::string_view what) {
      report("the header's tag " + in_quotes(shown_bytes(tag)) + std::string(what));
    };
    if (rest_good && platform::holds_blank(tag)) {
      tag_fault(" holds a blank");
    } else if (rest_good && tag.size() == 3) {
      std::array<char, 3> raised{tag[0], tag[1], tag[2]};
      upper_case(raised.data(), raised.size());
      if (std::string_view(raised.data(), raised.size()) != tag) {
        tag_fault(" is not in upper case, as a team file's tag is");
      } else if (!name_tag_.empty() && name_tag_ != tag) {
        tag_fault(" differs from the file's name, which has " + in_quotes(shown_bytes(name_tag_)));
      }
    } else if (field_ + 1 == row_fields && id_is_a_number()) {
      report("the header is missing: this line is a team's row");
      check_row(row_fields);
    } else {
      report(
          "the header is not a team file's header (\"XXX;Name;Pic Name;Skill;...;x\", XXX being "
          "the tag)");
    }
  }

  bool id_is_a_number() const {
    std::int32_t value = 0;
    return whole(id_field) &&
           read_plain_number(kept_[id_field], value) != number_form::not_a_number;
  }

  bool is_header() const {
    static const std::vector<std::string_view> words = split_fields(bare_header());
    for (std::size_t f = 1; f < header_fields; ++f) {
      if (!whole(f) || kept_[f] != words[f]) return false;
    }
    return true;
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
      ++totals_.rows;
      report("an empty line, where a team's row has " + std::to_string(row_fields) + " fields");
      return;
    }
    if (fields == header_fields && is_header()) {
      report("a second header (two files joined?)");
      return;
    }
    ++totals_.rows;
    if (const std::optional<std::int32_t> id = number(id_field, "ID")) {
      const std::string repeated = judge_(*id, line_start{line_, line_offset_, quoted_});
      if (!repeated.empty()) report(repeated);
    }
    if (fields != row_fields) {
      report(std::to_string(fields) + (fields == 1 ? " field" : " fields") +
             ", where a team's row has " + std::to_string(row_fields));
      return;
    }
    if (length_[name_field] == 0) report("the name is empty");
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
      report("field " + std::to_string(under_header_x_field + 1) + " is " +
             quote(under_header_x_field) + ", where a row has it empty");
    }
    if (!(whole(last_field) && kept_[last_field] == "x")) {
      report("field " + std::to_string(last_field + 1) + " is " + quote(last_field) +
             ", where a row has \"x\"");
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

  const id_judge& judge_;
  const fault_sink& fault_;
  std::string_view name_tag_;
  check_totals totals_;

  std::uint64_t line_ = 1;
  std::size_t field_ = 0;  // fields ended so far on this line
  bool line_has_bytes_ = false;
  // The last two bytes of the field so far ('\0' for none): a CR before the
  // line feed belongs to the line end, and a quote at the end closes it.
  char last_ = '\0';
  char before_last_ = '\0';
  bool quoted_ = false;            // the fields are in double quotes, as the header's were
  std::uint64_t offset_ = 0;       // of the next block's first byte
  std::uint64_t line_offset_ = 0;  // where this line begins

  std::string header_;  // the header's first bytes
  std::size_t header_limit_ = 0;
  std::uint64_t header_length_ = 0;

  std::vector<speciality> held_;  // the row's known specialities, in slot order
  std::array<std::string, row_fields> kept_;
  std::array<std::uint64_t, row_fields> length_{};
};

}  // namespace

check_totals check_team_file(byte_source& file, std::string_view file_name, const id_judge& judge,
                             const fault_sink& fault, const line_start* start) {
  checker check(file_name, judge, fault, start);
  constexpr std::size_t block_size = 256 * 1024;
  const std::unique_ptr<char[]> block(new char[block_size]);
  std::size_t got = 0;
  if (start == nullptr) {
    // Enough of the start to tell its text, however few bytes a read gives.
    for (std::size_t more = 1; got < start_bytes && more > 0; got += more) {
      more = file.read(block.get() + got, block_size - got);
    }
    std::size_t skip = 0;
    if (!check.begin(std::string_view(block.get(), got), skip)) return check.totals();
    check.take(block.get() + skip, block.get() + got);
  }
  for (;;) {
    got = file.read(block.get(), block_size);
    if (got == 0) break;
    check.take(block.get(), block.get() + got);
  }
  return check.finish();
}

check_totals find_team_file_faults(byte_source& file, std::string_view file_name, id_register& ids,
                                   const fault_sink& fault) {
  const id_judge judge = [&](std::int32_t id, const line_start&) {
    return ids.insert(id) ? std::string() : id_of_an_earlier_row(id);
  };
  return check_team_file(file, file_name, judge, fault);
}

namespace {

// Where the first row with a repeated ID stands: the file's index and the
// line; 16 bytes for each repeated ID.
struct id_place {
  std::int32_t id = 0;
  std::uint32_t file = 0;
  std::uint64_t line = 0;  // 0: not told, after a file that cannot be read again
  bool operator<(const id_place& other) const { return id < other.id; }
};

// Ends a reading of a file once it has found all it looks for.
struct all_found {};

// The check of several files (check_team_files).
class files_check {
 public:
  files_check(const std::vector<std::string>& names, const team_file_opener& open,
              const file_fault_sink& fault, const unreadable_sink& unreadable)
      : names_(names), open_(open), fault_(fault), unreadable_(unreadable), read_(names.size()) {}

  files_check_totals run() {
    for (std::size_t k = 0; k < names_.size(); ++k) check_file(k);
    return totals_;
  }

 private:
  enum class reading { not_read, once, again };

  void cannot_read(std::size_t k, const failure& stop) {
    ++totals_.files_unreadable;
    unreadable_(k, stop.what());
  }

  // A fault handed on, counted.
  void hand_on(std::size_t k, std::uint64_t line, std::string_view what) {
    ++totals_.faults;
    fault_(k, line, what);
  }

  void check_file(std::size_t k) {
    opened_team_file opened;
    try {
      opened = open_(k);
    } catch (const failure& stop) {
      cannot_read(k, stop);
      return;
    }
    // The faults of the last line that had any, held until the line is past,
    // so that a repeated ID found on it can take them back.
    std::vector<std::string> held;
    std::uint64_t held_line = 0;
    const auto put_out_held = [&] {
      for (const std::string& what : held) hand_on(k, held_line, what);
      held.clear();
    };
    std::optional<line_start> first_repeat;
    // IDs of a file read once are kept apart only where a later file may
    // repeat them, so that its row is not taken for the first.
    const bool keep_once = opened.read_once && k + 1 < names_.size();
    const id_judge judge = [&](std::int32_t id, const line_start& row) -> std::string {
      if (keep_once) once_ids_.insert(id);
      if (ids_.insert(id)) return {};
      if (opened.read_once) return id_of_an_earlier_row(id);
      if (!repeated_.contains(id)) {
        repeated_.insert(id);
        ++repeated_count_;
      }
      if (!first_repeat) {
        // From this row on the file is checked again, once the first rows of
        // its repeated IDs are found.
        first_repeat = row;
        if (held_line == row.line) held.clear();
        put_out_held();
      }
      return {};
    };
    const fault_sink fault = [&](std::uint64_t line, std::string_view what) {
      if (first_repeat) return;
      if (line != held_line) put_out_held();
      held_line = line;
      held.emplace_back(what);
    };
    check_totals found;
    try {
      found = check_team_file(*opened.source, names_[k], judge, fault);
    } catch (const failure& stop) {
      if (!first_repeat) put_out_held();
      cannot_read(k, stop);
      return;
    }
    put_out_held();
    opened.source.reset();
    read_[k] = opened.read_once ? reading::once : reading::again;
    ++totals_.files_read;
    totals_.rows += found.rows;
    if (first_repeat) {
      find_first_rows(k);
      check_again(k, *first_repeat);
    }
  }

  // Reads the files up to `last` again for the first row of each repeated ID
  // whose place is not known yet.
  void find_first_rows(std::size_t last) {
    bool after_once = false;    // a file read once came before
    bool after_unread = false;  // a file could not be read again
    const fault_sink ignored = [](std::uint64_t, std::string_view) {};
    // Sorted by ID for check_again, however the search ends.
    struct sorted_at_end {
      std::vector<id_place>& places;
      ~sorted_at_end() { std::sort(places.begin(), places.end()); }
    } sorted{places_};
    for (std::size_t j = 0; j <= last && places_.size() < repeated_count_; ++j) {
      if (read_[j] == reading::not_read) continue;
      if (read_[j] == reading::once) {
        after_once = true;
        continue;
      }
      const id_judge judge = [&](std::int32_t id, const line_start& row) -> std::string {
        if (!repeated_.contains(id) || !placed_.insert(id)) return {};
        // A row whose ID a file read once may have had before it is not
        // named as the first: only that it was not.
        const bool known = !after_unread && !(after_once && once_ids_.contains(id));
        places_.push_back({id, static_cast<std::uint32_t>(j), known ? row.line : 0});
        if (places_.size() == repeated_count_) throw all_found{};
        return {};
      };
      try {
        opened_team_file again = open_(j);
        check_team_file(*again.source, names_[j], judge, ignored);
      } catch (const all_found&) {
        return;
      } catch (const failure&) {
        after_unread = true;
      }
    }
  }

  // Checks file `k` again from the row of its first repeated ID on, now that
  // the first row of each repeated ID is known.
  void check_again(std::size_t k, const line_start& from) {
    const id_judge judge = [&](std::int32_t id, const line_start& row) -> std::string {
      if (!repeated_.contains(id)) return {};
      const auto found = std::lower_bound(places_.begin(), places_.end(), id_place{id});
      if (found == places_.end() || found->id != id || found->line == 0) {
        return id_of_an_earlier_row(id);
      }
      const id_place& first = *found;
      if (first.file == k && first.line == row.line) return {};
      return "ID " + std::to_string(id) + " is also the ID of " + names_[first.file] + ":" +
             std::to_string(first.line);
    };
    const fault_sink fault = [&](std::uint64_t line, std::string_view what) {
      hand_on(k, line, what);
    };
    try {
      opened_team_file again = open_(k);
      // The header is read again with the first line; a later line is
      // reached by its place.
      if (from.line == 1) {
        check_team_file(*again.source, names_[k], judge, fault);
      } else {
        again.source->seek(from.offset);
        check_team_file(*again.source, names_[k], judge, fault, &from);
      }
    } catch (const failure& stop) {
      cannot_read(k, stop);
    }
  }

  const std::vector<std::string>& names_;
  const team_file_opener& open_;
  const file_fault_sink& fault_;
  const unreadable_sink& unreadable_;
  files_check_totals totals_;
  std::vector<reading> read_;

  id_register ids_;
  // Only where IDs repeat: which IDs do, and where each was first.
  id_register repeated_;
  std::size_t repeated_count_ = 0;
  id_register placed_;
  std::vector<id_place> places_;  // sorted by ID after each search
  // The IDs of a file read once that later files may repeat.
  id_register once_ids_;
};

}  // namespace

files_check_totals check_team_files(const std::vector<std::string>& names,
                                    const team_file_opener& open, const file_fault_sink& fault,
                                    const unreadable_sink& unreadable) {
  return files_check(names, open, fault, unreadable).run();
}

}  // namespace teamgen
