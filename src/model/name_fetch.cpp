#include "model/name_fetch.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "model/category.h"
#include "model/names_file.h"
#include "platform/failure.h"

namespace teamgen {

namespace {

std::string file_words(const names_source& source) {
  return "names file " + in_quotes(source.file_name);
}

// When this row first found the file changing (or held by another program).
using changing_clock = std::optional<std::chrono::milliseconds>;

[[noreturn]] void kept_changing(const names_source& source) {
  throw failure(file_words(source) + " kept changing during the run");
}

// The file opened, or nullptr while another program holds it without
// sharing it: a row waits for that as for a file being saved, and stops the
// run with the opening's own words once it has waited settling_patience.
std::unique_ptr<byte_source> try_open(const names_source& source, names_folder& names,
                                      changing_clock& changing_since) {
  try {
    std::unique_ptr<byte_source> file = names.open(source.file_name);
    if (!file) throw failure(file_words(source) + " is gone (it was removed or moved)");
    return file;
  } catch (const file_in_use&) {
    if (!changing_since) changing_since = names.now();
    if (names.now() - *changing_since >= settling_patience) throw;
    return nullptr;
  }
}

std::unique_ptr<byte_source> open_names_file(const names_source& source, names_folder& names,
                                             changing_clock& changing_since) {
  for (;;) {
    if (std::unique_ptr<byte_source> file = try_open(source, names, changing_since)) return file;
    names.wait(settling_gap);
  }
}

// Looks at the file every settling_gap until two looks in a row agree, and
// returns it opened at the last look, `seen` being what that look saw. Stops
// the run once the file has been changing for settling_patience since
// `changing_since`.
std::unique_ptr<byte_source> settled_file(const names_source& source, names_folder& names,
                                          changing_clock& changing_since,
                                          std::optional<file_identity>& seen) {
  for (;;) {
    names.wait(settling_gap);
    std::unique_ptr<byte_source> file = try_open(source, names, changing_since);
    const std::optional<file_identity> look =
        file ? file->identity() : std::optional<file_identity>{};
    if (file && look == seen) return file;
    seen = look;
    if (names.now() - *changing_since >= settling_patience) kept_changing(source);
  }
}

// What a block read for a line that runs on past the last block keeps of
// that block: the line reader's own block and a piece.
constexpr std::uint64_t block_kept = names_line_block_size + names_line_piece + 1;

// The most a read of the block held hands the line reader at a time.
constexpr std::uint64_t read_grain = 512;

// Thrown by a block's reading when the file changed while it was read.
struct changed_while_read {};

// The names file as a row reads it: from the block it holds, and past it
// from a new block, read whole from the file (opened, read and closed) while
// the file stays the one known.
class block_reading final : public byte_source {
 public:
  block_reading(names_source& source, names_folder& names, changing_clock& changing_since,
                std::unique_ptr<byte_source> opened)
      : source_(source),
        names_(names),
        changing_since_(changing_since),
        opened_(std::move(opened)) {}

  std::size_t read(char* buffer, std::size_t size) override {
    names_file_block& block = source_.block;
    const std::uint64_t block_end = block.offset + block.bytes.size();
    if (block.bytes.empty() || at_ < block.offset || at_ >= block_end) {
      if (!block.bytes.empty() && at_ == block_end && block.at_end) return 0;
      read_block();
    }
    const std::uint64_t from = at_ - block.offset;
    // A row reads a line or two from its place: the line reader is handed
    // a little at a time, not the whole of its buffer, which would copy
    // kilobytes for every row.
    const std::size_t n = static_cast<std::size_t>(
        std::min<std::uint64_t>({size, read_grain, block.bytes.size() - from}));
    std::memcpy(buffer, block.bytes.data() + from, n);
    at_ += n;
    return n;
  }
  void seek(std::uint64_t offset) override { at_ = offset; }
  std::optional<file_identity> identity() override { return source_.known_file; }

 private:
  void read_block() {
    names_file_block& block = source_.block;
    // A read that runs on past the block keeps the end of it in the new
    // one: the next row starts within what this row's line reader looked at,
    // which is at most its own block before here.
    std::uint64_t start = at_;
    if (!block.bytes.empty() && at_ == block.offset + block.bytes.size()) {
      start -= std::min<std::uint64_t>(block_kept, block.bytes.size());
    }
    block.bytes.clear();
    std::unique_ptr<byte_source> file = std::move(opened_);
    std::optional<file_identity> before;
    if (file) {
      before = source_.known_file;  // as the row found it on opening
    } else {
      file = open_names_file(source_, names_, changing_since_);
      before = file->identity();
      if (before != source_.known_file) throw changed_while_read{};
    }
    file->seek(start);
    block.bytes.resize(names_block_size);
    std::size_t filled = 0;
    while (filled < block.bytes.size()) {
      const std::size_t got = file->read(block.bytes.data() + filled, block.bytes.size() - filled);
      if (got == 0) break;
      filled += got;
    }
    block.bytes.resize(filled);
    block.offset = start;
    block.at_end = filled < names_block_size;
    const std::optional<file_identity> after = file->identity();
    file.reset();  // closed: nothing keeps another program from saving it
    // The look at the name, after the file was closed, must find the file
    // that was read, so that later looks compare with what the block holds.
    block.look = names_.look(source_.file_name);
    block.looked_at = names_.now();
    if (after != before || (before && !look_agrees(block.look, before))) {
      block.bytes.clear();
      throw changed_while_read{};
    }
    if (block.bytes.empty()) block.at_end = true;
    // The file may have become shorter than where the read started.
    if (at_ > block.offset + block.bytes.size()) {
      block.offset = at_;
      block.bytes.clear();
    }
  }

