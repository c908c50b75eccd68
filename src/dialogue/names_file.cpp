/*
 * Opens names files from disk or memory as byte sources and cuts their bytes into lines of at most
 * 100 characters. The reader keeps one block: next() calls fill() until it has enough bytes to
 * decide a line, and fill() first moves the unread bytes to the block's front, which is why a
 * returned line lasts only until the next call. The reader refers to its source without owning it,
 * so the source must outlive it.
 */
#include "dialogue/names_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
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
    // fread need not set errno, so clearing it keeps an older reason out of the message.
    errno = 0;
    std::size_t got = std::fread(buffer, 1, size, file_);
    // An error that follows some bytes does not throw yet; those bytes are returned first.
    if (got == 0 && std::ferror(file_)) {
      throw failure(with_reason("cannot read names file \"" + name_ + "\"", errno));
    }
    return got;
  }

  std::optional<file_identity> identity() override {
#ifdef _WIN32
    BY_HANDLE_FILE_INFORMATION info;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file_)));
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info)) {
      return std::nullopt;
    }
    // Widening before the shift matters, as shifting a 32-bit DWORD by 32 is undefined. High 1 and
    // low 5 give 4294967301.
    const auto wide = [](DWORD high, DWORD low) { return std::uint64_t{high} << 32 | low; };
    return file_identity{info.dwVolumeSerialNumber, wide(info.nFileIndexHigh, info.nFileIndexLow),
                         wide(info.nFileSizeHigh, info.nFileSizeLow),
                         static_cast<std::int64_t>(wide(info.ftLastWriteTime.dwHighDateTime,
                                                        info.ftLastWriteTime.dwLowDateTime))};
#else
    struct stat info {};
    if (::fstat(::fileno(file_), &info) != 0) return std::nullopt;
    return file_identity{static_cast<std::uint64_t>(info.st_dev),
                         static_cast<std::uint64_t>(info.st_ino),
                         static_cast<std::uint64_t>(info.st_size),
                         static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 +
                             info.st_mtim.tv_nsec};
#endif
  }

  void seek(std::uint64_t offset) override {
    errno = 0;
#ifdef _WIN32
    // The 64-bit call is needed because long, which fseek takes, has 32 bits on Windows.
    const int failed = _fseeki64(file_, static_cast<__int64>(offset), SEEK_SET);
#else
    const int failed = ::fseeko(file_, static_cast<off_t>(offset), SEEK_SET);
#endif
    if (failed != 0) throw failure(with_reason("cannot read names file \"" + name_ + "\"", errno));
  }

 private:
  std::FILE* file_;
  std::string name_;
};

class memory_file final : public byte_source {
 public:
  // Keeps a view of the folder's string and a reference to its counter, so the folder must outlive
  // this file and the string must not change meanwhile.
  memory_file(std::string_view bytes, file_identity identity, std::size_t read_size,
              std::uint64_t& bytes_read)
      : bytes_(bytes),
        rest_(bytes),
        identity_(identity),
        read_size_(read_size),
        bytes_read_(bytes_read) {}
  std::size_t read(char* buffer, std::size_t size) override {
    std::size_t n = std::min({size, read_size_, rest_.size()});
    std::memcpy(buffer, rest_.data(), n);
    rest_.remove_prefix(n);
    bytes_read_ += n;
    return n;
  }
  std::optional<file_identity> identity() override { return identity_; }
  void seek(std::uint64_t offset) override {
    // substr throws past the end, so a larger offset is cut to the size and the next read returns
    // 0.
    rest_ = bytes_.substr(static_cast<std::size_t>(std::min<std::uint64_t>(offset, bytes_.size())));
  }

 private:
  std::string_view bytes_;
  std::string_view rest_;
  file_identity identity_;
  std::size_t read_size_;
  std::uint64_t& bytes_read_;
};

}  // namespace

std::unique_ptr<byte_source> memory_names_folder::open(const std::string& name) {
  auto found = files.find(name);
  if (found == files.end()) return nullptr;
  ++opened;
  // Without a stamp the file number and time stay 0, so two unstamped files of equal size show the
  // same identity.
  file_identity identity;
  identity.size = found->second.size();
  if (auto stamped = stamps.find(name); stamped != stamps.end()) {
    identity.file = stamped->second.file;
    identity.modified = stamped->second.modified;
  }
  return std::make_unique<memory_file>(found->second, identity, read_size_, bytes_read);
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
    // Saved at once, since building the message below may change errno.
    const int reason = errno;
    // These reasons count as no such file; any other, such as a denied permission, stops with a
    // failure.
    if (reason == ENOENT || reason == ENOTDIR || reason == ENAMETOOLONG || reason == EINVAL) {
      return nullptr;
    }
    throw failure(with_reason("cannot open names file \"" + name + "\"", reason));
  }
  // Reads go straight into the line reader's block; a second buffer would only copy.
  std::setvbuf(file, nullptr, _IONBF, 0);
  return std::make_unique<disk_file>(file, name);
}

names_line_reader::names_line_reader(byte_source& source, names_file_place start)
    : source_(source),
      block_offset_(start.offset),
      at_start_(start.offset == 0),
      mid_line_(start.after_piece) {
  if (start.offset > 0) source_.seek(start.offset);
}

bool names_line_reader::fill() {
  if (at_end_) return false;
  if (begin_ > 0) {
    std::memmove(block_.data(), block_.data() + begin_, end_ - begin_);
    // block_offset_ gains what begin_ loses, so place() is the same before and after the move.
    block_offset_ += begin_;
    end_ -= begin_;
    begin_ = 0;
  }
  // next() calls this only with fewer than 101 unread bytes, so there is room after the move. A
  // full block would ask for 0 bytes and be mistaken for the end.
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
    // By now 101 bytes or the whole file are in the block, so short reads cannot hide part of a
    // mark.
    if (at_start_) {
      at_start_ = false;
      if (std::string_view(start, available).starts_with("\xEF\xBB\xBF")) {
        begin_ += 3;
        continue;
      }
    }
    const std::size_t scan = available < window ? available : window;
    const char* feed = static_cast<const char*>(std::memchr(start, '\n', scan));
    if (feed != nullptr) {
      // For "N_T One" with CR LF the feed is at 8: begin_ moves on by 9, and dropping the carriage
      // return leaves a length of 7.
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
    // No feed within 101 bytes, so 100 go out as a piece; 150 characters give 100 and then 50.
    // After exactly 100 characters and CR LF, the CR LF is left over as an empty rest, which
    // mid_line_ makes the next call pass over.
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
  while (next(line)) {
    // skip counts down only on lines with the code, so a skip of 2 returns the third such line. A
    // negative skip finds nothing.
    if (line_has_code(line, code) && skip-- == 0) return true;
  }
  return false;
}

bool line_has_code(std::string_view line, std::string_view code) {
  if (line.size() < 3) return false;
  char head[3] = {line[0], line[1], line[2]};
  // Only the line is raised, so a code passed in lower case matches nothing.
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
