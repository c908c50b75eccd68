#pragma once

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "output/team_file_system.h"

namespace teamgen {

// Team files held in memory behind the output seam: every step the held
// team file asks of the file system is written to `log` in order ("sync
// teams_GER.csv.part", "replace teams_GER.csv.part -> teams_GER.csv"), and a
// test can fail any step with `failing` (the step's first word, e.g.
// "replace") and its errno.
class scripted_team_files final : public team_file_system {
 public:
  std::vector<std::string> log;
  std::map<std::string, std::string> files;  // by name: what is on "disk"
  std::string failing;
  int failing_errno = EIO;

  // What the next step of that name gives, where a test sets it: a `.part`
  // left by an earlier run that the creation replaces, a refusal of the
  // creation, of the old file's hold or of the replacement, an owner that
  // cannot be kept, a link of another user's.
  bool part_left = false;
  platform::hold_refusal create_refusal = platform::hold_refusal::none;
  platform::hold_refusal hold_refusal = platform::hold_refusal::none;
  platform::replace_refusal replace_refusal = platform::replace_refusal::other;
  std::optional<platform::owner_change> owner_change;
  bool foreign_link = false;
  // Called in the `.part`'s sync, as a stop that comes while it syncs.
  std::function<void()> during_sync;

  std::filesystem::path link_target(const std::filesystem::path& path, bool& foreign) override {
    foreign = foreign_link;
    return path;
  }
  std::unique_ptr<part_file> create_part(const std::filesystem::path& path,
                                         platform::hold_refusal& refusal,
                                         bool& replaced_left) override;
  bool hold_old(const std::filesystem::path& path, platform::old_file_hold& hold,
                platform::hold_refusal& refusal) override;
  void let_go(platform::old_file_hold& hold) override;
  std::optional<file_identity> identity_of(const platform::old_file_hold& hold) override;
  bool replace(part_file& part, const std::filesystem::path& part_path,
               const std::filesystem::path& target, platform::old_file_hold& old,
               platform::replace_refusal& why) override;
  bool sync_folder(const std::filesystem::path& folder) override;
  bool remove(const std::filesystem::path& path) override;
  std::optional<file_identity> identity_of_created(const std::filesystem::path& path,
                                                   bool& created) override;

  // True (after logging `step`) unless the test fails that step.
  bool step(const std::string& step);

 private:
  std::map<std::string, std::uint64_t> numbers_;
  std::uint64_t number_of(const std::string& name);
};

// An output stream whose every flush writes "console: TEXT" to `log`.
class logged_console final : public std::streambuf {
 public:
  explicit logged_console(std::vector<std::string>& log) : log_(log) {}

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) held_ += traits_type::to_char_type(c);
    return traits_type::not_eof(c);
  }
  int sync() override {
    if (!held_.empty()) log_.push_back("console: " + held_);
    held_.clear();
    return 0;
  }

 private:
  std::vector<std::string>& log_;
  std::string held_;
};

}  // namespace teamgen
