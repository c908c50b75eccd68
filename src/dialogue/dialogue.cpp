#include "dialogue/dialogue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dialogue/words.h"
#include "intake/intake.h"
#include "intake/number_reader.h"
#include "output/checked_output.h"
#include "output/held_team_file.h"
#include "platform/failure.h"

namespace teamgen {

namespace {

// The console: everything written is on the screen before an answer is read,
// and a failed write stops the run.
class console {
 public:
  console(std::istream& in, std::ostream& out) : in_(in), out_(out, "to standard output") {}

  void write(std::string_view text) { out_.write(text); }
  void line(std::string_view text) {
    write(text);
    line_ends(1);
  }
  void line_ends(int count) {
    for (int i = 0; i < count; ++i) write("\n");
  }

  void flush() { out_.flush(); }

  // Reads the rest of the current line up to `limit` characters. Returns true
  // with the line end consumed when the line ended first; false when `limit`
  // characters were taken (the rest of the line stays unread).
  bool line_answer(std::string& answer, std::size_t limit, std::string_view awaited) {
    flush();
    answer.clear();
    while (answer.size() < limit) {
      int c = in_.get();
      if (c == std::char_traits<char>::eof()) throw input_ended(awaited);
      if (c == '\n') return true;
      if (c == '\r' && in_.peek() == '\n') {
        in_.get();
        return true;
      }
      answer.push_back(static_cast<char>(c));
    }
    return false;
  }

  // Reads the whole current line and its line end, keeping at most `keep`
  // characters of it in `answer`.
  void whole_line_answer(std::string& answer, std::size_t keep, std::string_view awaited) {
    if (line_answer(answer, keep, awaited)) return;
    discard_line(awaited);
  }

  // Reads and drops characters up to and including the next line end.
  void discard_line(std::string_view awaited) {
    for (;;) {
      int c = in_.get();
      if (c == std::char_traits<char>::eof()) throw input_ended(awaited);
      if (c == '\n') return;
    }
  }

  number_status number(std::int32_t& value, std::string_view awaited) {
    flush();
    number_status status = read_number(in_, value);
    if (status == number_status::end_of_input) throw input_ended(awaited);
    return status;
  }

 private:
  static failure input_ended(std::string_view awaited) {
    return failure("standard input ended while waiting for " + std::string(awaited));
  }

  std::istream& in_;
  checked_output out_;
};

void write_banner(console& con) { con.write(banner_text()); }

void ask_tag(console& con, request& req) {
  std::string answer;
  for (;;) {
    con.write(tag_prompt);
    // A line that ends before the tag's characters do has consumed its line
    // end; a longer one has the rest dropped.
    bool line_ended = con.line_answer(answer, req.tag.size(), "the country tag");
    if (!line_ended) con.discard_line("the rest of the country tag's line");
    const verdict<std::array<char, 3>> tag = accept_tag(answer, front_end::console);
    if (tag.good()) {
      req.tag = *tag.value;
      // The dialogue goes on: the file may be closed before the run ends.
      if (team_file_open_elsewhere(req.tag)) con.line(team_file_held_note(req.tag));
      return;
    }
    con.line(refusal_words(tag.why, front_end::console));
  }
}

// Asks until a names file is accepted, and gives its counts. A `given`
// answer is the first, shown as a typed one shows.
available_names ask_names_file(console& con, names_folder& names, const request& req,
                               names_source& source, std::optional<std::string_view> given) {
  std::string answer;
  for (;;) {
    con.line(names_file_question);
    con.write(names_file_prompt);
    if (given) {
      answer = *given;
      // Shown as every quoted name is: a byte of the path that is not
      // printable UTF-8 is escaped, never sent to the terminal.
      con.line(shown_text(answer));
      given.reset();
    } else {
      // A longer name than any file can have is kept only as far as needed
      // to refuse it, so a huge typed line costs no memory.
      con.whole_line_answer(answer, longest_file_name + 1, "the names file's name");
    }
    verdict<accepted_names_file> accepted =
        accept_names_file(names, answer, std::span(&req.tag, 1), front_end::console);
    if (!accepted.good()) {
      con.line(refusal_words(accepted.why, front_end::console));
      continue;
    }
    for (const std::string& note : note_lines(*accepted.value, front_end::console)) con.line(note);
    source = std::move(accepted.value->source);
    return accepted.value->available;
  }
}

// One pass over the ten counts; false when an answer was not a number.
bool ask_counts_once(console& con, const available_names& available, request& req) {
  con.line_ends(2);
  for (std::size_t i = 0; i < categories.size(); ++i) {
    const std::string prompt = count_prompt(i);
    for (;;) {
      con.write(prompt);
      if (con.number(req.counts[i], "a team count") == number_status::not_a_number) {
        con.discard_line("the rest of a team count's line");
        con.line_ends(1);
        con.line(refusal_words({.kind = refusal_kind::not_a_number}, front_end::console));
        return false;
      }
      const std::optional<refusal> refused = check_count(req.counts[i], available[i]);
      if (!refused) break;
      con.line_ends(1);
      con.line(refusal_words(*refused, front_end::console));
    }
  }
  con.line_ends(2);
  return true;
}

// A non-number anywhere asks all ten counts again, from the first.
void ask_counts(console& con, const available_names& available, request& req) {
  while (!ask_counts_once(con, available, req)) {
  }
}

void ask_first_id(console& con, request& req) {
  for (;;) {
    con.write(first_id_prompt);
    if (con.number(req.first_id, "the first ID") == number_status::not_a_number) {
      con.discard_line("the rest of the first ID's line");
      con.line_ends(1);
      con.line(refusal_words({.kind = refusal_kind::not_a_number}, front_end::console));
      con.line_ends(1);
      continue;
    }
    if (const verdict<std::int32_t> checked = accept_first_id(req.first_id, req.counts);
        !checked.good()) {
      con.discard_line("the rest of the first ID's line");
      con.line_ends(1);
      con.line(refusal_words(checked.why, front_end::console));
      con.line_ends(1);
      continue;
    }
    return;
  }
}

}  // namespace

answers run_dialogue(std::istream& in, std::ostream& out, names_folder& names,
                     std::optional<std::string_view> names_file_answer) {
  console con(in, out);
  answers asked;

  write_banner(con);
  ask_tag(con, asked.req);
  const available_names available =
      ask_names_file(con, names, asked.req, asked.source, names_file_answer);
  ask_counts(con, available, asked.req);
  ask_first_id(con, asked.req);
  con.flush();
  return asked;
}

void write_closing_message(std::ostream& out, const std::array<char, 3>& tag,
                           std::string_view note) {
  checked_output con(out, "to standard output");
  con.write("\n");
  if (!note.empty()) {
    con.write(note);
    con.write("\n");
  }
  con.write(closing_text(tag));
  // The closing message leaves its line open; the program ends it as it ends.
  con.write("\n");
  con.flush();
}

}  // namespace teamgen
