// Fuzzes the check of team files: whatever the bytes and however the reads
// are cut, it must report the same faults as when the file is read in one
// piece, each on a line the file has, in order of lines, count every line
// after the header as a row (but a second header, and with the first line
// when that is a row), and keep its totals equal to what it reported.
//
// Input: one byte that seeds the sizes of the reads, then the file's bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "check/file_check.h"
#include "testing/require.h"

namespace {

using teamgen::require;

// Hands the file out in reads of `cut` bytes at most (all of it when 0),
// varied by `seed`.
class chopped_file final : public teamgen::byte_source {
 public:
  chopped_file(std::string_view bytes, std::uint32_t seed) : rest_(bytes), state_(seed) {}
  std::size_t read(char* buffer, std::size_t size) override {
    require(size > 0);
    std::size_t pick = rest_.size();
    if (state_ != 0) {
      state_ = state_ * 1103515245u + 12345u;
      pick = (state_ >> 16) % 64 + 1;
    }
    const std::size_t n = std::min({size, pick, rest_.size()});
    std::memcpy(buffer, rest_.data(), n);
    rest_.remove_prefix(n);
    return n;
  }
  void seek(std::uint64_t) override { require(false); }

 private:
  std::string_view rest_;
  std::uint32_t state_;
};

struct result {
  std::vector<std::pair<std::uint64_t, std::string>> faults;
  teamgen::check_totals totals;
};

result check(std::string_view bytes, std::uint32_t seed) {
  chopped_file file(bytes, seed);
  teamgen::id_register ids;
  result r;
  r.totals = teamgen::find_team_file_faults(file, "teams_GER.csv", ids,
                                            [&](std::uint64_t line, std::string_view what) {
                                              r.faults.emplace_back(line, std::string(what));
                                            });
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const result whole = check(bytes, 0);
  const result chopped = check(bytes, data[0] | 1u);
  require(whole.faults == chopped.faults);
  require(whole.totals.rows == chopped.totals.rows);
  require(whole.totals.faults == whole.faults.size());

  // Lines: ended by LF, and a last one without.
  const auto line_feeds = static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  const std::uint64_t lines = line_feeds + (bytes.empty() || bytes.back() == '\n' ? 0 : 1);
  // Every line after the header is a row, but a second header; a first line
  // that is a row, under no header, is one too; UTF-16 is read no further.
  const auto said = [&](std::string_view what) {
    return static_cast<std::uint64_t>(
        std::count_if(whole.faults.begin(), whole.faults.end(),
                      [&](const auto& fault) { return fault.second == what; }));
  };
  const std::uint64_t rows = said("the file is UTF-16 text: save it as UTF-8 or ANSI") > 0
                                 ? 0
                                 : (lines == 0 ? 0 : lines - 1) -
                                       said("a second header (two files joined?)") +
                                       said("the header is missing: this line is a team's row");
  require(whole.totals.rows == rows);
  std::uint64_t last = 0;
  for (const auto& [line, what] : whole.faults) {
    require(line >= 1 && line <= std::max<std::uint64_t>(lines, 1));
    require(line >= last);
    require(!what.empty() && what.find('\n') == std::string::npos);
    last = line;
  }
  return 0;
}
