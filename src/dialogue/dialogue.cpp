#include "dialogue/dialogue.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/number_reader.h"
#include "dialogue/rules.h"
#include "dialogue/words.h"
#include "model/names_file.h"
#include "output/checked_output.h"
#include "output/team_file.h"
#include "platform/failure.h"
#include "platform/platform.h"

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
    const verdict<std::array<char, 3>> tag = check_tag(answer);
    if (tag.good()) {
      req.tag = *tag.value;
      return;
    }
    con.line(console_message(tag.why));
  }
}

// An open names file whose first bytes were read ahead, to tell what kind of
// text it holds, and are handed out again before the rest.
class read_ahead_file final : public byte_source {
 public:
  read_ahead_file(std::unique_ptr<byte_source> file, std::size_t ahead) : file_(std::move(file)) {
    char bytes[8];
    while (start_.size() < ahead) {
      const std::size_t got = file_->read(bytes, std::min(sizeof bytes, ahead - start_.size()));
      if (got == 0) break;
      start_.append(bytes, got);
    }
  }
  // The file's first bytes: as many as were asked for, or the whole file.
  std::string_view start() const { return start_; }

  std::size_t read(char* buffer, std::size_t size) override {
    if (given_ < start_.size()) {
      const std::size_t n = std::min(size, start_.size() - given_);
      std::memcpy(buffer, start_.data() + given_, n);
      given_ += n;
      return n;
    }
    return file_->read(buffer, size);
  }

  std::optional<file_identity> identity() override { return file_->identity(); }
  std::optional<file_identity> whole_identity() override { return file_->whole_identity(); }

  // Past the bytes read ahead: the file itself reads on from `offset`.
  void seek(std::uint64_t offset) override {
    file_->seek(offset);
    given_ = start_.size();
  }

 private:
  std::unique_ptr<byte_source> file_;
  std::string start_;
  std::size_t given_ = 0;
};

// The names file named by the answer, or nullptr when there is none; `name`
// becomes the name it was found under (see names_to_try).
std::unique_ptr<byte_source> open_answered_file(names_folder& names, std::string& name) {
  if (name.size() > longest_file_name) return nullptr;
  for (std::string& tried : names_to_try(name, platform::backslash_separates_folders)) {
    if (std::unique_ptr<byte_source> file = names.open(tried)) {
      name = std::move(tried);
      return file;
    }
  }
  return nullptr;
}

// Asks until a names file opens that can be read as names, and counts it.
available_names ask_names_file(console& con, names_folder& names, const request& req,
                               names_source& source) {
  const std::string team_file = team_file_name(req.tag);
  for (;;) {
    con.line(names_file_question);
    con.write(names_file_prompt);
    // A longer name than any file can have is kept only as far as needed to
    // refuse it, so a huge typed line costs no memory.
    con.whole_line_answer(source.file_name, longest_file_name + 1, "the names file's name");
    opened_names opened = open_names_file(names, source.file_name);
    if (!opened.file) {
      con.line(console_message(*opened.refused));
      continue;
    }
    // The run would empty it before reading a name from it.
    if (const std::optional<refusal> refused = check_names_file_is_not_team_file(
            opened.file->whole_identity(), names.identity_of(team_file), req.tag)) {
      con.line(console_message(*refused));
      continue;
    }
    source.known_file.reset();
    source.places.fill({});
    const counted_names counted = count_names(*opened.file, source);
    if (const std::optional<refusal> refused = check_names_file_names(counted.fault)) {
      con.line(console_message(*refused));
      continue;
    }
    return counted.available;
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
        con.line(console_message({.kind = refusal_kind::not_a_number}));
        return false;
      }
      const std::optional<refusal> refused = check_count(req.counts[i], available[i]);
      if (!refused) break;
      con.line_ends(1);
      con.line(console_message(*refused));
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
      con.line(console_message({.kind = refusal_kind::not_a_number}));
      con.line_ends(1);
      continue;
    }
    if (const std::optional<refusal> refused = check_first_id(req.first_id, req.counts)) {
      con.discard_line("the rest of the first ID's line");
      con.line_ends(1);
      con.line(console_message(*refused));
      con.line_ends(1);
      continue;
    }
    return;
  }
}

}  // namespace

opened_names open_names_file(names_folder& names, std::string& name) {
  std::unique_ptr<byte_source> opened = open_answered_file(names, name);
  if (!opened) return {nullptr, refusal{.kind = refusal_kind::no_names_file}};
  auto file = std::make_unique<read_ahead_file>(std::move(opened), names_file_start_size);
  if (const std::optional<refusal> refused = check_names_file_start(file->start())) {
    return {nullptr, refused};
  }
  return {std::move(file), std::nullopt};
}

answers run_dialogue(std::istream& in, std::ostream& out, names_folder& names) {
  console con(in, out);
  answers asked;

  write_banner(con);
  ask_tag(con, asked.req);
  const available_names available = ask_names_file(con, names, asked.req, asked.source);
  ask_counts(con, available, asked.req);
  ask_first_id(con, asked.req);
  con.flush();
  return asked;
}

void write_closing_message(std::ostream& out, const std::array<char, 3>& tag) {
  checked_output con(out, "to standard output");
  con.write("\n");
  con.write(closing_text(tag));
  // The closing message leaves its line open; the program ends it as it ends.
  con.write("\n");
  con.flush();
}

}  // namespace teamgen
