// The library's side of the web page, called from web/page.js and
// web/worker.js. The page's thread uses the rule book's checks and words;
// its worker counts the names file and makes the teams, reading the file in
// slices through the browser and handing the team file out in chunks, so
// that neither the file nor the team file is ever held whole. Nothing here
// touches a file system.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/command_line.h"
#include "generation/driver.h"
#include "generation/team_attributes.h"
#include "intake/intake.h"
#include "intake/rules.h"
#include "model/category.h"
#include "model/names_counter.h"
#include "model/names_file.h"
#include "model/records.h"
#include "model/seeded_draws.h"
#include "output/run_summary.h"
#include "output/team_file.h"
#include "platform/failure.h"
#include "platform/names_folder.h"

namespace {

using emscripten::val;

// ---- Results as the page's scripts take them ----

// {ok: true, value} for a good answer, {ok: false, message} in the page's
// words for a refused one.
val good(val value) {
  val result = val::object();
  result.set("ok", true);
  result.set("value", value);
  return result;
}

val refused(const teamgen::refusal& why) {
  val result = val::object();
  result.set("ok", false);
  result.set("message", teamgen::refusal_words(why, teamgen::front_end::page));
  return result;
}

// ---- The page's thread: the rule book ----

// [{code, words}] in the dialogue's order.
val categories() {
  val list = val::array();
  for (const teamgen::category& c : teamgen::categories) {
    val entry = val::object();
    entry.set("code", std::string(c.code));
    entry.set("words", std::string(c.dialogue_words));
    list.call<void>("push", entry);
  }
  return list;
}

// "teamgen X.Y.Z", as --version says it.
std::string version() {
  std::string line = teamgen::version_line();
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

// The tag field: the tag it gives, raised, or the refusal.
val check_tag(const std::string& typed) {
  const teamgen::verdict<std::array<char, 3>> tag =
      teamgen::accept_tag(typed, teamgen::front_end::page);
  if (!tag.good()) return refused(tag.why);
  return good(val(std::string(tag.value->data(), tag.value->size())));
}

std::string no_names_file_message() {
  return teamgen::refusal_words({.kind = teamgen::refusal_kind::no_names_file},
                                teamgen::front_end::page);
}

// A count field of the category that has `available` names in the file.
val check_count(const std::string& field, double available) {
  const teamgen::verdict<std::int32_t> count =
      teamgen::accept_count_field(field, static_cast<std::int64_t>(available));
  if (!count.good()) return refused(count.why);
  return good(val(*count.value));
}

// The page's fields as strings.
std::vector<std::string> fields_of(const val& fields) {
  std::vector<std::string> texts;
  const auto length = fields["length"].as<std::size_t>();
  for (std::size_t i = 0; i < length; ++i) texts.push_back(fields[i].as<std::string>());
  return texts;
}

// The first ID in `form`, with the ten count fields: the ID's ceiling is
// checked once every count is a number.
val first_id_verdict(const std::string& text, teamgen::number_form form, const val& count_fields) {
  const std::optional<teamgen::team_counts> counts =
      teamgen::counts_of_fields(fields_of(count_fields));
  const teamgen::verdict<std::int32_t> first_id =
      teamgen::accept_first_id(text, form, counts ? &*counts : nullptr);
  if (!first_id.good()) return refused(first_id.why);
  return good(val(*first_id.value));
}

// The first-ID field.
val check_first_id(const std::string& field, const val& count_fields) {
  return first_id_verdict(field, teamgen::number_form::field, count_fields);
}

// The run that the fields plan, once each is good: {ok: true, value: {teams}}
// with the teams it makes in all, or the refusal of the first field that is
// not (the tag, the first ID, a count).
val plan_run(const std::string& tag_field, const val& count_fields,
             const std::string& first_id_field) {
  const teamgen::verdict<teamgen::run_plan> plan =
      teamgen::plan_page_run(tag_field, fields_of(count_fields), first_id_field);
  if (!plan.good()) return refused(plan.why);
  val value = val::object();
  value.set("teams", static_cast<double>(plan.value->teams));
  return good(value);
}

// The seed field, as a decimal string.
val check_seed(const std::string& text) {
  const teamgen::verdict<std::uint64_t> seed = teamgen::check_seed(text);
  if (!seed.good()) return refused(seed.why);
  return good(val(std::to_string(*seed.value)));
}

// The counts as typed: refused when no count is above 0, since the page then
// has no teams to offer. Passes while a field is no number, which its own
// check refuses.
val check_teams_asked(const val& count_fields) {
  if (const auto counts = teamgen::counts_of_fields(fields_of(count_fields))) {
    if (const std::optional<teamgen::refusal> why = teamgen::check_teams_asked(*counts)) {
      return refused(*why);
    }
  }
  return good(val(true));
}

// The words for the picked names file `name` that the page can no longer
// use, `browser_error` being readError's (see unreadable()), or the name of
// the error of the browser's read before a run.
std::string picked_file_refusal(const std::string& name, const std::string& browser_error) {
  return teamgen::picked_file_refusal(name, browser_error == "changed" ? "" : browser_error);
}

// ---- The page's thread: the answers in its address ----

// The address holds the answers in the command line's forms: a tag of three
// characters, a first ID that is one number and nothing else (its ceiling
// checked against the counts, as the field's is).
val check_tag_value(const std::string& value) {
  const teamgen::verdict<std::array<char, 3>> tag =
      teamgen::accept_tag(value, teamgen::front_end::command_line);
  if (!tag.good()) return refused(tag.why);
  return good(val(std::string(tag.value->data(), tag.value->size())));
}

val check_first_id_value(const std::string& value, const val& count_fields) {
  return first_id_verdict(value, teamgen::number_form::value, count_fields);
}

std::string link_given_twice(const std::string& name) { return teamgen::link_given_twice(name); }

// The address's teams, as --teams takes them ("N_T=5,L_T=3"): the ten
// counts, or the item refused with the command line's reason.
val read_teams(const std::string& value) {
  const teamgen::counts_intake read = teamgen::accept_counts_list(value);
  if (read.why) {
    val result = val::object();
    result.set("ok", false);
    result.set("message", teamgen::link_refusal("teams", read.refused_item, *read.why));
    return result;
  }
  val counts = val::array();
  for (std::int32_t n : read.counts) counts.call<void>("push", n);
  return good(counts);
}

// The count fields in the address's form: "N_T=5,L_T=3" for the counts above
// 0, in category order; null while a field is no number.
val teams_value(const val& count_fields) {
  const auto counts = teamgen::counts_of_fields(fields_of(count_fields));
  if (!counts) return val::null();
  return val(teamgen::counts_list_text(*counts));
}

// ---- The worker: the names file in slices ----

// Bytes read from the browser at a time: large, since every slice is one
// call through the browser's file reader, and it serves every read that
// falls inside it, of the counting and of the rows alike. 4 MiB read a file
// half again as fast as 1 MiB in Chromium (make bench-web).
constexpr std::size_t slice_size = 4 * 1024 * 1024;

// The names file the user picked, as the worker's script reads it: `reader`
// is {size, modified, read(offset, view), error}, whose read() fills the
// Uint8Array `view` with the file's bytes from `offset` on and returns how
// many it put there, or -1 with the browser's reason in `error`.
class picked_file final : public teamgen::names_folder {
 public:
  explicit picked_file(val reader)
      : reader_(std::move(reader)),
        identity_{.size = static_cast<std::uint64_t>(reader_["size"].as<double>()),
                  .modified = static_cast<std::int64_t>(reader_["modified"].as<double>())},
        slice_(slice_size) {}

  std::unique_ptr<teamgen::byte_source> open(const std::string&) override;

  // Up to `size` bytes from `offset` into `buffer`; 0 at the end.
  std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t size) {
    if (offset < slice_offset_ || offset >= slice_offset_ + slice_length_) fill(offset);
    const auto skip = static_cast<std::size_t>(offset - slice_offset_);
    const std::size_t n = std::min(size, slice_length_ - skip);
    std::memcpy(buffer, slice_.data() + skip, n);
    return n;
  }

  const teamgen::file_identity& identity() const { return identity_; }
  // Whether a read failed, and why, as the browser said it.
  const std::optional<std::string>& read_failure() const { return read_failure_; }

 private:
  void fill(std::uint64_t offset) {
    slice_offset_ = offset;
    slice_length_ = 0;
    if (offset >= identity_.size) return;
    const double got =
        reader_.call<double>("read", static_cast<double>(offset),
                             val(emscripten::typed_memory_view(
                                 slice_.size(), reinterpret_cast<unsigned char*>(slice_.data()))));
    if (got < 0) {
      read_failure_ = reader_["error"].as<std::string>();
      throw teamgen::failure("cannot read the names file: " + *read_failure_);
    }
    slice_length_ = std::min(static_cast<std::size_t>(got), slice_.size());
  }

  val reader_;
  teamgen::file_identity identity_;
  std::vector<char> slice_;
  std::uint64_t slice_offset_ = 0;
  std::size_t slice_length_ = 0;
  std::optional<std::string> read_failure_;
};

// One open of the picked file, with a place of its own.
class picked_file_source final : public teamgen::byte_source {
 public:
  explicit picked_file_source(picked_file& file) : file_(file) {}
  std::size_t read(char* buffer, std::size_t size) override {
    const std::size_t n = file_.read_at(position_, buffer, size);
    position_ += n;
    return n;
  }
  std::optional<teamgen::file_identity> identity() override { return file_.identity(); }
  void seek(std::uint64_t offset) override { position_ = offset; }

