/*
 * Finds the highest ID in team files, and gives up where a row's ID cannot be known, since that
 * row might hold a higher one. Blocks of a file go through a field_reader, which hands each ended
 * line to id_rows; this puts the line through the row rules and learns its ID from the judge they
 * call. The first stop ends the search, over one file or several, and is returned with its file,
 * line and reason.
 */
#include "check/highest_id.h"

#include <memory>

#include "check/field_reader.h"
#include "check/row_rules.h"
#include "platform/failure.h"

namespace teamgen {

namespace {

// Reads each line by the check's row rules, and keeps the highest ID they
// read; stops at the first line where the IDs cannot be known.
class id_rows final : public field_reader::line_handler {
 public:
  explicit id_rows(std::string_view file_name) : rules_(file_name, judge_, fault_) {}

  // Lines left in a block after a stop still arrive here, and are passed over.
  void line_ended(field_reader& line) override {
    if (stop_) return;
    const std::uint64_t rows_before = rules_.totals().rows;
    judged_ = false;
    line_fault_.clear();
    rules_.line_ended(line);
    if (line.line() == 1 && !rules_.header_found()) {
      stop(1, "the first line is not a team file's header");
    } else if (rules_.totals().rows > rows_before && !judged_) {
      stop(line.line(), line_fault_);
    }
  }

  void stop(std::uint64_t line, std::string what) {
    if (!stop_) stop_ = unknown_ids{.file = {}, .line = line, .what = std::move(what)};
  }
  bool stopped() const { return stop_.has_value(); }
  const std::optional<unknown_ids>& stopped_at() const { return stop_; }
  std::optional<std::int32_t> highest() const { return highest_; }

 private:
  bool judged_ = false;
  std::string line_fault_;  // the line's first fault
  std::optional<std::int32_t> highest_;
  std::optional<unknown_ids> stop_;
  const id_judge judge_ = [this](std::int32_t id, const line_start&) {
    judged_ = true;
    if (!highest_ || id > *highest_) highest_ = id;
    // No fault is told for any ID, so a repeated one is accepted.
    return std::string();
  };
  const fault_sink fault_ = [this](std::uint64_t, std::string_view what) {
    if (line_fault_.empty()) line_fault_ = what;
  };
  row_rules rules_;  // after the judge and the sink it holds
};

}  // namespace

highest_id_found highest_id_in(byte_source& file, std::string_view file_name) {
  id_rows rows(file_name);
  field_reader reader(rows, row_rules::header_bytes(), nullptr);
  constexpr std::size_t block_size = 256 * 1024;
  const std::unique_ptr<char[]> block(new char[block_size]);
  highest_id_found found;
  found.files = 1;
  const auto stopped = [&](std::uint64_t line, std::string what) {
    found.stop = unknown_ids{.file = std::string(file_name), .line = line, .what = std::move(what)};
    return found;
  };
  const start_read opening = read_start(file, block.get(), block_size);
  std::size_t skip = 0;
  switch (opening.start) {
    case file_start::utf8_mark:
      skip = 3;
      break;
    case file_start::utf16:
      return stopped(1, "the file is UTF-16 text");
    case file_start::plain:
      break;
  }
  reader.skip(skip);
  reader.take(block.get() + skip, block.get() + opening.bytes);
  while (!rows.stopped()) {
    const std::size_t got = file.read(block.get(), block_size);
    if (got == 0) break;
    reader.take(block.get(), block.get() + got);
  }
  // An empty file holds no ID: one that another run creates for a moment
  // to tell its team file (accept_team_files) is passed over too.
  if (!rows.stopped() && !reader.finish()) return found;
  // The highest ID of the rows before the stop is not handed on: found.id stays unset.
  if (rows.stopped()) return stopped(rows.stopped_at()->line, rows.stopped_at()->what);
  found.id = rows.highest();
  if (found.id) found.file = file_name;
  return found;
}

// When `stop` is set, `id` may still hold the highest of the files before it, so look at `stop`
// first.
highest_id_found highest_id_of(const std::vector<std::string>& names,
                               const team_file_opener& open) {
  highest_id_found all;
  for (std::size_t k = 0; k < names.size(); ++k) {
    highest_id_found one;
    try {
      const opened_team_file opened = open(k);
      one = highest_id_in(*opened.source, names[k]);
    } catch (const failure& unreadable) {
      all.stop = unknown_ids{.file = names[k], .line = 0, .what = unreadable.what()};
      return all;
    }
    ++all.files;
    if (one.stop) {
      all.stop = std::move(one.stop);
      return all;
    }
    // On a tie the earlier file is kept: highest IDs of 12, 40 and 40 name the second file.
    if (one.id && (!all.id || *one.id > *all.id)) {
      all.id = one.id;
      all.file = names[k];
    }
  }
  return all;
}

}  // namespace teamgen
