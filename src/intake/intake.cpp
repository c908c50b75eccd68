/*
 * Turns what a person typed, passed as an option or sent from a page into checked values, or into
 * a refusal that says why not. Text goes through the check functions, which differ by front end
 * where the wording or form does, and comes back as a verdict whose value is to be read only once
 * good() holds. The names file is opened, told by its first bytes and then counted through one
 * wrapped source. The planning functions at the end build on the accepting ones, and their order
 * decides which of several faults is told. Nothing is kept between calls.
 */
#include "intake/intake.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#include "model/names_file.h"
#include "output/held_team_file.h"
#include "output/team_file.h"
#include "platform/failure.h"
#include "platform/platform.h"

namespace teamgen {

namespace {

// Empty pieces are kept: "A,,B" gives "A", "" and "B", and an empty list gives one empty piece, so
// a stray comma reaches the check of an item instead of vanishing. The pieces are views into the
// text of `list` and must not outlive it.
std::vector<std::string_view> split(std::string_view list, char separator) {
  std::vector<std::string_view> pieces;
  for (;;) {
    const std::size_t at = list.find(separator);
    // When no separator is left, `at` is npos and substr takes the whole rest, so the last piece
    // needs no case of its own.
    pieces.push_back(list.substr(0, at));
    if (at == std::string_view::npos) return pieces;
    list.remove_prefix(at + 1);
  }
}

// A refusal as one line: `lead`, the value refused in double quotes, ": "
// and the reason.
std::string refusal_line(std::string lead, std::string_view value, std::string_view reason) {
  lead += in_quotes(value);
  lead += ": ";
  lead += reason;
  return lead;
}

// T cannot be deduced from the refusal, so callers name it. This also carries a refusal over from
// a verdict of one type to a verdict of another.
template <typename T>
verdict<T> refused(const refusal& why) {
  return {.value = std::nullopt, .why = why};
}

// An open names file whose first bytes were read ahead, to tell what kind of
// text it holds, and are handed out again before the rest.
class read_ahead_file final : public byte_source {
 public:
  // One read may give fewer bytes than asked, so the loop goes on until `ahead` bytes are held or
  // a read gives 0, the file's end. With 10 bytes wanted, for example, the first read asks for 8
  // and, if it gets them, the next for 2.
  read_ahead_file(std::unique_ptr<byte_source> file, std::size_t ahead) : file_(std::move(file)) {
    char bytes[8];
    while (start_.size() < ahead) {
      const std::size_t got = file_->read(bytes, std::min(sizeof bytes, ahead - start_.size()));
      if (got == 0) break;
      start_.append(bytes, got);
    }
  }
  // The file's first bytes: as many as were asked for, or the whole file.
  std::string_view start() const { return start_; }

  // Hands out the kept bytes first and the file's own after them. A read does not span the two:
  // with 4 kept bytes left and 100 asked for, it returns 4, and the next call goes to the file.
  // Callers must therefore take a short count as no sign of the end.
  std::size_t read(char* buffer, std::size_t size) override {
    if (given_ < start_.size()) {
      const std::size_t n = std::min(size, start_.size() - given_);
      std::memcpy(buffer, start_.data() + given_, n);
      given_ += n;
      return n;
    }
    return file_->read(buffer, size);
  }

  std::optional<file_identity> identity() override { return file_->identity(); }
  std::optional<file_identity> whole_identity() override { return file_->whole_identity(); }

  // Past the bytes read ahead: the file itself reads on from `offset`.
  void seek(std::uint64_t offset) override {
    file_->seek(offset);
    // Marks the kept bytes as given out, even for offset 0; otherwise the next read would put the
    // file's first bytes before those at `offset`.
    given_ = start_.size();
  }