 private:
  picked_file& file_;
  std::uint64_t position_ = 0;
};

std::unique_ptr<teamgen::byte_source> picked_file::open(const std::string&) {
  return std::make_unique<picked_file_source>(*this);
}

constexpr const char* names_file_name = "names";
// The file the worker counted last, as the front door accepted it: where the
// counting found each category's first line (a run starts from a copy of
// these places) and how many names each has.
std::unique_ptr<picked_file> picked;
teamgen::accepted_names_file picked_names;

// {ok: false, readError: why} for a read the browser refused, `why` as the
// worker's reader gives it (the name of the browser's error, or "changed"
// where the bytes differ from those counted), for picked_file_refusal().
val unreadable(const std::string& reason) {
  val result = val::object();
  result.set("ok", false);
  result.set("readError", reason);
  return result;
}

// Counts the names file that `reader` reads: {ok: true, value: [ten counts],
// notes: [the notes on its odd lines]};
// {ok: false, message} for a file the rule book refuses, or one of no bytes;
// {ok: false, readError} when the browser cannot read it (see unreadable()).
// Only a counted file is kept.
val count_names(val reader) {
  picked.reset();
  picked_names = teamgen::accepted_names_file{};
  auto file = std::make_unique<picked_file>(std::move(reader));
  if (file->identity().size == 0) {
    val result = val::object();
    result.set("ok", false);
    result.set("message", teamgen::empty_names_file_message());
    return result;
  }
  teamgen::verdict<teamgen::accepted_names_file> accepted;
  try {
    // The page has no team file on disk that the names file could be.
    accepted = teamgen::accept_names_file(*file, names_file_name, {}, teamgen::front_end::page);
  } catch (const teamgen::failure& stop) {
    if (file->read_failure()) return unreadable(*file->read_failure());
    return unreadable(stop.what());
  }
  if (!accepted.good()) return refused(accepted.why);
  picked_names = std::move(*accepted.value);
  picked = std::move(file);
  val list = val::array();
  for (std::int64_t n : picked_names.available) list.call<void>("push", static_cast<double>(n));
  val result = good(list);
  val notes = val::array();
  for (const std::string& note : teamgen::note_lines(picked_names, teamgen::front_end::page)) {
    notes.call<void>("push", note);
  }
  result.set("notes", notes);
  return result;
}

// ---- The worker: the team file in chunks ----

// The run's summary as the page shows it: {categories: [{code, words, teams,
// lowestSkill, highestSkill, meanSkill (text, one decimal), firstYear,
// lastYear}] for each category made, skills: [{skill, teams}] for every skill
// the skill table can draw, lowest first, a skill no team has with 0 teams}.
val summary_of(const teamgen::run_summary& summary) {
  val made = val::array();
  for (std::size_t c = 0; c < teamgen::category_total; ++c) {
    const teamgen::category_made& one = summary.categories_made()[c];
    if (one.teams == 0) continue;
    val entry = val::object();
    entry.set("code", std::string(teamgen::categories[c].code));
    entry.set("words", std::string(teamgen::categories[c].dialogue_words));
    entry.set("teams", static_cast<double>(one.teams));
    entry.set("lowestSkill", one.lowest_skill);
    entry.set("highestSkill", one.highest_skill);
    entry.set("meanSkill", teamgen::mean_skill_text(one));
    entry.set("firstYear", one.first_year);
    entry.set("lastYear", one.last_year);
    made.call<void>("push", entry);
  }
  std::int32_t lowest = teamgen::skill_table().front().value;
  std::int32_t highest = lowest;
  for (const teamgen::weighted_row& row : teamgen::skill_table()) {
    lowest = std::min(lowest, row.value);
    highest = std::max(highest, row.value);
  }
  val skills = val::array();
  for (std::int32_t skill = lowest; skill <= highest; ++skill) {
    const auto made_with = summary.teams_by_skill().find(skill);
    val entry = val::object();
    entry.set("skill", skill);
    entry.set("teams", made_with == summary.teams_by_skill().end()
                           ? 0.0
                           : static_cast<double>(made_with->second));
    skills.call<void>("push", entry);
  }
  val result = val::object();
  result.set("categories", made);
  result.set("skills", skills);
  return result;
}

// Bytes of the team file handed to the page at a time.
constexpr std::size_t chunk_size = 1024 * 1024;

// The team file as a stream that hands its bytes to `sink.chunk(view)` a
// chunk at a time; `view` is valid only during the call. The writer's flush
// after each line keeps the bytes here until a chunk is full.
class chunked_team_file final : public std::streambuf {
 public:
  explicit chunked_team_file(val sink) : sink_(std::move(sink)), buffer_(chunk_size) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
  }
  // Hands out what is left; called once the last row is written.
  void finish() { hand_out(); }

