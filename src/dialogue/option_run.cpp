#include "dialogue/option_run.h"

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string_view>

#include "dialogue/dialogue.h"
#include "dialogue/rules.h"
#include "generation/driver.h"
#include "model/category.h"
#include "model/names_file.h"
#include "output/held_team_file.h"
#include "output/team_file.h"
#include "platform/failure.h"

namespace teamgen {

namespace {

// `text` between double quotes, built by appending: GCC 12 at -O3 misreads
// "\"" + a string as an overlapping copy.
std::string in_quotes(std::string_view text) {
  std::string quoted(1, '"');
  quoted += text;
  quoted += '"';
  return quoted;
}

std::string refused(std::string_view option, std::string_view value, std::string_view reason) {
  return "teamgen: " + std::string(option) + ": " + in_quotes(value) + ": " + std::string(reason);
}

std::vector<std::string_view> split(std::string_view list, char separator) {
  std::vector<std::string_view> pieces;
  for (;;) {
    const std::size_t at = list.find(separator);
    pieces.push_back(list.substr(0, at));
    if (at == std::string_view::npos) return pieces;
    list.remove_prefix(at + 1);
  }
}

std::string tag_text(const std::array<char, 3>& tag) { return std::string(tag.data(), tag.size()); }

// `pattern` with every "{TAG}" replaced by the tag.
std::string names_file_of(std::string_view pattern, const std::array<char, 3>& tag) {
  constexpr std::string_view placeholder = "{TAG}";
  std::string name;
  for (;;) {
    const std::size_t at = pattern.find(placeholder);
    name += pattern.substr(0, at);
    if (at == std::string_view::npos) return name;
    name += tag_text(tag);
    pattern.remove_prefix(at + placeholder.size());
  }
}

// A names file as the check found it: the name it opened under, where the
// counting found each category, and how many names each has.
struct counted_file {
  std::string opened_name;
  names_source source;
  available_names available{};
  std::optional<file_identity> identity;
};

// The whole identity of the file that `name` opens, or nullopt when there is
// none or it cannot be told.
std::optional<file_identity> identity_of_name(names_folder& names, const std::string& name) {
  try {
    std::unique_ptr<byte_source> file = names.open(name);
    if (!file) return std::nullopt;
    return file->whole_identity();
  } catch (const failure&) {
    // What cannot be opened is not the file that just was.
    return std::nullopt;
  }
}

// Discards what is written: standard output with --quiet.
class discarding_buffer final : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

}  // namespace

option_answers check_option_answers(const command_line& command, names_folder& names) {
  const auto error = [](std::string message) {
    return option_answers{.tags = {}, .error = std::move(message)};
  };

  // The tags.
  std::vector<std::array<char, 3>> tags;
  for (std::string_view piece : split(command.tag, ',')) {
    const verdict<std::array<char, 3>> tag = check_tag_value(piece);
    if (!tag.good()) return error(refused("--tag", piece, command_line_reason(tag.why)));
    if (const std::optional<refusal> twice = check_tag_is_new(*tag.value, tags)) {
      return error(refused("--tag", piece, command_line_reason(*twice)));
    }
    tags.push_back(*tag.value);
  }

  // The counts: CODE=N, codes in any case, each at most once.
  std::array<std::int32_t, category_total> counts{};
  std::array<std::string_view, category_total> count_given{};
  if (!command.teams.empty()) {
    std::array<bool, category_total> given{};
    for (std::string_view item : split(command.teams, ',')) {
      const verdict<teams_item> read = check_teams_item(item, given);
      if (!read.good()) return error(refused("--teams", item, command_line_reason(read.why)));
      const std::size_t c = read.value->category;
      given[c] = true;
      counts[c] = read.value->count;
      count_given[c] = item;
    }
  }

  // The first ID.
  const verdict<std::int32_t> first = check_number_value(command.first_id);
  if (!first.good()) {
    return error(refused("--first-id", command.first_id, command_line_reason(first.why)));
  }
  const std::int32_t first_id = *first.value;

  // Each tag's names file, each file opened and counted once.
  std::map<std::string, counted_file> files;
  std::vector<const counted_file*> file_of_tag;
  for (const std::array<char, 3>& tag : tags) {
    const std::string name = names_file_of(command.names, tag);
    auto found = files.find(name);
    if (found == files.end()) {
      counted_file counted;
      counted.opened_name = name;
      opened_names opened = open_names_file(names, counted.opened_name);
      if (!opened.file) {
        return error(refused("--names", name, command_line_reason(*opened.refused)));
      }
      counted.identity = opened.file->whole_identity();
      counted.source.file_name = counted.opened_name;
      const counted_names names_counted = count_names(*opened.file, counted.source);
      if (const std::optional<refusal> why = check_names_file_names(names_counted.fault)) {
        return error(refused("--names", name, command_line_reason(*why)));
      }
      counted.available = names_counted.available;
      found = files.emplace(name, std::move(counted)).first;
    }
    file_of_tag.push_back(&found->second);
  }
  // A names file that a tag's team file replaces would be lost before it is read.
  for (const auto& [name, counted] : files) {
    for (const std::array<char, 3>& tag : tags) {
      const std::string team_file = team_file_name(tag);
      if (const std::optional<refusal> same = check_names_file_is_not_team_file(
              counted.identity, identity_of_name(names, team_file), tag)) {
        return error(refused("--names", name, command_line_reason(*same)));
      }
    }
  }
  // Every count of every tag.
  for (std::size_t t = 0; t < tags.size(); ++t) {
    for (std::size_t c = 0; c < categories.size(); ++c) {
      const std::optional<refusal> too_many = check_count(counts[c], file_of_tag[t]->available[c]);
      if (!too_many) continue;
      return error("teamgen: --teams: " + in_quotes(count_given[c]) + " with " +
                   in_quotes(file_of_tag[t]->opened_name) + ": " + command_line_reason(*too_many));
    }
  }
  // The IDs run on from tag to tag; the last tag's last ID must fit.
  std::int64_t teams_per_tag = 0;
  for (std::int32_t count : counts) teams_per_tag += count > 0 ? count : 0;
  // The last tag's first ID, if it fits at all, and its teams: equal to
  // all the tags' teams counted on from the first ID.
  const std::int64_t last_first_id =
      first_id + teams_per_tag * static_cast<std::int64_t>(tags.size() - 1);
  const std::optional<refusal> too_high =
      last_first_id > std::numeric_limits<std::int32_t>::max()
          ? refusal{.kind = refusal_kind::last_id_too_high}
          : check_first_id(static_cast<std::int32_t>(last_first_id), counts);
  if (too_high)
    return error(refused("--first-id", command.first_id, command_line_reason(*too_high)));

  option_answers checked;
  for (std::size_t t = 0; t < tags.size(); ++t) {
    tag_answers answers;
    answers.req.tag = tags[t];
    answers.req.counts = counts;
    answers.req.first_id =
        static_cast<std::int32_t>(first_id + teams_per_tag * static_cast<std::int64_t>(t));
    answers.source = file_of_tag[t]->source;
    checked.tags.push_back(std::move(answers));
  }
  return checked;
}

void run_option_answers(std::vector<tag_answers>& tags, std::ostream& out, draw_source& draws,
                        names_folder& names, team_file_system& files) {
  std::size_t done = 0;
  try {
    for (tag_answers& answers : tags) {
      main(answers.req, answers.source, out, draws, names, files);
      // In its place now, whatever happens to the closing message.
      ++done;
      write_closing_message(out, answers.req.tag);
    }
  } catch (const failure& stop) {
    if (tags.size() == 1) throw;
    std::string diagnostic = stop.what();
    const auto list = [&](std::size_t from, std::size_t to) {
      std::string names_of;
      for (std::size_t t = from; t < to; ++t) {
        if (t > from) names_of += ", ";
        names_of += tag_text(tags[t].req.tag);
      }
      return names_of;
    };
    diagnostic += " (team files done: " + (done == 0 ? std::string("none") : list(0, done));
    if (done < tags.size()) diagnostic += "; stopped at " + list(done, done + 1);
    if (done + 1 < tags.size()) diagnostic += "; not begun: " + list(done + 1, tags.size());
    diagnostic += ")";
    throw failure(diagnostic, stop.stop());
  }
}

std::optional<std::string> same_team_file_refusal(const std::vector<tag_answers>& tags,
                                                  team_file_system& files) {
  std::vector<std::array<char, 3>> tag_list;
  for (const tag_answers& answers : tags) tag_list.push_back(answers.req.tag);
  const std::optional<std::array<std::size_t, 2>> same = tags_of_one_team_file(tag_list, files);
  if (!same) return std::nullopt;
  return refused(
      "--tag", tag_text(tag_list[(*same)[0]]),
      "names the same file as " + in_quotes(tag_text(tag_list[(*same)[1]])) + " in this folder");
}

std::ostream& discarding_stream() {
  static discarding_buffer buffer;
  static std::ostream stream(&buffer);
  return stream;
}

}  // namespace teamgen
