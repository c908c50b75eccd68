#include "dialogue/names_file.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define TEAMGEN_AVX2 1
#endif

#include "dialogue/records.h"
#include "dialogue/typed_file_name.h"
#include "model/failure.h"
#include "model/platform.h"

namespace teamgen {

namespace {

class disk_file final : public byte_source {
 public:
  disk_file(std::FILE* file, std::string name) : file_(file), name_(std::move(name)) {}
  ~disk_file() override { std::fclose(file_); }
  disk_file(const disk_file&) = delete;
  disk_file& operator=(const disk_file&) = delete;

  std::size_t read(char* buffer, std::size_t size) override {
    errno = 0;
    std::size_t got = std::fread(buffer, 1, size, file_);
    if (got == 0 && std::ferror(file_)) {
      throw failure(with_reason("cannot read names file \"" + name_ + "\"", errno));
    }
    return got;
  }

 private:
  std::FILE* file_;
  std::string name_;
};

// A code that line_has_code could match on the raw bytes of a line: three
// characters with no lower-case letter (nothing raised equals one) and no
// line-end character (which would end the line before it).
bool plain_code(std::string_view code) {
  return code.size() == 3 && std::none_of(code.begin(), code.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || c == '\n' || c == '\r';
         });
}

// The code as the chunk search compares it: a letter with bit 0x20 set on
// both sides, which matches it in either case, any other character exactly.
struct folded_code {
  std::array<unsigned char, 3> fold{};   // 0x20 for a letter, else 0
  std::array<unsigned char, 3> value{};  // the character with its fold bit set
  explicit folded_code(std::string_view code) {
    for (std::size_t i = 0; i < 3; ++i) {
      const auto c = static_cast<unsigned char>(code[i]);
      fold[i] = c >= 'A' && c <= 'Z' ? 0x20 : 0;
      value[i] = static_cast<unsigned char>(c | fold[i]);
    }
  }
  bool at(const char* p) const {
    for (std::size_t i = 0; i < 3; ++i) {
      if ((static_cast<unsigned char>(p[i]) | fold[i]) != value[i]) return false;
    }
    return true;
  }
};

// What the search needs of 64 bytes: bit i of `feeds` is set when byte i is a
// line feed, bit i of `codes` when the code stands at bytes i to i + 2. A
// chunk is thus read up to 66 bytes from its start.
struct chunk_masks {
  std::uint64_t feeds;
  std::uint64_t codes;
};
constexpr std::ptrdiff_t chunk_size = 64;
constexpr std::ptrdiff_t chunk_reach = chunk_size + 2;

// The masks byte by byte, where no vectors are known.
struct plain_chunks {
  folded_code code;
  chunk_masks operator()(const char* p) const {
    chunk_masks m{0, 0};
    for (int i = 0; i < chunk_size; ++i) {
      if (p[i] == '\n') m.feeds |= std::uint64_t{1} << i;
      if (code.at(p + i)) m.codes |= std::uint64_t{1} << i;
    }
    return m;
  }
};

#if defined(__SSE2__)
// The masks 16 bytes at a time, which every x86-64 processor can.
class sse2_chunks {
 public:
  explicit sse2_chunks(const folded_code& code)
      : fold0_(_mm_set1_epi8(static_cast<char>(code.fold[0]))),
        fold1_(_mm_set1_epi8(static_cast<char>(code.fold[1]))),
        fold2_(_mm_set1_epi8(static_cast<char>(code.fold[2]))),
        value0_(_mm_set1_epi8(static_cast<char>(code.value[0]))),
        value1_(_mm_set1_epi8(static_cast<char>(code.value[1]))),
        value2_(_mm_set1_epi8(static_cast<char>(code.value[2]))) {}

  chunk_masks operator()(const char* p) const {
    return {std::uint64_t{feeds(p)} | std::uint64_t{feeds(p + 16)} << 16 |
                std::uint64_t{feeds(p + 32)} << 32 | std::uint64_t{feeds(p + 48)} << 48,
            std::uint64_t{codes(p)} | std::uint64_t{codes(p + 16)} << 16 |
                std::uint64_t{codes(p + 32)} << 32 | std::uint64_t{codes(p + 48)} << 48};
  }

