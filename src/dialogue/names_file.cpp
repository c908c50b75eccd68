#include "dialogue/names_file.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dialogue/records.h"
#include "dialogue/typed_file_name.h"
#include "model/failure.h"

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

// Bit i is set when from[i] is a line feed, for i < 64 and from + i < to.
std::uint64_t feeds_in_chunk(const char* from, const char* to) {
  std::uint64_t feeds = 0;
#if defined(__SSE2__)
  if (to - from >= 64) {
    const __m128i feed = _mm_set1_epi8('\n');
    for (int part = 0; part < 4; ++part) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16 * part));
      const auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, feed)));
      feeds |= static_cast<std::uint64_t>(found) << (16 * part);
    }
    return feeds;
  }
#endif
  const std::ptrdiff_t size = std::min<std::ptrdiff_t>(64, to - from);
  for (std::ptrdiff_t i = 0; i < size; ++i) {
    if (from[i] == '\n') feeds |= std::uint64_t{1} << i;
  }
  return feeds;
}

// A code that line_has_code could match on the raw bytes of a line: three
// characters with no lower-case letter (nothing raised equals one) and no
// line-end character (which would end the line before it).
bool plain_code(std::string_view code) {
  return code.size() == 3 && std::none_of(code.begin(), code.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || c == '\n' || c == '\r';
         });
}

char raised(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }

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
#ifdef _WIN32
  std::FILE* file = _wfopen(path->c_str(), L"rb");
#else
  std::FILE* file = std::fopen(path->c_str(), "rb");
#endif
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

bool names_line_reader::next_whole_line_with_code(std::string_view code, std::int64_t& skip,
                                                  std::string_view& line) {
  // Only lines that end in a line feed within the buffered bytes and within
  // 101 bytes of their start, which next() would return whole. The line feeds
  // are found 64 bytes at a time, at places that do not depend on where the
  // lines start, so that one line's search need not wait for the one before.
  // A line that carries the code has its three characters before the line
  // feed, and none of them is a carriage return, so the test needs no length.
  const char* start = block_.data() + begin_;
  const char* const stop = block_.data() + end_;
  const char* chunk = start;
  std::uint64_t feeds = feeds_in_chunk(chunk, stop);
  bool found = false;
  for (;;) {
    while (feeds == 0) {
      chunk += 64;
      if (chunk >= stop || chunk - start > static_cast<std::ptrdiff_t>(names_line_piece)) break;
      feeds = feeds_in_chunk(chunk, stop);
    }
    if (feeds == 0) break;
    const char* feed = chunk + std::countr_zero(feeds);
    feeds &= feeds - 1;
    if (feed - start > static_cast<std::ptrdiff_t>(names_line_piece)) break;
    if (feed - start >= 3 && raised(start[0]) == code[0] && raised(start[1]) == code[1] &&
        raised(start[2]) == code[2] && skip-- <= 0) {
      std::size_t length = static_cast<std::size_t>(feed - start);
      if (start[length - 1] == '\r') --length;
      line = std::string_view(start, length);
      start = feed + 1;
      found = true;
      break;
    }
    start = feed + 1;
  }
  const auto consumed = static_cast<std::size_t>(start - block_.data());
  if (consumed != begin_) mid_line_ = false;
  begin_ = consumed;
  return found;
}

bool names_line_reader::next_with_code(std::string_view code, std::int64_t skip,
                                       std::string_view& line) {
  const bool fast = plain_code(code);
  for (;;) {
    if (fast && next_whole_line_with_code(code, skip, line)) return true;
    // Refills, 100-character pieces and the last line.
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

}  // namespace teamgen
