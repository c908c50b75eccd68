// Fuzzes the names-file line reader: whatever the bytes and however the reads
// are cut, it must give exactly the lines of a plain reference split, and no
// line longer than 100 characters.
//
// Input: one byte that seeds the sizes of the reads, one byte for how many
// times the rest is repeated to form the file (so that files pass the
// reader's block size), then the file's bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/names_file.h"

namespace {

void require(bool holds) {
  if (!holds) std::abort();
}

// Hands the file out in reads of varying sizes, 1 to 4096 bytes.
class chopped_file final : public teamgen::byte_source {
 public:
  chopped_file(std::string_view bytes, std::uint32_t seed) : rest_(bytes), state_(seed) {}
  std::size_t read(char* buffer, std::size_t size) override {
    require(size > 0);
    state_ = state_ * 1103515245u + 12345u;
    const std::size_t pick = (state_ >> 16) % 8 == 0 ? 4096 : (state_ >> 16) % 200 + 1;
    const std::size_t n = std::min({size, pick, rest_.size()});
    std::memcpy(buffer, rest_.data(), n);
    rest_.remove_prefix(n);
    return n;
  }

 private:
  std::string_view rest_;
  std::uint32_t state_;
};

// Lines end at LF, a CR just before it belongs to the line end, a last line
// without LF counts, and a longer line is cut into pieces of 100.
std::vector<std::string_view> reference_lines(std::string_view file) {
  std::vector<std::string_view> lines;
  while (!file.empty()) {
    const std::size_t feed = file.find('\n');
    std::string_view line = file.substr(0, feed);
    if (feed != std::string_view::npos) {
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      file.remove_prefix(feed + 1);
    } else {
      file = {};
    }
    if (line.empty()) lines.push_back(line);
    for (; !line.empty(); line.remove_prefix(std::min<std::size_t>(100, line.size()))) {
      lines.push_back(line.substr(0, 100));
    }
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
  std::string_view line;
  std::size_t count = 0;
  while (reader.next(line)) {
    require(line.size() <= teamgen::names_line_piece);
    require(line.find('\n') == std::string_view::npos);
    require(count < want.size() && line == want[count]);
    ++count;
  }
  require(count == want.size());
  require(!reader.next(line));
  return 0;
}