 private:
  static __m128i load(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  static std::uint32_t feeds(const char* p) {
    return static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(load(p), _mm_set1_epi8('\n'))));
  }
  std::uint32_t codes(const char* p) const {
    const __m128i first = _mm_cmpeq_epi8(_mm_or_si128(load(p), fold0_), value0_);
    const __m128i second = _mm_cmpeq_epi8(_mm_or_si128(load(p + 1), fold1_), value1_);
    const __m128i third = _mm_cmpeq_epi8(_mm_or_si128(load(p + 2), fold2_), value2_);
    return static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_and_si128(_mm_and_si128(first, second), third)));
  }

  __m128i fold0_, fold1_, fold2_, value0_, value1_, value2_;
};
#endif

#if defined(TEAMGEN_AVX2)
// The masks 32 bytes at a time, for processors found to have AVX2.
class avx2_chunks {
 public:
  __attribute__((target("avx2"))) explicit avx2_chunks(const folded_code& code)
      : fold0_(_mm256_set1_epi8(static_cast<char>(code.fold[0]))),
        fold1_(_mm256_set1_epi8(static_cast<char>(code.fold[1]))),
        fold2_(_mm256_set1_epi8(static_cast<char>(code.fold[2]))),
        value0_(_mm256_set1_epi8(static_cast<char>(code.value[0]))),
        value1_(_mm256_set1_epi8(static_cast<char>(code.value[1]))),
        value2_(_mm256_set1_epi8(static_cast<char>(code.value[2]))) {}

  __attribute__((target("avx2"))) chunk_masks operator()(const char* p) const {
    return {std::uint64_t{feeds(p)} | std::uint64_t{feeds(p + 32)} << 32,
            std::uint64_t{codes(p)} | std::uint64_t{codes(p + 32)} << 32};
  }

 private:
  __attribute__((target("avx2"))) static __m256i load(const char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  __attribute__((target("avx2"))) static std::uint32_t feeds(const char* p) {
    return static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(load(p), _mm256_set1_epi8('\n'))));
  }
  __attribute__((target("avx2"))) std::uint32_t codes(const char* p) const {
    const __m256i first = _mm256_cmpeq_epi8(_mm256_or_si256(load(p), fold0_), value0_);
    const __m256i second = _mm256_cmpeq_epi8(_mm256_or_si256(load(p + 1), fold1_), value1_);
    const __m256i third = _mm256_cmpeq_epi8(_mm256_or_si256(load(p + 2), fold2_), value2_);
    return static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_and_si256(_mm256_and_si256(first, second), third)));
  }

  __m256i fold0_, fold1_, fold2_, value0_, value1_, value2_;
};
#endif

// Where a search of the buffered bytes stopped. `resume` is a line start,
// where reading goes on.
enum class scan_stop {
  found,      // `line` is the line asked for; `resume` follows it
  hand_over,  // next() must read the line at `resume`: a long one, or one not all buffered
  bytes_out,  // too few bytes are buffered after `resume` to go on
};
struct scan_result {
  scan_stop stop;
  const char* resume;
  std::string_view line;
};