 private:
  std::unique_ptr<byte_source> file_;
  std::string start_;
  std::size_t given_ = 0;
};

// The names file named by `answer`, or nullptr when there is none; `name`
// becomes the name it was found under (see names_to_try).
std::unique_ptr<byte_source> open_answered_file(names_folder& names, std::string_view answer,
                                                std::string& name) {
  // An answer too long to be a file name is turned away before names are made from it, and ends as
  // the same nullptr as a file not found.
  if (answer.size() > longest_file_name) return nullptr;
  // The first name that opens wins, so the order of names_to_try is the order of preference.
  // `name` is left as it was when none opens.
  for (std::string& tried : names_to_try(answer, platform::backslash_separates_folders)) {
    if (std::unique_ptr<byte_source> file = names.open(tried)) {
      name = std::move(tried);
      return file;
    }
  }
  return nullptr;
}

}  // namespace

std::string refusal_words(const refusal& r, front_end who) {
  switch (who) {
    case front_end::console:
      return console_message(r);
    case front_end::command_line:
      return command_line_reason(r);
    case front_end::page:
      return page_message(r);
  }
  // Reached only with a value that is none of the enumerators, as each case above returns.
  return {};
}

std::string option_refusal(std::string_view option, std::string_view value,
                           std::string_view reason) {
  // With option "--teams" and value "x", the line reads: teamgen: --teams: "x": and then the
  // reason.
  return refusal_line("teamgen: " + std::string(option) + ": ", value, reason);
}

std::string option_count_refusal(std::string_view item, std::string_view file,
                                 std::string_view reason) {
  return refusal_line("teamgen: --teams: " + in_quotes(item) + " with ", file, reason);
}

verdict<std::array<char, 3>> accept_tag(std::string_view answer, front_end who) {
  switch (who) {
    case front_end::console:
      return check_tag(answer);
    case front_end::page:
      return check_tag_field(answer);
    case front_end::command_line:
      // Leaves the switch for the return below it, so that the function also returns a verdict for
      // a value outside the enumerators.
      break;
  }
  return check_tag_value(answer);
}

// Stops at the first refused piece, so one refusal is told however many pieces are wrong. An empty
// list is one empty piece and is judged as a tag.
tags_intake accept_tags_list(std::string_view list) {
  tags_intake intake;
  for (std::string_view piece : split(list, ',')) {
    const verdict<std::array<char, 3>> tag = accept_tag(piece, front_end::command_line);
    std::optional<refusal> why;
    if (!tag.good()) {
      why = tag.why;
    } else {
      // Compared with the tags accepted so far: in "ABC,DEF,ABC" it is the third piece that is
      // refused, not the first.
      why = check_tag_is_new(*tag.value, intake.tags);
    }
    if (why) {
      // A refused list yields no tags, so that a caller cannot go on with the part before the
      // fault.
      intake.tags.clear();
      intake.why = why;
      intake.refused_tag = std::string(piece);
      return intake;
    }
    intake.tags.push_back(*tag.value);
  }
  return intake;
}

tags_intake accept_team_files(const std::vector<std::array<char, 3>>& tags,
                              team_file_system& files) {
  tags_intake intake;
  // `same` holds two indexes into `tags`. The tag at the first becomes the refused one, and the
  // tag at the second goes into the refusal, so the message can name both.
  if (const std::optional<std::array<std::size_t, 2>> same = tags_of_one_team_file(tags, files)) {
    const std::array<char, 3>& tag = tags[(*same)[0]];
    intake.why = refusal{.kind = refusal_kind::same_team_file, .tag = tags[(*same)[1]]};
    intake.refused_tag = std::string(tag.data(), tag.size());
    return intake;
  }
  intake.tags = tags;
  return intake;
}

verdict<accepted_names_file> accept_names_file(names_folder& names, std::string_view answer,
                                               std::span<const std::array<char, 3>> team_file_tags,
                                               front_end who) {
  accepted_names_file accepted;
  std::unique_ptr<byte_source> opened = open_answered_file(names, answer, accepted.name);
  if (!opened) return refused<accepted_names_file>({.kind = refusal_kind::no_names_file});
  // The start is judged before the count, yet count_names must see the file from its first byte;
  // the wrapper gives back what was read ahead, with no need to seek, which a pipe could not do.
  read_ahead_file file(std::move(opened), names_file_start_size);
  if (const std::optional<refusal> why = check_names_file_start(file.start())) {
    return refused<accepted_names_file>(*why);
  }
  accepted.identity = file.whole_identity();
  // Compares the file's identity with that of each tag's team file, so a names file reached by
  // another name is still told apart from the output. This comes before the count, so that a file
  // refused here is not read through first.
  for (const std::array<char, 3>& tag : team_file_tags) {
    if (const std::optional<refusal> why = check_names_file_is_not_team_file(
            accepted.identity, names.identity_of(team_file_name(tag)), tag)) {
      return refused<accepted_names_file>(*why);
    }
  }
  accepted.source.file_name = accepted.name;
  const counted_names counted = count_names(file, accepted.source);
  if (const std::optional<refusal> why = check_names_file_names(counted.fault)) {
    return refused<accepted_names_file>(*why);
  }
  // Only the page is refused here for the number of names found; the other front ends get the
  // counts as they are.
  if (who == front_end::page) {
    if (const std::optional<refusal> why = check_names_found(counted.available)) {
      return refused<accepted_names_file>(*why);
    }
  }
  accepted.available = counted.available;
  accepted.notes = counted.notes;
  accepted.more_notes = counted.more_notes;
  return {.value = std::move(accepted), .why = {}};
}

// Command-line lines carry the program's name and the file's, console lines do not. Notes beyond
// those kept are told as one last line with their number.
std::vector<std::string> note_lines(const accepted_names_file& file, front_end who) {
  std::vector<std::string> lines;
  const bool command_line = who == front_end::command_line;
  for (const names_file_note& note : file.notes) {
    lines.push_back(command_line ? "teamgen: note: " + command_line_note(file.name, note)
                                 : console_note(note));
  }
  if (file.more_notes > 0) {
    lines.push_back(command_line
                        ? "teamgen: note: " + command_line_more_notes(file.name, file.more_notes)
                        : console_more_notes(file.more_notes));
  }
  return lines;
}

// The form of the number is judged first, as there is no count to hold against `available` until
// it passes.
verdict<std::int32_t> accept_count_field(std::string_view field, std::int64_t available) {
  const verdict<std::int32_t> count = check_number_field(field);
  if (!count.good()) return count;
  if (const std::optional<refusal> why = check_count(*count.value, available)) {
    return refused<std::int32_t>(*why);
  }
  return count;
}

std::optional<team_counts> counts_of_fields(std::span<const std::string> fields) {
  team_counts counts{};
  // The fields are matched to categories by position, so a wrong number of them cannot be read at
  // all. One bad field likewise gives no counts, without telling which field it was.
  if (fields.size() != counts.size()) return std::nullopt;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const verdict<std::int32_t> count = check_number_field(fields[i]);
    if (!count.good()) return std::nullopt;
    counts[i] = *count.value;
  }
  return counts;
}

