#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "platform/names_folder.h"

namespace teamgen {

// A names file whose bytes are held in memory, as the web page holds the file
// the user picked. Each read hands out at most `read_size` bytes, and adds
// them to `*bytes_read` when that is given. The bytes must outlive it.
class memory_file final : public byte_source {
 public:
  memory_file(std::string_view bytes, file_identity identity,
              std::size_t read_size = std::numeric_limits<std::size_t>::max(),
              std::uint64_t* bytes_read = nullptr)
      : bytes_(bytes),
        rest_(bytes),
        identity_(identity),
        read_size_(read_size),
        bytes_read_(bytes_read) {}

  std::size_t read(char* buffer, std::size_t size) override;
  std::optional<file_identity> identity() override { return identity_; }
  void seek(std::uint64_t offset) override;

 private:
  std::string_view bytes_;
  std::string_view rest_;
  file_identity identity_;
  std::size_t read_size_;
  std::uint64_t* bytes_read_;
};

}  // namespace teamgen
