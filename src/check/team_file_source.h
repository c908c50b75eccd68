#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "platform/names_folder.h"

namespace teamgen {

// A team file opened for the check, read in blocks straight from `file`
// (unbuffered, as open_named_file opens it). A read or seek that fails
// throws `failure`: cannot read team file "NAME" and the system's reason.
// Its identities are the open file's (platform::identity_of).
class team_file_source final : public byte_source {
 public:
  // Closes `file` at its end when `owned`.
  team_file_source(std::FILE* file, std::string name, bool owned)
      : file_(file), name_(std::move(name)), owned_(owned) {}
  ~team_file_source() override {
    if (owned_) std::fclose(file_);
  }
  team_file_source(const team_file_source&) = delete;
  team_file_source& operator=(const team_file_source&) = delete;

  std::size_t read(char* buffer, std::size_t size) override;
  std::optional<file_identity> identity() override;
  std::optional<file_identity> whole_identity() override;
  void seek(std::uint64_t offset) override;

 private:
  std::FILE* file_;
  std::string name_;
  bool owned_;
};

}  // namespace teamgen
