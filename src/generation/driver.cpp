#include "generation/driver.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "generation/first_speciality.h"
#include "generation/selection.h"
#include "generation/team_attributes.h"
#include "model/failure.h"
#include "model/platform.h"
#include "output/checked_output.h"
#include "output/team_file.h"

namespace teamgen {

namespace {

struct held_file_closer {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The held team file as an output stream. What is written is kept in the
// block until the stream is flushed and then handed to the C library, whose
// own buffer is off, in one write; so a failed write shows at the flush, as
// with a file stream, and nothing is left over for the closing to write.
class held_file_buffer final : public std::streambuf {
 public:
  explicit held_file_buffer(std::FILE* file) : file_(file) { empty_block(); }

 protected:
  int_type overflow(int_type c) override {
    if (!put_out()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  int sync() override { return put_out() ? 0 : -1; }
  // What does not fit in the block (a block of gathered rows) goes to the
  // file in one write after what the block holds, not in pieces of its size.
  std::streamsize xsputn(const char* text, std::streamsize n) override {
    const auto size = static_cast<std::size_t>(n);
    if (size <= static_cast<std::size_t>(epptr() - pptr())) {
      std::memcpy(pptr(), text, size);
      pbump(static_cast<int>(n));
      return n;
    }
    if (!put_out()) return 0;
    return static_cast<std::streamsize>(std::fwrite(text, 1, size, file_));
  }

 private:
  void empty_block() { setp(block_.data(), block_.data() + block_.size()); }
  // Writes out the block; what a failed write leaves is dropped with it.
  bool put_out() {
    const auto held = static_cast<std::size_t>(pptr() - pbase());
    const std::size_t put = held == 0 ? 0 : std::fwrite(pbase(), 1, held, file_);
    empty_block();
    return put == held;
  }

  std::FILE* file_;
  std::array<char, 4096> block_;
};

}  // namespace

void make_teams(request& req, names_source& source, std::ostream& console,
                team_file_writer& team_file, draw_source& draws, names_folder& names) {
  checked_output checked_console(console, "to standard output");
  team_file.header();
  checked_console.put_out("\n");

  // Draws that take time hide the writing of a row and its dot within their
  // spacing, so every dot and row goes out as soon as it is made, and a kill
  // loses no more than the team being made. Draws that come at once leave
  // the writing as the cost of a team: its rows and dots are then gathered
  // and put out in blocks, the dots after their rows, so that a dot on the
  // screen stands for a row in the file.
  const bool in_blocks = !draws.takes_time();
  if (in_blocks) team_file.gather_rows();
  std::string dots;
  const auto put_out_gathered = [&] {
    team_file.put_out_rows();
    checked_console.put_out(dots);
    dots.clear();
  };

  team_record team;
  std::int32_t written = 0;
  try {
    for (std::size_t c = 0; c < categories.size(); ++c) {
      for (std::size_t i = 0; i < source.current_code.size(); ++i) {
        source.current_code[i] = categories[c].code[i];
      }
      source.used = 0;
      while (req.counts[c] > 0) {
        if (!in_blocks) checked_console.put_out(".");
        // The dialogue has made sure that the last ID fits.
        make_new(team, req.first_id + written, draws);
        const std::int32_t draw = draws.next();
        team.speciality_count = adjusted_speciality_count(c, team.speciality_count);
        team.specialities[0] = pick(first_speciality_table(c), draw);
        for (std::int32_t k = 1; k < team.speciality_count; ++k) get_spec(team, draws);
        const bool rows_put_out = team_file.row(team, source, names);
        if (in_blocks) {
          dots += '.';
          if (rows_put_out) {
            checked_console.put_out(dots);
            dots.clear();
          }
        }
        ++source.used;
        ++written;
        --req.counts[c];
      }
    }
  } catch (const failure&) {
    // The rows gathered before a stop are whole and stay, with their dots,
    // unless writing them is what failed; the stop reported is the first.
    if (in_blocks) {
      try {
        put_out_gathered();
      } catch (const failure&) {
      }
    }
    throw;
  }
  if (in_blocks) put_out_gathered();
}

void main(request& req, names_source& source, std::ostream& console, draw_source& draws,
          names_folder& names) {
  const std::string file_name = team_file_name(req.tag);
  const std::optional<std::filesystem::path> path = platform::path_of_typed_name(file_name);
  if (!path) {
    throw failure("cannot create team file \"" + file_name + "\": the tag is not text");
  }
  errno = 0;
  bool in_use = false;
  std::unique_ptr<std::FILE, held_file_closer> file(platform::create_held_file(*path, in_use));
  if (in_use) {
    throw failure("cannot create team file \"" + file_name + "\": it is open in another program");
  }
  if (!file) throw failure(with_reason("cannot create team file \"" + file_name + "\"", errno));
  // The stream's block is the only buffer.
  std::setvbuf(file.get(), nullptr, _IONBF, 0);
  held_file_buffer buffer(file.get());
  std::ostream stream(&buffer);
  team_file_writer team_file(stream, req.tag);
  try {
    make_teams(req, source, console, team_file, draws, names);
  } catch (const failure&) {
    // A write that failed part-way (a full disk, a file-size limit) may have
    // left part of a row; cut the file back to the rows written whole while
    // it is still held.
    platform::cut_back(file.get(), static_cast<std::uint64_t>(team_file.whole_lines()));
    throw;
  }
  errno = 0;
  if (std::fclose(file.release()) != 0) {
    throw failure(with_reason("cannot write team file \"" + file_name + "\"", errno));
  }
}

}  // namespace teamgen