// Searches [begin, end) for the (skip + 1)-th line carrying the code, `begin`
// being a line start, and takes the lines passed over off `skip`. Only lines
// that end in a line feed within 100 characters are taken: next() would
// return each of them whole. Each chunk's lines are counted at once: a line
// starts after every line feed, and it carries the code when the code stands
// where it starts; a code never holds a line feed, so the three bytes lie in
// the line. A line of more than 100 characters shows as a gap of that many
// bytes with no line feed after the last line start.
template <class Chunks>
inline scan_result scan_chunks(const char* begin, const char* end, const folded_code& code,
                               const Chunks& chunks, std::int64_t& skip_out) {
  // Kept apart from the caller's, which the bytes could alias.
  std::int64_t skip = skip_out;
  constexpr std::ptrdiff_t piece = names_line_piece;
  const char* line_start = begin;  // of the line the next chunk starts in
  std::uint64_t carry = 1;         // a line starts at the next chunk's first byte
  const char* base = begin;
  const auto stop_at_line_start = [&](scan_stop why) {
    // The line was counted with the chunk it starts in; it is read again.
    if (line_start < base && code.at(line_start)) ++skip;
    skip_out = skip;
    return scan_result{why, line_start, {}};
  };
  while (end - base >= chunk_reach) {
    const chunk_masks m = chunks(base);
    if (base + std::countr_zero(m.feeds) - line_start > piece) {
      return stop_at_line_start(scan_stop::hand_over);
    }
    std::uint64_t hits = ((m.feeds << 1) | carry) & m.codes;
    const int count = std::popcount(hits);
    if (count > skip) {
      for (; skip > 0; --skip) hits &= hits - 1;
      const int at = std::countr_zero(hits);
      const char* start = base + at;
      const std::uint64_t feeds_after = m.feeds >> at;
      const char* feed = feeds_after != 0
                             ? start + std::countr_zero(feeds_after)
                             : static_cast<const char*>(std::memchr(
                                   base + chunk_size, '\n',
                                   static_cast<std::size_t>(std::min(end, start + piece + 1) -
                                                            (base + chunk_size))));
      skip_out = 0;
      if (feed == nullptr) return {scan_stop::hand_over, start, {}};
      auto length = static_cast<std::size_t>(feed - start);
      if (start[length - 1] == '\r') --length;
      return {scan_stop::found, feed + 1, std::string_view(start, length)};
    }
    skip -= count;
    carry = m.feeds >> (chunk_size - 1);
    if (m.feeds != 0) line_start = base + chunk_size - std::countl_zero(m.feeds);
    base += chunk_size;
  }
  return stop_at_line_start(scan_stop::bytes_out);
}

scan_result scan_plain(const char* begin, const char* end, const folded_code& code,
                       std::int64_t& skip) {
  return scan_chunks(begin, end, code, plain_chunks{code}, skip);
}

#if defined(__SSE2__)
scan_result scan_sse2(const char* begin, const char* end, const folded_code& code,
                      std::int64_t& skip) {
  return scan_chunks(begin, end, code, sse2_chunks(code), skip);
}
#endif

#if defined(TEAMGEN_AVX2)
__attribute__((target("avx2,popcnt,bmi"), flatten)) scan_result scan_avx2(const char* begin,
                                                                          const char* end,
                                                                          const folded_code& code,
                                                                          std::int64_t& skip) {
  return scan_chunks(begin, end, code, avx2_chunks(code), skip);
}
#endif

using scan_function = scan_result (*)(const char*, const char*, const folded_code&, std::int64_t&);

scan_function scan_for(names_search search) {
  switch (search) {
    case names_search::fastest:
#if defined(TEAMGEN_AVX2)
      __builtin_cpu_init();
      if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
          __builtin_cpu_supports("bmi")) {
        return scan_avx2;
      }
#endif
      [[fallthrough]];
    case names_search::sse2:
#if defined(__SSE2__)
      return scan_sse2;
#endif
      [[fallthrough]];
    case names_search::plain:
      break;
  }
  return scan_plain;
}

class memory_file final : public byte_source {
 public:
  memory_file(std::string_view bytes, std::size_t read_size)
      : rest_(bytes), read_size_(read_size) {}
  std::size_t read(char* buffer, std::size_t size) override {
    std::size_t n = std::min({size, read_size_, rest_.size()});
    std::memcpy(buffer, rest_.data(), n);
    rest_.remove_prefix(n);
    return n;
  }

 private:
  std::string_view rest_;
  std::size_t read_size_;
};

}  // namespace

std::unique_ptr<byte_source> memory_names_folder::open(const std::string& name) {
  auto found = files.find(name);
  if (found == files.end()) return nullptr;
  ++opened;
  return std::make_unique<memory_file>(found->second, read_size_);
}