 protected:
  int_type overflow(int_type c) override {
    hand_out();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::streamsize done = 0;
    while (done < n) {
      if (pptr() == epptr()) hand_out();
      const std::streamsize room = epptr() - pptr();
      const std::streamsize now = std::min(room, n - done);
      std::memcpy(pptr(), s + done, static_cast<std::size_t>(now));
      pbump(static_cast<int>(now));
      done += now;
    }
    return n;
  }

 private:
  void hand_out() {
    const auto n = static_cast<std::size_t>(pptr() - pbase());
    if (n > 0) {
      sink_.call<void>("chunk", val(emscripten::typed_memory_view(
                                    n, reinterpret_cast<unsigned char*>(pbase()))));
    }
    setp(buffer_.data(), buffer_.data() + buffer_.size());
  }

  val sink_;
  std::vector<char> buffer_;
};

// The console of a run, where the driver writes one "." per team: tells
// `sink.progress(made)` how many teams are made, every `every` teams.
class progress_console final : public std::streambuf {
 public:
  explicit progress_console(val sink) : sink_(std::move(sink)) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::to_int_type('.')) && ++made_ % every == 0) {
      sink_.call<void>("progress", static_cast<double>(made_));
    }
    return traits_type::not_eof(c);
  }

 private:
  static constexpr std::int64_t every = 512;
  val sink_;
  std::int64_t made_ = 0;
};

