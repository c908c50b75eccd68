// The library's side of the web page: the rule book's checks and words, the
// names-file counting and the generation, called from web/page.js. The page
// holds the names file only in memory; nothing here touches a file system.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "dialogue/rules.h"
#include "generation/driver.h"
#include "model/category.h"
#include "platform/failure.h"
#include "model/memory_file.h"
#include "model/names_file.h"
#include "platform/names_folder.h"
#include "model/records.h"
#include "model/seeded_draws.h"
#include "output/team_file.h"

namespace {

using emscripten::val;

// The names file the user picked, held in memory: a folder of that one
// file, under the name the generation asks for.
class picked_file_folder final : public teamgen::names_folder {
 public:
  std::optional<std::string> bytes;  // none before a file is picked
  std::unique_ptr<teamgen::byte_source> open(const std::string&) override {
    if (!bytes) return nullptr;
    // The page's file never changes while it is picked.
    return std::make_unique<teamgen::memory_file>(*bytes,
                                                  teamgen::file_identity{.size = bytes->size()});
  }
};

constexpr const char* names_file_name = "names";
picked_file_folder picked_names;
// Where the counting found each category's first line.
teamgen::names_source picked_source;

val bytes_of(const std::string& text) {
  // A copy, so the page keeps the bytes after the next call reuses memory.
  return val::global("Uint8Array").new_(emscripten::typed_memory_view(text.size(), text.data()));
}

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
  result.set("message", teamgen::page_message(why));
  return result;
}

// The tag field: the tag it gives, raised, or the refusal.
val check_tag(const std::string& typed) {
  const teamgen::verdict<std::array<char, 3>> tag = teamgen::check_tag(typed);
  if (!tag.good()) return refused(tag.why);
  return good(val(std::string(tag.value->data(), tag.value->size())));
}

// Keeps `bytes` as the names file and counts it: {ok: true, value: [ten
// counts]}, or the refusal of a file that is not kept.
val read_names(const std::string& bytes) {
  picked_names.bytes.reset();
  picked_source = teamgen::names_source{};
  if (const std::optional<teamgen::refusal> why = teamgen::check_names_file_start(bytes)) {
    return refused(*why);
  }
  picked_names.bytes = bytes;
  picked_source.file_name = names_file_name;
  const teamgen::counted_names counted =
      teamgen::count_names(*picked_names.open(names_file_name), picked_source);
  if (const std::optional<teamgen::refusal> why = teamgen::check_names_file_names(counted.fault)) {
    picked_names.bytes.reset();
    return refused(*why);
  }
  val list = val::array();
  for (std::int64_t n : counted.available) list.call<void>("push", static_cast<double>(n));
  return good(list);
}

std::string no_names_file_message() {
  return teamgen::page_message({.kind = teamgen::refusal_kind::no_names_file});
}

std::string unreadable_file_message() { return std::string(teamgen::unreadable_file_message()); }

// A count field of the category that has `available` names in the file.
val check_count(const std::string& field, double available) {
  const teamgen::verdict<std::int32_t> count = teamgen::check_number_field(field);
  if (!count.good()) return refused(count.why);
  if (const std::optional<teamgen::refusal> why =
          teamgen::check_count(*count.value, static_cast<std::int64_t>(available))) {
    return refused(*why);
  }
  return good(val(*count.value));
}

// The ten count fields as numbers; nullopt when one is not a number.
std::optional<std::array<std::int32_t, teamgen::category_total>> counts_of(const val& fields) {
  std::array<std::int32_t, teamgen::category_total> counts{};
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const teamgen::verdict<std::int32_t> count =
        teamgen::check_number_field(fields[i].as<std::string>());
    if (!count.good()) return std::nullopt;
    counts[i] = *count.value;
  }
  return counts;
}

// The first-ID field, with the ten count fields: the ID's ceiling is checked
// once every count is a number.
val check_first_id(const std::string& field, const val& count_fields) {
  const teamgen::verdict<std::int32_t> first_id = teamgen::check_number_field(field);
  if (!first_id.good()) return refused(first_id.why);
  if (const auto counts = counts_of(count_fields)) {
    if (const std::optional<teamgen::refusal> why = teamgen::check_first_id(*first_id.value, *counts)) {
      return refused(*why);
    }
  }
  return good(val(*first_id.value));
}

// The seed from the page's address, as a decimal string.
val check_seed(const std::string& text) {
  const teamgen::verdict<std::uint64_t> seed = teamgen::check_seed(text);
  if (!seed.good()) return refused(seed.why);
  return good(val(std::to_string(*seed.value)));
}

// The team file for the fields as typed, with the draws of `seed` (a
// decimal number below 2^64): {ok: true, name, bytes} or {ok: false, error},
// the error a sentence. Every answer is checked again here, as the page
// checked it.
val make_team_file(const std::string& tag_field, const val& count_fields,
                   const std::string& first_id_field, const std::string& seed_field) {
  val result = val::object();
  const teamgen::verdict<std::array<char, 3>> tag = teamgen::check_tag(tag_field);
  const auto counts = counts_of(count_fields);
  const teamgen::verdict<std::int32_t> first_id = teamgen::check_number_field(first_id_field);
  const teamgen::verdict<std::uint64_t> seed = teamgen::check_seed(seed_field);
  std::optional<teamgen::refusal> refusal;
  if (!tag.good()) refusal = tag.why;
  if (!refusal && !first_id.good()) refusal = first_id.why;
  if (!refusal && !seed.good()) refusal = seed.why;
  if (!refusal && !counts) refusal = teamgen::refusal{.kind = teamgen::refusal_kind::not_a_number};
  if (!refusal) refusal = teamgen::check_first_id(*first_id.value, *counts);
  if (refusal) {
    result.set("ok", false);
    result.set("error", teamgen::page_message(*refusal));
    return result;
  }
  teamgen::request req;
  req.tag = *tag.value;
  req.counts = *counts;
  req.first_id = *first_id.value;
  // A copy: each run starts from the places the counting found, as at the console.
  teamgen::names_source source = picked_source;
  teamgen::seeded_draws draws(*seed.value);
  std::ostringstream progress;
  std::ostringstream team_file;
  teamgen::team_file_writer writer(team_file, req.tag);
  try {
    teamgen::make_teams(req, source, progress, writer, draws, picked_names);
  } catch (const teamgen::failure& stop) {
    result.set("ok", false);
    result.set("error", std::string(stop.what()) + ".");
    return result;
  }
  result.set("ok", true);
  result.set("name", teamgen::team_file_name(req.tag));
  result.set("bytes", bytes_of(team_file.str()));
  return result;
}

}  // namespace

EMSCRIPTEN_BINDINGS(teamgen_web) {
  emscripten::function("categories", &categories);
  emscripten::function("tagNote", &teamgen::tag_note);
  emscripten::function("checkTag", &check_tag);
  emscripten::function("readNames", &read_names);
  emscripten::function("noNamesFileMessage", &no_names_file_message);
  emscripten::function("unreadableFileMessage", &unreadable_file_message);
  emscripten::function("checkCount", &check_count);
  emscripten::function("checkFirstId", &check_first_id);
  emscripten::function("checkSeed", &check_seed);
  emscripten::function("makeTeamFile", &make_team_file);
}