  names_source& source_;
  names_folder& names_;
  changing_clock& changing_since_;
  std::unique_ptr<byte_source> opened_;  // the file the row opened, for its first block
  std::uint64_t at_ = 0;
};

// False when the block held may no longer be the file: a look at the name,
// made when the last one is look_interval old, found the file otherwise.
bool block_holds(names_source& source, names_folder& names) {
  names_file_block& block = source.block;
  if (block.bytes.empty() && !block.at_end) return false;
  if (!source.known_file) return false;
  const std::chrono::milliseconds now = names.now();
  if (now - block.looked_at < names.look_interval()) return true;
  block.looked_at = now;
  return names.look(source.file_name) == block.look;
}

// The place of the category whose code is `code`, or nullptr for a code of
// none (a row of a test's own making).
category_place* place_of(names_source& source, std::string_view code) {
  for (std::size_t c = 0; c < categories.size(); ++c) {
    if (categories[c].code == code) return &source.places[c];
  }
  return nullptr;
}

// The file a row reads from: nullptr while the block held may still be the
// file, else the file opened afresh. Places found in another file, or in
// this one before it changed, say nothing of it now: they are dropped. A
// file changed since it was known, or seen changing, is waited for until it
// settles; one never seen before (no counting went before the rows) or whose
// identity cannot be told is read as it is.
std::unique_ptr<byte_source> file_for_row(names_source& source, names_folder& names,
                                          changing_clock& changing_since) {
  if (block_holds(source, names)) return nullptr;
  source.block = {};
  std::unique_ptr<byte_source> file = open_names_file(source, names, changing_since);
  std::optional<file_identity> before = file->identity();
  if (before && before == source.known_file) return file;
  source.places.fill({});
  if (before && (source.known_file || source.unsettled)) {
    if (!changing_since) changing_since = names.now();
    file = settled_file(source, names, changing_since, before);
  }
  source.known_file = before;
  source.unsettled = false;
  return file;
}

// What a row's reading found: whether the wanted line was there, and how
// many lines of the code the file holds up to it.
struct name_search {
  bool found = false;
  std::int64_t lines_of_code = 0;
};

// Reads the (used + 1)-th line of `code` into `name`, from the category's
// known place when it is not past that line, else from the file's start, and
// keeps the place after it. Throws changed_while_read when the file changed
// under the reading.
name_search read_name(names_source& source, names_folder& names, changing_clock& changing_since,
                      std::unique_ptr<byte_source> file, category_place* place,
                      std::string_view code, std::string& name) {
  category_place from{0, {}};
  if (place != nullptr && place->line >= 0 && place->line <= source.used) from = *place;
  block_reading reading(source, names, changing_since, std::move(file));
  names_line_reader reader(reading, from.at);
  name_search search{.found = false, .lines_of_code = from.line};
  std::string_view line;
  while (!search.found && reader.next(line)) {
    if (line_has_code(line, code)) search.found = search.lines_of_code++ == source.used;
  }
  if (!search.found) return search;
  name.assign(name_of_line(line));
  if (place != nullptr) *place = {source.used + 1, reader.place()};
  return search;
}

// After a reading that the file changed under, which may have read half of
// one file and half of another: nothing known of the file is kept, and the
// run stops once the file has been changing for settling_patience.
void forget_changed_file(names_source& source, names_folder& names,
                         changing_clock& changing_since) {
  source.places.fill({});
  source.known_file.reset();
  source.block = {};
  source.unsettled = true;
  if (!changing_since) {
    changing_since = names.now();
  } else if (names.now() - *changing_since >= settling_patience) {
    kept_changing(source);
  }
}

[[noreturn]] void too_few_names_now(const names_source& source, std::string_view code,
                                    std::int64_t lines_of_code) {
  throw failure(file_words(source) + " changed during the run and now holds only " +
                std::to_string(lines_of_code) + " " + std::string(code) +
                " names, fewer than asked for");
}

[[noreturn]] void name_breaks_row(const names_source& source, std::string_view code) {
  throw failure(file_words(source) + " changed during the run, and one of its " +
                std::string(code) + " names now holds \";\" or a control character");
}

}  // namespace

void fetch_name(names_source& source, names_folder& names, std::string& name) {
  const std::string_view code(source.current_code.data(), source.current_code.size());
  category_place* const place = place_of(source, code);
  changing_clock changing_since;
  // A row that finds no name, or a name that would break its row, reads the
  // file itself once more before it says so, rather than trust a block held.
  bool looked_afresh = false;
  for (;;) {
    std::unique_ptr<byte_source> file = file_for_row(source, names, changing_since);
    name_search search;
    try {
      search = read_name(source, names, changing_since, std::move(file), place, code, name);
    } catch (const changed_while_read&) {
      forget_changed_file(source, names, changing_since);
      continue;
    }
    // A file whose identity cannot be told is read afresh for every row.
    if (!source.known_file) source.block = {};
    const bool faulty = search.found && fault_of_name(name) != name_fault::none;
    if ((!search.found || faulty) && !looked_afresh) {
      looked_afresh = true;
      source.block = {};
      continue;
    }
    if (!search.found) {
      if (place != nullptr) *place = {};
      too_few_names_now(source, code, search.lines_of_code);
    }
    if (faulty) name_breaks_row(source, code);
    return;
  }
}

}  // namespace teamgen
