#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/names_folder.h"

namespace teamgen {

// Names files held in memory, for tests, fuzzing and benchmarks. Reads hand
// out at most `read_size` bytes at a time, so that lines fall across block
// boundaries.
class memory_names_folder final : public names_folder {
 public:
  explicit memory_names_folder(std::size_t read_size = 64 * 1024) : read_size_(read_size) {}
  std::map<std::string, std::string> files;
  // Besides its size, what a file system would tell of a file; a test
  // changes them to make a file look replaced or only touched. A file with
  // no stamp, or a stamp's file 0, has a file number of its own name.
  struct stamp {
    std::uint64_t file = 0;
    std::int64_t modified = 0;
  };
  std::map<std::string, stamp> stamps;
  int opened = 0;                // how many times a file was opened
  std::uint64_t bytes_read = 0;  // from all the files opened
  std::unique_ptr<byte_source> open(const std::string& name) override;
  // A look that opens nothing, as a file system's: counted in `looks`.
  std::optional<file_identity> look(const std::string& name) override;
  int looks = 0;
  // Looks are made at every row unless a test asks for the program's spacing.
  std::chrono::milliseconds look_interval() override { return interval; }
  std::chrono::milliseconds interval{0};
  // Time passes only by waits: a wait for a file to settle costs a test
  // nothing, and the files, which change only when the test changes them,
  // have settled when it ends.
  std::chrono::milliseconds now() override { return clock; }
  void wait(std::chrono::milliseconds duration) override { clock += duration; }
  std::chrono::milliseconds clock{0};

 private:
  std::size_t read_size_;
};

}  // namespace teamgen
