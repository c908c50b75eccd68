// The library's side of the web page: the dialogue's checks, the names-file
// counting and the generation, called from web/page.js. The page holds the
// names file only in memory; nothing here touches a file system.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <charconv>
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "dialogue/dialogue.h"
#include "dialogue/number_reader.h"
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

// The tag the console would take from a typed line: its first three bytes,
// checked and raised; nullopt when the console would ask again.
std::optional<std::array<char, 3>> tag_of_typed(const std::string& typed) {
  if (typed.size() < 3) return std::nullopt;
  return teamgen::tag_of_answer(std::string_view(typed).substr(0, 3));
}

std::string tag_of(const std::string& typed) {
  const std::optional<std::array<char, 3>> tag = tag_of_typed(typed);
  return tag ? std::string(tag->data(), tag->size()) : "";
}

// Keeps `bytes` as the names file and counts it: {utf16: true} for UTF-16
// text (which is not kept), else {utf16: false, available: [ten counts]}.
val read_names(const std::string& bytes) {
  val result = val::object();
  const bool utf16 = teamgen::is_utf16_text(std::string_view(bytes).substr(0, 2));
  result.set("utf16", utf16);
  picked_names.bytes.reset();
  picked_source = teamgen::names_source{};
  if (utf16) return result;
  picked_names.bytes = bytes;
  picked_source.file_name = names_file_name;
  const teamgen::available_names available =
      teamgen::count_names(*picked_names.open(names_file_name), picked_source);
  val list = val::array();
  for (std::int64_t n : available) list.call<void>("push", static_cast<double>(n));
  result.set("available", list);
  return result;
}

// A form field read as the console reads one number answer, except that the
// whole field must be that number (blanks around it allowed): {ok, value}.
val number_of(const std::string& field) {
  std::istringstream in(field);
  std::int32_t value = 0;
  bool ok = teamgen::read_number(in, value) == teamgen::number_status::number;
  if (ok) {
    for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
      ok = ok && (c == ' ' || c == '\t');
    }
  }
  val result = val::object();
  result.set("ok", ok);
  result.set("value", value);
  return result;
}

std::array<std::int32_t, teamgen::category_total> counts_of(const val& list) {
  std::array<std::int32_t, teamgen::category_total> counts{};
  for (std::size_t i = 0; i < counts.size(); ++i) counts[i] = list[i].as<std::int32_t>();
  return counts;
}

bool last_id_fits(std::int32_t first_id, const val& counts) {
  return teamgen::last_id_fits(first_id, counts_of(counts));
}

// The team file for the answers (the tag as typed), with the draws of `seed`
// (a decimal number below 2^64): {ok: true, name, bytes} or {ok: false, error}.
val make_team_file(const std::string& typed_tag, const val& counts, std::int32_t first_id,
                   const std::string& seed) {
  val result = val::object();
  std::uint64_t seed_value = 0;
  const auto [end, error] = std::from_chars(seed.data(), seed.data() + seed.size(), seed_value);
  const std::optional<std::array<char, 3>> checked = tag_of_typed(typed_tag);
  if (error != std::errc() || end != seed.data() + seed.size() || !checked) {
    result.set("ok", false);
    result.set("error", std::string("the seed or the tag is not usable"));
    return result;
  }
  teamgen::request req;
  req.tag = *checked;
  req.counts = counts_of(counts);
  req.first_id = first_id;
  // A copy: each run starts from the places the counting found, as at the console.
  teamgen::names_source source = picked_source;
  teamgen::seeded_draws draws(seed_value);
  std::ostringstream progress;
  std::ostringstream team_file;
  teamgen::team_file_writer writer(team_file, req.tag);
  try {
    teamgen::make_teams(req, source, progress, writer, draws, picked_names);
  } catch (const teamgen::failure& stop) {
    result.set("ok", false);
    result.set("error", std::string(stop.what()));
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
  emscripten::function("tagOf", &tag_of);
  emscripten::function("readNames", &read_names);
  emscripten::function("numberOf", &number_of);
  emscripten::function("lastIdFits", &last_id_fits);
  emscripten::function("makeTeamFile", &make_team_file);
}
