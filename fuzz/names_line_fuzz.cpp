// Fuzzes the names-file line reader: whatever the bytes and however the reads
// are cut, it must give exactly the lines of a plain reference split, and no
// line longer than 100 characters; and a reader started at the place of any
// line must go on exactly as the one that read the file from its start; and
// the counting pass, which scans its own blocks, must count what those lines
// hold.
//
// Input: one byte that seeds the sizes of the reads, one byte for how many
// times the rest is repeated to form the file (so that files pass the
// reader's block size), then the file's bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "model/category.h"
#include "model/names_counter.h"
#include "model/names_file.h"
#include "model/records.h"
#include "platform/unicode.h"
#include "testing/require.h"

namespace {

using teamgen::require;

// Hands the file out in reads of varying sizes, 1 to 4096 bytes.
class chopped_file final : public teamgen::byte_source {
 public:
  chopped_file(std::string_view bytes, std::uint32_t seed)
      : bytes_(bytes), rest_(bytes), state_(seed) {}
  std::size_t read(char* buffer, std::size_t size) override {
    require(size > 0);
    state_ = state_ * 1103515245u + 12345u;
    const std::size_t pick = (state_ >> 16) % 8 == 0 ? 4096 : (state_ >> 16) % 200 + 1;
    const std::size_t n = std::min({size, pick, rest_.size()});
    std::memcpy(buffer, rest_.data(), n);
    rest_.remove_prefix(n);
    return n;
  }
  void seek(std::uint64_t offset) override {
    require(offset <= bytes_.size());
    rest_ = bytes_.substr(static_cast<std::size_t>(offset));
  }

 private:
  std::string_view bytes_;
  std::string_view rest_;
  std::uint32_t state_;
};

// Where a piece of `line`, longer than 100 bytes, ends: at byte 100, or
// before the whole UTF-8 character that byte 100 would cut.
std::size_t reference_piece(std::string_view line) {
  for (std::size_t at = 97; at < 100; ++at) {
    if (teamgen::platform::utf8_character_length(line.substr(at)) > 100 - at) return at;
  }
  return 100;
}

// A byte-order mark at the start is no part of the first line, lines end at
// LF, a CR just before it belongs to the line end, a last line without LF
// counts, and a longer line is cut into pieces of at most 100 bytes, between
// characters. (A CR LF's CR counts to the line's length for the pieces, and
// an empty rest of a line cut is no line.)
std::vector<std::string_view> reference_lines(std::string_view file) {
  std::vector<std::string_view> lines;
  if (file.starts_with("\xEF\xBB\xBF")) file.remove_prefix(3);
  while (!file.empty()) {
    const std::size_t feed = file.find('\n');
    std::string_view line = file.substr(0, feed);
    const bool fed = feed != std::string_view::npos;
    file = fed ? file.substr(feed + 1) : std::string_view{};
    bool cut = false;
    while (line.size() > 100) {
      const std::size_t piece = reference_piece(line);
      lines.push_back(line.substr(0, piece));
      line.remove_prefix(piece);
      cut = true;
    }
    if (fed && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() || !cut) lines.push_back(line);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint32_t seed = data[0];
  const std::size_t repeats = data[1] % 40 + 1;
  const std::string_view piece(reinterpret_cast<const char*>(data + 2), size - 2);
  std::string file;
  for (std::size_t i = 0; i < repeats; ++i) file += piece;

  const std::vector<std::string_view> want = reference_lines(file);
  chopped_file source(file, seed);
  teamgen::names_line_reader reader(source);
  std::vector<teamgen::names_file_place> places;  // places[i]: where want[i] is read from
  std::string_view line;
  std::size_t count = 0;
  for (places.push_back(reader.place()); reader.next(line); places.push_back(reader.place())) {
    require(line.size() <= teamgen::names_line_piece);
    require(line.find('\n') == std::string_view::npos);
    require(count < want.size() && line == want[count]);
    ++count;
  }
  require(count == want.size());
  require(!reader.next(line));

  teamgen::available_names expected{};
  for (const std::string_view want_line : want) {
    for (std::size_t c = 0; c < teamgen::categories.size(); ++c) {
      if (teamgen::line_has_code(want_line, teamgen::categories[c].code)) {
        ++expected[c];
        break;
      }
    }
  }
  chopped_file counted_file(file, seed + 1);
  teamgen::names_source counted_source;
  require(teamgen::count_names(counted_file, counted_source).available == expected);

  // From a few places that the seed picks, to the end of the file.
  const std::size_t step = places.size() / 4 + 1;
  for (std::size_t from = seed % step; from < places.size(); from += step) {
    chopped_file again(file, seed + static_cast<std::uint32_t>(from));
    teamgen::names_line_reader resumed(again, places[from]);
    for (std::size_t i = from; i < want.size(); ++i) {
      require(resumed.next(line) && line == want[i]);
    }
    require(!resumed.next(line));
  }
  return 0;
}