counts_intake accept_counts_list(std::string_view list) {
  counts_intake intake;
  // An empty list, as an unset shell variable gives, would make a team file
  // without teams in place of the old one.
  if (list.empty()) {
    intake.why = refusal{.kind = refusal_kind::no_category_named};
    return intake;
  }
  std::array<bool, category_total> given{};
  for (std::string_view item : split(list, ',')) {
    // `given` marks the categories of the items before this one, which lets the check tell a
    // category named twice; it is set only after the item passes.
    const verdict<teams_item> read = check_teams_item(item, given);
    if (!read.good()) {
      intake.counts = {};
      intake.why = read.why;
      intake.refused_item = std::string(item);
      return intake;
    }
    const std::size_t c = read.value->category;
    given[c] = true;
    intake.counts[c] = read.value->count;
    intake.items[c] = std::string(item);
  }
  return intake;
}

std::optional<count_refusal> accept_counts(const team_counts& counts,
                                           const available_names& available) {
  // Reports the first category, in table order, that asks for too many, with its index so the
  // caller can find the item it came from.
  for (std::size_t c = 0; c < counts.size(); ++c) {
    if (const std::optional<refusal> why = check_count(counts[c], available[c])) {
      return count_refusal{.category = c, .why = *why};
    }
  }
  return std::nullopt;
}

std::string counts_list_text(const team_counts& counts) {
  std::string list;
  for (std::size_t c = 0; c < counts.size(); ++c) {
    // Categories without teams are left out: with codes A, B and C and counts 5, 0 and 2, the text
    // is "A=5,C=2".
    if (counts[c] <= 0) continue;
    if (!list.empty()) list += ',';
    list += categories[c].code;
    list += '=';
    list += std::to_string(counts[c]);
  }
  // All-zero counts would give an empty list, which accept_counts_list refuses, so the first
  // category is written with 0. The inner += returns `list`, so both parts are appended to it.
  if (list.empty()) (list += categories[0].code) += "=0";
  return list;
}

std::string link_refusal(std::string_view name, std::string_view value, const refusal& why) {
  std::string reason;
  if (why.kind == refusal_kind::not_a_teams_item) {
    reason = "This is not a category's code, \"=\" and a number, as in " +
             std::string(categories[0].code) + "=5; the codes are ";
    for (std::size_t c = 0; c < categories.size(); ++c) {
      // The last code is joined by " and " and those between by commas, as in "A, B and C".
      if (c > 0) reason += c + 1 == categories.size() ? " and " : ", ";
      reason += categories[c].code;
    }
  } else {
    reason = command_line_reason(why);
  }
  // Ends the reason with a full stop unless it already has an end mark or is empty; back() may not
  // be called on an empty string.
  if (!reason.empty() && std::string_view(".?!").find(reason.back()) == std::string_view::npos)
    reason += '.';
  return refusal_line("In the link, " + std::string(name) + " ", value, reason);
}

