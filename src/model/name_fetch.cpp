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
  return "names file \"" + source.file_name + "\"";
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

}  // namespace

void fetch_name(names_source& source, names_folder& names, std::string& name) {
  const std::string_view code(source.current_code.data(), source.current_code.size());
  category_place* place = nullptr;
  for (std::size_t c = 0; c < categories.size(); ++c) {
    if (categories[c].code == code) place = &source.places[c];
  }
  changing_clock changing_since;
  // A row that finds no name, or a name that would break its row, looks at
  // the file itself before it says so, rather than trusting a block held.
  bool looked_afresh = false;
  for (;;) {
    std::unique_ptr<byte_source> file;
    if (!block_holds(source, names)) {
      source.block = {};
      file = open_names_file(source, names, changing_since);
      std::optional<file_identity> before = file->identity();
      if (!before || before != source.known_file) {
        // Places found in another file, or in this one before it changed, say
        // nothing of it now. A file changed since it was known, or seen
        // changing, is waited for; one never seen before (no counting went
        // before the rows) or whose identity cannot be told is read as it is.
        source.places.fill({});
        if (before && (source.known_file || source.unsettled)) {
          if (!changing_since) changing_since = names.now();
          file = settled_file(source, names, changing_since, before);
        }
        source.known_file = before;
        source.unsettled = false;
      }
    }
    // From the category's known place when it is not past the wanted line,
    // else from the start of the file.
    category_place from{0, {}};
    if (place != nullptr && place->line >= 0 && place->line <= source.used) from = *place;
    block_reading reading(source, names, changing_since, std::move(file));
    std::string_view line;
    std::int64_t line_index = from.line;  // of the next line of the code
    bool found = false;
    try {
      names_line_reader reader(reading, from.at);
      while (!found && reader.next(line)) {
        if (line_has_code(line, code)) found = line_index++ == source.used;
      }
      if (found) name.assign(name_of_line(line));
      if (place != nullptr && found) *place = {source.used + 1, reader.place()};
    } catch (const changed_while_read&) {
      // What was read may be half of one file and half of another.
      source.places.fill({});
      source.known_file.reset();
      source.block = {};
      source.unsettled = true;
      if (!changing_since) {
        changing_since = names.now();
      } else if (names.now() - *changing_since >= settling_patience) {
        kept_changing(source);
      }
      continue;
    }
    // A file whose identity cannot be told is read afresh for every row.
    if (!source.known_file) source.block = {};
    const bool faulty = found && fault_of_name(name) != name_fault::none;
    if ((!found || faulty) && !looked_afresh) {
      looked_afresh = true;
      source.block = {};
      continue;
    }
    if (!found) {
      if (place != nullptr) *place = {};
      throw failure(file_words(source) + " changed during the run and now holds only " +
                    std::to_string(line_index) + " " + std::string(code) +
                    " names, fewer than asked for");
    }
    if (faulty) {
      throw failure(file_words(source) + " changed during the run, and one of its " +
                    std::string(code) + " names now holds \";\" or a control character");
    }
    return;
  }
}

}  // namespace teamgen