std::unique_ptr<byte_source> disk_names_folder::open(const std::string& name) {
  // A name with a NUL character, or none at all, cannot name a file; handing it
  // to the C library would open a file under a shorter name.
  if (name.empty() || name.size() > longest_file_name || name.find('\0') != std::string::npos) {
    return nullptr;
  }
  // A name that is no text of the console names no file that could be typed.
  const std::optional<std::filesystem::path> path = path_of_typed_name(name);
  if (!path) return nullptr;
  errno = 0;
  bool not_regular = false;
  std::FILE* file = platform::open_for_reading(*path, not_regular);
  // A pipe, a device or a socket could wait forever for its bytes, or never end.
  if (not_regular) throw failure("cannot read names file \"" + name + "\": not a regular file");
  if (file == nullptr) {
    const int reason = errno;
    if (reason == ENOENT || reason == ENOTDIR || reason == ENAMETOOLONG || reason == EINVAL) {
      return nullptr;
    }
    throw failure(with_reason("cannot open names file \"" + name + "\"", reason));
  }
  // Reads go straight into the line reader's block; a second buffer would only copy.
  std::setvbuf(file, nullptr, _IONBF, 0);
  return std::make_unique<disk_file>(file, name);
}

bool names_line_reader::fill() {
  if (at_end_) return false;
  if (begin_ > 0) {
    std::memmove(block_.data(), block_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  std::size_t got = source_.read(block_.data() + end_, block_.size() - end_);
  if (got == 0) {
    at_end_ = true;
    return false;
  }
  end_ += got;
  return true;
}

bool names_line_reader::refill() {
  if (at_end_) return false;
  // Half a block at least, so that reads of a few bytes do not each bring a search.
  while (end_ - begin_ < block_.size() / 2 && fill()) {
  }
  return true;
}

bool names_line_reader::next(std::string_view& line) {
  for (;;) {
    // A piece is decided by at most 101 bytes: up to 100 characters and the
    // line feed (or the 101st character) that follows them.
    constexpr std::size_t window = names_line_piece + 1;
    std::size_t available = end_ - begin_;
    while (available < window && fill()) available = end_ - begin_;
    const char* start = block_.data() + begin_;
    const std::size_t scan = available < window ? available : window;
    const char* feed = static_cast<const char*>(std::memchr(start, '\n', scan));
    if (feed != nullptr) {
      std::size_t length = static_cast<std::size_t>(feed - start);
      begin_ += length + 1;
      if (length > 0 && start[length - 1] == '\r') --length;
      const bool rest_of_long_line = mid_line_;
      mid_line_ = false;
      // The end of a line already returned in 100-character pieces is no line.
      if (length == 0 && rest_of_long_line) continue;
      line = std::string_view(start, length);
      return true;
    }
    if (available >= window) {
      begin_ += names_line_piece;
      mid_line_ = true;
      line = std::string_view(start, names_line_piece);
      return true;
    }
    // Fewer than 101 bytes left and no line feed: the file's last line.
    mid_line_ = false;
    if (available == 0) return false;
    begin_ = end_;
    line = std::string_view(start, available);
    return true;
  }
}

bool names_line_reader::next_with_code(std::string_view code, std::int64_t skip,
                                       std::string_view& line) {
  if (plain_code(code)) {
    static const scan_function fastest = scan_for(names_search::fastest);
    const scan_function scan = search_ == names_search::fastest ? fastest : scan_for(search_);
    const folded_code folded(code);
    for (;;) {
      const scan_result found = scan(block_.data() + begin_, block_.data() + end_, folded, skip);
      const auto resume = static_cast<std::size_t>(found.resume - block_.data());
      if (resume != begin_) mid_line_ = false;
      begin_ = resume;
      if (found.stop == scan_stop::found) {
        line = found.line;
        return true;
      }
      if (found.stop == scan_stop::hand_over) {
        if (!next(line)) return false;
        if (line_has_code(line, code) && skip-- <= 0) return true;
      } else if (!refill()) {
        break;
      }
    }
  }
  // The last bytes of the file, and codes the search cannot compare.
  for (;;) {
    if (!next(line)) return false;
    if (line_has_code(line, code) && skip-- <= 0) return true;
  }
}

bool line_has_code(std::string_view line, std::string_view code) {
  if (line.size() < 3) return false;
  char head[3] = {line[0], line[1], line[2]};
  upper_case(head, 3);
  return std::string_view(head, 3) == code;
}

std::string_view name_of_line(std::string_view line) {
  return line.size() > 4 ? line.substr(4) : std::string_view();
}

bool is_utf16_text(std::string_view start) {
  return start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF");
}

}  // namespace teamgen
