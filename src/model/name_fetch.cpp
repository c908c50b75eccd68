#include "model/name_fetch.h"

#include <memory>
#include <optional>
#include <string_view>

#include "model/category.h"
#include "model/names_file.h"
#include "platform/failure.h"

namespace teamgen {

namespace {

std::string file_words(const names_source& source) {
  return "names file \"" + source.file_name + "\"";
}

std::unique_ptr<byte_source> open_names_file(const names_source& source, names_folder& names) {
  std::unique_ptr<byte_source> file = names.open(source.file_name);
  if (!file) throw failure(file_words(source) + " is gone (it was removed or moved)");
  return file;
}

// Looks at the file every settling_gap until two looks in a row agree, and
// returns it opened at the last look, `seen` being what that look saw. Stops
// the run once the file has been changing for settling_patience since
// `changing_since`.
std::unique_ptr<byte_source> settled_file(const names_source& source, names_folder& names,
                                          std::chrono::milliseconds changing_since,
                                          std::optional<file_identity>& seen) {
  for (;;) {
    names.wait(settling_gap);
    std::unique_ptr<byte_source> file = open_names_file(source, names);
    const std::optional<file_identity> look = file->identity();
    if (look == seen) return file;
    seen = look;
    if (names.now() - changing_since >= settling_patience) {
      throw failure(file_words(source) + " kept changing during the run");
    }
  }
}

}  // namespace

void fetch_name(names_source& source, names_folder& names, std::string& name) {
  const std::string_view code(source.current_code.data(), source.current_code.size());
  category_place* place = nullptr;
  for (std::size_t c = 0; c < categories.size(); ++c) {
    if (categories[c].code == code) place = &source.places[c];
  }
  // When this row first found the file changing.
  std::optional<std::chrono::milliseconds> changing_since;
  for (;;) {
    std::unique_ptr<byte_source> file = open_names_file(source, names);
    std::optional<file_identity> before = file->identity();
    if (!before || before != source.known_file) {
      // Places found in another file, or in this one before it changed, say
      // nothing of it now. A file changed since it was known, or seen
      // changing, is waited for; one never seen before (no counting went
      // before the rows) or whose identity cannot be told is read as it is.
      source.places.fill({});
      if (before && (source.known_file || source.unsettled)) {
        if (!changing_since) changing_since = names.now();
        file = settled_file(source, names, *changing_since, before);
      }
      source.known_file = before;
      source.unsettled = false;
    }
    // From the category's known place when it is not past the wanted line,
    // else from the start of the file.
    category_place from{0, {}};
    if (place != nullptr && place->line >= 0 && place->line <= source.used) from = *place;
    names_line_reader reader(*file, from.at);
    std::string_view line;
    std::int64_t line_index = from.line;  // of the next line of the code
    bool found = false;
    while (!found && reader.next(line)) {
      if (line_has_code(line, code)) found = line_index++ == source.used;
    }
    if (found) name.assign(name_of_line(line));
    if (file->identity() != before) {
      // Changed while it was read: what was read may be half of one file
      // and half of another.
      source.places.fill({});
      source.known_file.reset();
      source.unsettled = true;
      if (!changing_since) {
        changing_since = names.now();
      } else if (names.now() - *changing_since >= settling_patience) {
        throw failure(file_words(source) + " kept changing during the run");
      }
      continue;
    }
    if (!found) {
      throw failure(file_words(source) + " changed during the run and now holds only " +
                    std::to_string(line_index) + " " + std::string(code) +
                    " names, fewer than asked for");
    }
    if (fault_of_name(name) != name_fault::none) {
      throw failure(file_words(source) + " changed during the run, and one of its " +
                    std::string(code) + " names now holds \";\" or a control character");
    }
    if (place != nullptr) *place = {source.used + 1, reader.place()};
    return;
  }
}

}  // namespace teamgen
