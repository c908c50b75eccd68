#include "check/highest_id.h"

#include <algorithm>
#include <memory>

#include "check/field_reader.h"
#include "check/row_rules.h"
#include "check/team_file_source.h"
#include "platform/failure.h"
#include "platform/names_folder.h"
#include "platform/wildcards.h"

namespace teamgen {

namespace {

// Whatever its stop: the user can run --check on the file.
std::string see_check(const std::string& file) {
  return ": run teamgen --check " + file + " to see why";
}

// The IDs of one team file's rows, its header checked.
class id_reader final : public field_reader::line_handler {
 public:
  explicit id_reader(const std::string& file) : file_(file) {}

  void line_ended(field_reader& line) override {
    if (line.line() == 1) {
      if (!line.first_line_whole() || !is_team_file_header(line.first_line())) {
        throw failure(file_ + " is not a team file: its first line is no team file's header" +
                      see_check(file_));
      }
      return;
    }
    if (line.fields() == 1 && line.length(row_field::id) == 0) return;  // an empty line
    const std::optional<std::int32_t> id =
        line.whole(row_field::id) ? plain_number(line.kept(row_field::id)) : std::nullopt;
    if (!id) {
      throw failure(file_ + ":" + std::to_string(line.line()) + ": the ID " +
                    line.quoted_field(row_field::id) + " cannot be read" + see_check(file_));
    }
    if (!highest_ || *id > *highest_) highest_ = id;
  }

  std::optional<std::int32_t> highest() const { return highest_; }

 private:
  const std::string& file_;
  std::optional<std::int32_t> highest_;
};

// The highest ID of the team file `file`, or nullopt when it has no row.
std::optional<std::int32_t> highest_in(const std::string& file, char* block,
                                       std::size_t block_size) {
  const opened_file opened =
      open_named_file(file, {.what = "team file", .read_once_too = false, .missing_refused = true});
  team_file_source source(opened.file, file, true);
  id_reader ids(file);
  field_reader reader(ids, row_rules::header_bytes(), nullptr);
  bool first = true;
  for (std::size_t got = source.read(block, block_size); got > 0;
       got = source.read(block, block_size)) {
    std::size_t skip = 0;
    if (first && got >= 3 && start_of(std::string_view(block, got)) == file_start::utf8_mark) {
      skip = 3;
      reader.skip(skip);
    }
    first = false;
    reader.take(block + skip, block + got);
  }
  if (!reader.finish()) {
    throw failure(file + " is not a team file: it is empty" + see_check(file));
  }
  return ids.highest();
}

// True when the names are one file's, as the system compares names.
bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && platform::matches_wildcards(a, b) &&
         a.find_first_of("*?") == std::string_view::npos;
}

}  // namespace

std::optional<highest_id> highest_team_id(std::string_view folder,
                                          const std::vector<std::string>& left_out) {
  constexpr std::size_t block_size = 256 * 1024;
  const std::unique_ptr<char[]> block(new char[block_size]);
  std::optional<highest_id> found;
  for (const std::string& file : platform::files_matching(std::string(folder) + "teams_*.csv")) {
    const std::string_view name = std::string_view(file).substr(folder.size());
    const bool left = std::any_of(left_out.begin(), left_out.end(),
                                  [&](const std::string& out) { return same_name(out, name); });
    if (left) continue;
    const std::optional<std::int32_t> id = highest_in(file, block.get(), block_size);
    if (id && (!found || *id > found->id)) found = highest_id{*id, file};
  }
  return found;
}

}  // namespace teamgen
