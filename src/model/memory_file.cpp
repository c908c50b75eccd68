/*
 * Hands out bytes held in memory: read shortens rest_ from the front, and seek cuts it anew from
 * bytes_.
 */
#include "model/memory_file.h"

#include <algorithm>
#include <cstring>

namespace teamgen {

std::size_t memory_file::read(char* buffer, std::size_t size) {
  const std::size_t n = std::min({size, read_size_, rest_.size()});
  std::memcpy(buffer, rest_.data(), n);
  rest_.remove_prefix(n);
  if (bytes_read_ != nullptr) *bytes_read_ += n;
  return n;
}

void memory_file::seek(std::uint64_t offset) {
  // An offset past the end leaves nothing to read; unclamped, substr would throw.
  rest_ = bytes_.substr(static_cast<std::size_t>(std::min<std::uint64_t>(offset, bytes_.size())));
}

}  // namespace teamgen
