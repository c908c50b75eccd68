#include "testing/memory_names_folder.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace teamgen {

namespace {

class memory_file final : public byte_source {
 public:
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
  file_identity identity;
  identity.size = found->second.size();
  if (auto stamped = stamps.find(name); stamped != stamps.end()) {
    identity.file = stamped->second.file;
    identity.modified = stamped->second.modified;
  }
  return std::make_unique<memory_file>(found->second, identity, read_size_, bytes_read);
}

}  // namespace teamgen