// Makes the team file of the fields as typed from the counted file, with
// the draws of `seed_field` (decimal, below 2^64), handing it to
// `sink.chunk()` and the teams made to `sink.progress()`: {ok: true, name,
// teams, summary} (see summary_of()), or {ok: false, message} for an answer the rule book refuses,
// {ok: false, unreadable} for a read of the file the browser refused, or
// {ok: false, error} with a sentence for any other stop. The answers are
// checked again as a whole (accept_page_run()), whatever the page showed.
val make_teams(const std::string& tag_field, const val& count_fields,
               const std::string& first_id_field, const std::string& seed_field, val sink) {
  const teamgen::verdict<teamgen::page_run> run =
      teamgen::accept_page_run(tag_field, fields_of(count_fields), first_id_field, seed_field,
                               picked ? &picked_names.available : nullptr);
  if (!run.good()) return refused(run.why);

  teamgen::request req = run.value->plan.runs.front();
  const std::int64_t teams = run.value->plan.teams;
  // A copy: each run starts from the places the counting found, as at the console.
  teamgen::names_source source = picked_names.source;
  teamgen::seeded_draws draws(run.value->seed);
  progress_console console_buffer(sink);
  std::ostream console(&console_buffer);
  chunked_team_file team_file_buffer(sink);
  std::ostream team_file(&team_file_buffer);
  teamgen::team_file_writer writer(team_file, req.tag);
  teamgen::run_summary summary;
  writer.summarize_into(summary);
  try {
    teamgen::make_teams(req, source, console, writer, draws, *picked);
    team_file_buffer.finish();
  } catch (const teamgen::failure& stop) {
    if (picked->read_failure()) {
      // The file is no longer what was counted, if it is there at all.
      const std::string reason = *picked->read_failure();
      picked.reset();
      return unreadable(reason);
    }
    val result = val::object();
    result.set("ok", false);
    result.set("error", std::string(stop.what()) + ".");
    return result;
  }
  val result = val::object();
  result.set("ok", true);
  result.set("name", teamgen::team_file_name(req.tag));
  result.set("teams", static_cast<double>(teams));
  result.set("summary", summary_of(summary));
  return result;
}

