#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/names_folder.h"
#include "platform/platform.h"

// The seam between the held team file and the file system: each step of
// writing a team file beside the old one and putting it in its place. The
// program uses the disk's (disk_team_files()); a test scripts the steps and
// sees their order.
namespace teamgen {

// The rows' own file (teams_XXX.csv.part), open and held.
class part_file {
 public:
  virtual ~part_file() = default;
  // platform::write_uncut: how many bytes were written, errno set when short.
  virtual std::size_t write(const char* data, std::size_t size) = 0;
  virtual std::optional<file_identity> identity() = 0;
  // Empties the file (what a killed run left in it); false with errno set.
  virtual bool empty() = 0;
  // Gives it the held old file's owner, group and mode (platform::
  // copy_permissions), `change` set where they could not be kept; false with
  // errno set.
  virtual bool take_permissions(const platform::old_file_hold& old,
                                std::optional<platform::owner_change>& change) = 0;
  // Puts what was written on the disk itself; false with errno set.
  virtual bool sync() = 0;
  // Closes it; false with errno set when what was written could not be put out.
  virtual bool close() = 0;
  // Removes the file, `path`, while still held, and closes it.
  virtual void discard(const std::filesystem::path& path) = 0;
};

class team_file_system {
 public:
  virtual ~team_file_system() = default;
  // As platform::link_target.
  virtual std::filesystem::path link_target(const std::filesystem::path& path, bool& foreign) = 0;
  // As platform::create_part_file; null with `refusal` set when it cannot.
  virtual std::unique_ptr<part_file> create_part(const std::filesystem::path& path,
                                                 platform::hold_refusal& refusal,
                                                 bool& replaced_left) = 0;
  virtual bool hold_old(const std::filesystem::path& path, platform::old_file_hold& hold,
                        platform::hold_refusal& refusal) = 0;
  virtual void let_go(platform::old_file_hold& hold) = 0;
  virtual std::optional<file_identity> identity_of(const platform::old_file_hold& hold) = 0;
  // As platform::replace_file; `part` is one this file system created, and
  // may be closed by it.
  virtual bool replace(part_file& part, const std::filesystem::path& part_path,
                       const std::filesystem::path& target, platform::old_file_hold& old,
                       platform::replace_refusal& why) = 0;
  virtual bool sync_folder(const std::filesystem::path& folder) = 0;
  virtual bool remove(const std::filesystem::path& path) = 0;
  virtual std::optional<file_identity> identity_of_created(const std::filesystem::path& path,
                                                           bool& created) = 0;
};

// The real file system, through the platform's calls.
team_file_system& disk_team_files();

}  // namespace teamgen
