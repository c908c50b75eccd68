#include "check/files_check.h"

#include <algorithm>
#include <optional>

#include "check/file_check.h"
#include "check/id_register.h"
#include "check/repeat_words.h"
#include "platform/failure.h"

namespace teamgen {

namespace {

// Where the first row with a repeated ID stands: the file's index and the
// line; 16 bytes for each repeated ID.
struct id_place {
  std::int32_t id = 0;
  std::uint32_t file = 0;
  std::uint64_t line = 0;  // 0: not told, after a file that cannot be read again
  bool operator<(const id_place& other) const { return id < other.id; }
};

// A source that ends, as if at the file's end, once `done` is set.
class source_until final : public byte_source {
 public:
  source_until(byte_source& source, const bool& done) : source_(source), done_(done) {}
  std::size_t read(char* buffer, std::size_t size) override {
    return done_ ? 0 : source_.read(buffer, size);
  }
  void seek(std::uint64_t offset) override { source_.seek(offset); }

 private:
  byte_source& source_;
  const bool& done_;
};

// A file that is not the version it was when first opened.
class file_changed : public failure {
 public:
  using failure::failure;
};

// The check of several files (check_team_files).
class files_check {
 public:
  files_check(const std::vector<std::string>& names, const team_file_opener& open,
              const file_fault_sink& fault, const unreadable_sink& unreadable)
      : names_(names),
        open_(open),
        fault_(fault),
        unreadable_(unreadable),
        read_(names.size()),
        versions_(names.size()) {}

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

  // Stops the check unless `source`, file `k` opened or read again, is the
  // version of it that was first read.
  void check_version(std::size_t k, byte_source& source) {
    if (!versions_[k]) return;
    const std::optional<file_identity> now = source.whole_identity();
    if (!now || *now != *versions_[k]) {
      throw file_changed(names_[k] + " changed while it was checked: check it again");
    }
  }

  // True when file `k`, opened as `version`, is a file read before under
  // another name or the same.
  bool read_before(std::size_t k, const std::optional<file_identity>& version) const {
    if (!version) return false;
    for (std::size_t j = 0; j < k; ++j) {
      if (read_[j] != reading::not_read && versions_[j] && same_file(*versions_[j], *version)) {
        return true;
      }
    }
    return false;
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
    const std::optional<file_identity> version = opened.source->whole_identity();
    // A file named twice, or under two names, is read once.
    if (read_before(k, version)) return;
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
    versions_[k] = version;
    // Rows and faults of one version: a file written while it was read is
    // not taken for either.
    if (!opened.read_once) check_version(k, *opened.source);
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
  // whose place is not known yet, and sorts the places by ID.
  void find_first_rows(std::size_t last) {
    bool after_once = false;    // a file read once came before
    bool after_unread = false;  // a file could not be read again
    bool all_found = places_.size() == repeated_count_;
    const fault_sink ignored = [](std::uint64_t, std::string_view) {};
    for (std::size_t j = 0; j <= last && !all_found; ++j) {
      if (read_[j] == reading::not_read) continue;
      if (read_[j] == reading::once) {
        after_once = true;
        continue;
      }
      const id_judge judge = [&](std::int32_t id, const line_start& row) -> std::string {
        if (all_found || !repeated_.contains(id) || !placed_.insert(id)) return {};
        // A row whose ID a file read once may have had before it is not
        // named as the first: only that it was not.
        const bool known = !after_unread && !(after_once && once_ids_.contains(id));
        places_.push_back({id, static_cast<std::uint32_t>(j), known ? row.line : 0});
        all_found = places_.size() == repeated_count_;
        return {};
      };
      try {
        opened_team_file again = open_(j);
        check_version(j, *again.source);
        source_until until_all_found(*again.source, all_found);
        check_team_file(until_all_found, names_[j], judge, ignored);
        check_version(j, *again.source);
      } catch (const file_changed&) {
        throw;
      } catch (const failure&) {
        after_unread = true;
      }
    }
    std::sort(places_.begin(), places_.end());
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
      return id_of_the_row_at(id, names_[first.file], first.line);
    };
    const fault_sink fault = [&](std::uint64_t line, std::string_view what) {
      hand_on(k, line, what);
    };
    try {
      opened_team_file again = open_(k);
      check_version(k, *again.source);
      // The header is read again with the first line; a later line is
      // reached by its place.
      if (from.line == 1) {
        check_team_file(*again.source, names_[k], judge, fault);
      } else {
        again.source->seek(from.offset);
        check_team_file(*again.source, names_[k], judge, fault, &from);
      }
      check_version(k, *again.source);
    } catch (const file_changed&) {
      throw;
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
  // Each file as first read (size and last write with it), where told.
  std::vector<std::optional<file_identity>> versions_;

  id_register ids_;
  // Only where IDs repeat: which IDs do, and where each was first.
  id_register repeated_;
  std::size_t repeated_count_ = 0;
  id_register placed_;
  std::vector<id_place> places_;  // sorted by ID after each search (find_first_rows)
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