std::string link_given_twice(std::string_view name) {
  return "In the link, " + std::string(name) + " is given more than once.";
}

std::string picked_file_refusal(std::string_view name, std::string_view browser_error) {
  const std::string file(name);
  // An empty error name is told in the same way as a file that changed.
  if (browser_error.empty() || browser_error == "NotReadableError") {
    return file + " changed after it was picked: pick it again";
  }
  if (browser_error == "NotFoundError")
    return file + " is no longer where it was picked: pick it again";
  return "The browser could not read " + file + ": pick it again";
}

std::string empty_names_file_message() {
  return "This file is empty: a names file holds a line for each name. " + names_line_form();
}

verdict<std::int32_t> accept_first_id(std::string_view text, number_form form,
                                      const team_counts* counts, std::size_t tags) {
  const verdict<std::int32_t> number =
      form == number_form::field ? check_number_field(text) : check_number_value(text);
  // Without counts only the form of the number can be judged; the range of IDs the run would take
  // needs them.
  if (!number.good() || counts == nullptr) return number;
  return accept_first_id(*number.value, *counts, tags);
}

verdict<std::int32_t> accept_first_id(std::int32_t first_id, const team_counts& counts,
                                      std::size_t tags) {
  if (const std::optional<refusal> why = check_first_id(first_id, counts, tags)) {
    return refused<std::int32_t>(*why);
  }
  return {.value = first_id, .why = {}};
}

verdict<run_plan> plan_run(std::span<const std::array<char, 3>> tags, const team_counts& counts,
                           std::int32_t first_id) {
  // Checked before the plan is built, because the narrowing to 32 bits below relies on the IDs of
  // the whole run fitting.
  const verdict<std::int32_t> checked = accept_first_id(first_id, counts, tags.size());
  if (!checked.good()) return refused<run_plan>(checked.why);
  run_plan plan;
  plan.teams_per_tag = teams_asked(counts);
  const auto tag_total = static_cast<std::int64_t>(tags.size());
  plan.teams = plan.teams_per_tag * tag_total;
  for (std::int64_t t = 0; t < tag_total; ++t) {
    request run;
    run.tag = tags[static_cast<std::size_t>(t)];
    run.counts = counts;
    // The tags take consecutive blocks of IDs: with first ID 100 and 30 teams a tag, three tags
    // start at 100, 130 and 160. The product is reckoned in 64 bits.
    run.first_id = static_cast<std::int32_t>(first_id + plan.teams_per_tag * t);
    plan.runs.push_back(run);
  }
  return {.value = std::move(plan), .why = {}};
}

verdict<run_plan> plan_page_run(std::string_view tag_field,
                                std::span<const std::string> count_fields,
                                std::string_view first_id_field) {
  const verdict<std::array<char, 3>> tag = accept_tag(tag_field, front_end::page);
  if (!tag.good()) return refused<run_plan>(tag.why);
  // Read now but refused later: without counts the first ID is still judged as a number, and its
  // refusal goes out first.
  const std::optional<team_counts> counts = counts_of_fields(count_fields);
  // The first ID's own refusal comes before a count's.
  const verdict<std::int32_t> first_id =
      accept_first_id(first_id_field, number_form::field, counts ? &*counts : nullptr);
  if (!first_id.good()) return refused<run_plan>(first_id.why);
  if (!counts) return refused<run_plan>({.kind = refusal_kind::not_a_number});
  return plan_run(std::span(&*tag.value, 1), *counts, *first_id.value);
}

verdict<page_run> accept_page_run(std::string_view tag_field,
                                  std::span<const std::string> count_fields,
                                  std::string_view first_id_field, std::string_view seed_field,
                                  const available_names* available) {
  // Faults are told in this order: the tag, first ID and count fields, then a missing names file,
  // then the seed, then counts above what the names allow.
  verdict<run_plan> plan = plan_page_run(tag_field, count_fields, first_id_field);
  if (!plan.good()) return refused<page_run>(plan.why);
  if (available == nullptr) return refused<page_run>({.kind = refusal_kind::no_names_file});
  const verdict<std::uint64_t> seed = check_seed(seed_field);
  if (!seed.good()) return refused<page_run>(seed.why);
  if (const std::optional<count_refusal> too_many =
          accept_counts(plan.value->runs.front().counts, *available)) {
    return refused<page_run>(too_many->why);
  }
  return {.value = page_run{.plan = std::move(*plan.value), .seed = *seed.value}};
}

}  // namespace teamgen