// Where each field of a team file's row stands, for the preview of its rows:
// {fields, id, name, skill, startYear, endYear, firstSpeciality,
// specialities}.
val row_layout() {
  namespace field = teamgen::row_field;
  val layout = val::object();
  layout.set("fields", static_cast<double>(field::count));
  layout.set("id", static_cast<double>(field::id));
  layout.set("name", static_cast<double>(field::name));
  layout.set("skill", static_cast<double>(field::skill));
  layout.set("startYear", static_cast<double>(field::start_year));
  layout.set("endYear", static_cast<double>(field::end_year));
  layout.set("firstSpeciality", static_cast<double>(field::first_speciality));
  layout.set("specialities", static_cast<double>(teamgen::speciality_slots));
  return layout;
}

}  // namespace

EMSCRIPTEN_BINDINGS(teamgen_web) {
  emscripten::function("categories", &categories);
  emscripten::function("version", &version);
  emscripten::function("tagNote", &teamgen::tag_note);
  emscripten::function("namesLineForm", &teamgen::names_line_form);
  emscripten::function("checkTag", &check_tag);
  emscripten::function("noNamesFileMessage", &no_names_file_message);
  emscripten::function("checkCount", &check_count);
  emscripten::function("checkFirstId", &check_first_id);
  emscripten::function("planRun", &plan_run);
  emscripten::function("checkSeed", &check_seed);
  emscripten::function("checkTeamsAsked", &check_teams_asked);
  emscripten::function("pickedFileRefusal", &picked_file_refusal);
  emscripten::function("checkTagValue", &check_tag_value);
  emscripten::function("checkFirstIdValue", &check_first_id_value);
  emscripten::function("readTeams", &read_teams);
  emscripten::function("linkGivenTwice", &link_given_twice);
  emscripten::function("teamsValue", &teams_value);
  emscripten::function("countNames", &count_names);
  emscripten::function("makeTeams", &make_teams);
  emscripten::function("rowLayout", &row_layout);
}
