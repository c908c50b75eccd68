/*
 * Takes a run given by options from its parsed command line to its team files and closing reports.
 * check_option_answers settles the answers before any team is made and returns either an error or
 * one tag_answers for each tag. run_option_answers then makes the files in that order and, when
 * asked, leaves each tag's result in the same tag_answers, from which write_summaries prints its
 * tables afterwards. Once a team file is in place, a failed message is rethrown with words that
 * say so, so that the user does not take the teams for lost.
 */
#include "dialogue/option_run.h"

#include <cstdint>
#include <map>
#include <optional>
#include <streambuf>
#include <string_view>

#include "dialogue/check_command.h"
#include "dialogue/dialogue.h"
#include "generation/driver.h"
#include "intake/intake.h"
#include "intake/next_id.h"
#include "output/checked_output.h"
#include "output/team_file.h"
#include "platform/failure.h"

namespace teamgen {

namespace {

// The array has no terminating null, so its length goes with it.
std::string tag_text(const std::array<char, 3>& tag) { return std::string(tag.data(), tag.size()); }

// `pattern` with every "{TAG}" replaced by the tag.
std::string names_file_of(std::string_view pattern, const std::array<char, 3>& tag) {
  constexpr std::string_view placeholder = "{TAG}";
  std::string name;
  // The text before the placeholder is added ahead of the test, so the last round adds the rest:
  // "{TAG}_names.txt" with N_T gives "N_T_names.txt". A pattern without the placeholder comes back
  // as it is, and all tags then share one names file.
  for (;;) {
    const std::size_t at = pattern.find(placeholder);
    name += pattern.substr(0, at);
    if (at == std::string_view::npos) return name;
    name += tag_text(tag);
    pattern.remove_prefix(at + placeholder.size());
  }
}

// Discards what is written: standard output with --quiet.
class discarding_buffer final : public std::streambuf {
 protected:
  // No put area is set, so characters arrive here; a result other than eof counts as written and
  // keeps the stream from going bad.
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

}  // namespace

// Stops at the first refusal. The order matters: the tags and counts come first because the later
// checks are made against them.
option_answers check_option_answers(const command_line& command, names_folder& names,
                                    team_file_system& team_files) {
  const auto error = [](std::string message) {
    return option_answers{.tags = {}, .error = std::move(message), .notes = {}};
  };
  const auto reason = [](const refusal& why) {
    return refusal_words(why, front_end::command_line);
  };

  const tags_intake tags = accept_tags_list(command.tag);
  if (tags.why) return error(option_refusal("--tag", tags.refused_tag, reason(*tags.why)));

  const counts_intake counts = accept_counts_list(command.teams);
  if (counts.why) return error(option_refusal("--teams", counts.refused_item, reason(*counts.why)));

  // "next": after the folder's team files, looked for once the other
  // answers are taken. Every tag's IDs, running on from tag to tag, must fit.
  const bool next_id = is_next_first_id(command.first_id);
  // For "next" the 0 only fills the place until the folder's team files have been looked through
  // below.
  const verdict<std::int32_t> first_id =
      next_id
          ? verdict<std::int32_t>{.value = 0, .why = {}}
          : accept_first_id(command.first_id, number_form::value, &counts.counts, tags.tags.size());
  if (!first_id.good()) {
    return error(option_refusal("--first-id", command.first_id, reason(first_id.why)));
  }

  // Each tag's names file, each file accepted once, and none of them the
  // team file of any tag, which the run replaces with the teams it makes.
  std::map<std::string, accepted_names_file> files;
  std::vector<std::string> notes;
  // One entry for each tag, in tag order. The pointers stay good while files grows, since a
  // std::map does not move its elements.
  std::vector<const accepted_names_file*> file_of_tag;
  for (const std::array<char, 3>& tag : tags.tags) {
    const std::string name = names_file_of(command.names, tag);
    auto found = files.find(name);
    if (found == files.end()) {
      verdict<accepted_names_file> accepted =
          accept_names_file(names, name, tags.tags, front_end::command_line);
      if (!accepted.good()) return error(option_refusal("--names", name, reason(accepted.why)));
      for (std::string& note : note_lines(*accepted.value, front_end::command_line)) {
        notes.push_back(std::move(note));
      }
      found = files.emplace(name, std::move(*accepted.value)).first;
    }
    file_of_tag.push_back(&found->second);
  }
  // Every count against every tag's file.
  for (const accepted_names_file* file : file_of_tag) {
    // The category refused is also the index of its item in the --teams list, which the message
    // quotes.
    if (const std::optional<count_refusal> too_many =
            accept_counts(counts.counts, file->available)) {
      return error(option_count_refusal(counts.items[too_many->category], file->name,
                                        reason(too_many->why)));
    }
  }
  std::int32_t first = *first_id.value;
  if (next_id) {
    const verdict<next_first_id> after =
        accept_next_first_id(tags.tags, folder_team_files(), open_folder_team_file);
    if (!after.good()) {
      return error(option_refusal("--first-id", command.first_id, reason(after.why)));
    }
    first = after.value->first_id;
    // Must stay the last note added: a refused plan takes it back with notes.back().
    notes.push_back(after.value->note);
  }
  // The IDs run on from tag to tag; every tag's must fit.
  const verdict<run_plan> plan = plan_run(tags.tags, counts.counts, first);
  if (!plan.good()) {
    option_answers refused =
        error(option_refusal("--first-id", command.first_id, reason(plan.why)));
    // Which first ID "next" took, that the last ID is refused from.
    if (next_id) refused.notes.push_back(notes.back());
    return refused;
  }
  // Last, since telling it creates a file for each tag that has none.
  const tags_intake team_file_tags = accept_team_files(tags.tags, team_files);
  if (team_file_tags.why) {
    return error(option_refusal("--tag", team_file_tags.refused_tag, reason(*team_file_tags.why)));
  }

  option_answers checked;
  checked.notes = std::move(notes);
  // The plan's runs and file_of_tag follow the order of tags.tags, so one index joins them.
  for (std::size_t t = 0; t < tags.tags.size(); ++t) {
    tag_answers answers;
    answers.req = plan.value->runs[t];
    answers.source = file_of_tag[t]->source;
    checked.tags.push_back(std::move(answers));
  }
  return checked;
}

void run_option_answers(std::vector<tag_answers>& tags, std::ostream& out, draw_source& draws,
                        names_folder& names, team_file_system& files, const team_file_notes& notes,
                        bool summarize) {
  // How many tags have their team file in place; until the loop ends it is also the index of the
  // tag to go on with.
  std::size_t done = 0;
  try {
    for (tag_answers& answers : tags) {
      try {
        main(answers.req, answers.source, out, draws, names, files, notes,
             summarize ? &answers.made : nullptr);
      } catch (const failure_in_place&) {
        // This failure means that the file already holds the new teams, so its tag counts as done
        // before the failure goes on.
        ++done;
        throw;
      }
      // In its place now, whatever happens to the closing message.
      ++done;
      write_closing_message_in_place(out, answers.req.tag);
    }
  } catch (const failure& stop) {
    // With one tag there is no progress to list, and the bare throw keeps the failure's own type
    // and words.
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
    // For tags N_T, ABC and XYZ with ABC failing before its file is in place, done is 1 and this
    // adds " (team files done: N_T; stopped at ABC; not begun: XYZ)".
    diagnostic += " (team files done: " + (done == 0 ? std::string("none") : list(0, done));
    if (done < tags.size()) diagnostic += "; stopped at " + list(done, done + 1);
    if (done + 1 < tags.size()) diagnostic += "; not begun: " + list(done + 1, tags.size());
    diagnostic += ")";
    throw failure(diagnostic, stop.stop());
  }
}

// To be called only once the tag's team file is in place, since a failure here is reported as one
// that left the new teams there.
void write_closing_message_in_place(std::ostream& out, const std::array<char, 3>& tag,
                                    std::string_view note) {
  try {
    write_closing_message(out, tag, note);
  } catch (const failure_in_place&) {
    // Caught ahead of the general failure and passed on unchanged, or the words about the new
    // teams would be added to it again.
    throw;
  } catch (const failure& failed) {
    throw failure_in_place(failed.what() + holds_the_new_teams(team_file_name(tag)), failed.stop());
  }
}

void write_summaries(const std::vector<tag_answers>& tags, std::ostream& out, bool after_progress) {
  std::string text;
  for (const tag_answers& answers : tags) {
    // An empty line parts the tables, and also sets the first one off from progress lines already
    // on the screen.
    if (!text.empty() || after_progress) text += '\n';
    text += summary_table(team_file_name(answers.req.tag), answers.made);
  }
  // Every team file is in place by now: a failed write says so.
  try {
    checked_output con(out, "to standard output");
    con.write(text);
    // Flushed inside the try, so that a failure that shows only now gets the same words as one
    // from the write.
    con.flush();
  } catch (const failure& failed) {
    if (tags.size() == 1) {
      throw failure_in_place(failed.what() + holds_the_new_teams(team_file_name(tags[0].req.tag)),
                             failed.stop());
    }
    // All the tags are listed, since the summaries come after the last team file.
    std::string done;
    for (const tag_answers& answers : tags) {
      if (!done.empty()) done += ", ";
      done += tag_text(answers.req.tag);
    }
    throw failure_in_place(std::string(failed.what()) + " (team files done: " + done + ")",
                           failed.stop());
  }
}

// Both objects are made on the first call and shared by later ones; the buffer comes first because
// the stream keeps a pointer to it.
std::ostream& discarding_stream() {
  static discarding_buffer buffer;
  static std::ostream stream(&buffer);
  return stream;
}

}  // namespace teamgen
