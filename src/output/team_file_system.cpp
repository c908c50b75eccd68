/*
 * Carries out the steps of team_file_system on the real disk, handing nearly all of them on to the
 * platform's calls. create_part() opens the part file and wraps its stream in a disk_part_file,
 * which owns it until close() or discard() gives it up. disk_files holds no state of its own, so
 * one shared object serves every caller.
 */
#include "output/team_file_system.h"

#include <cerrno>

namespace teamgen {

namespace {

class disk_part_file final : public part_file {
 public:
  // Takes over `file`, which must not be null. The buffering has to be set before the stream is
  // first read or written, so it is done here, ahead of any write().
  explicit disk_part_file(std::FILE* file) : file_(file) {
    // The held stream's block is the only buffer.
    std::setvbuf(file_, nullptr, _IONBF, 0);
  }
  // Closes a stream that is still held; a failure cannot be reported from here, only from close().
  ~disk_part_file() override {
    if (file_ != nullptr) std::fclose(file_);
  }
  // A copy would close the same stream a second time.
  disk_part_file(const disk_part_file&) = delete;
  disk_part_file& operator=(const disk_part_file&) = delete;

  std::size_t write(const char* data, std::size_t size) override {
    return platform::write_uncut(file_, data, size);
  }
  std::optional<file_identity> identity() override { return platform::identity_of(file_, true); }
  bool empty() override { return platform::cut_back(file_, 0); }
  bool take_permissions(const platform::old_file_hold& old,
                        std::optional<platform::owner_change>& change) override {
    return platform::copy_permissions(old, file_, change);
  }
  bool sync() override { return platform::sync_to_disk(file_); }
  bool close() override {
    // file_ is cleared first because the stream is gone even when fclose() fails, and the
    // destructor must not close it again. A second close() finds null and returns true.
    std::FILE* file = file_;
    file_ = nullptr;
    return file == nullptr || std::fclose(file) == 0;
  }
  void discard(const std::filesystem::path& path) override {
    // The stream is given up before the call, so the destructor leaves it alone afterwards.
    std::FILE* file = file_;
    file_ = nullptr;
    platform::remove_open_file(file, path);
  }
  // Put in place by its platform's replacement, which may close it.
  bool replace(const std::filesystem::path& part_path, const std::filesystem::path& target,
               platform::old_file_hold& old, platform::replace_refusal& why) {
    return platform::replace_file(file_, part_path, target, old, why);
  }

 private:
  std::FILE* file_;
};

class disk_files final : public team_file_system {
 public:
  std::filesystem::path link_target(const std::filesystem::path& path, bool& foreign) override {
    return platform::link_target(path, foreign);
  }
  std::unique_ptr<part_file> create_part(const std::filesystem::path& path,
                                         platform::hold_refusal& refusal,
                                         bool& replaced_left) override {
    std::FILE* file = platform::create_part_file(path, refusal, replaced_left);
    if (file == nullptr) return nullptr;
    return std::make_unique<disk_part_file>(file);
  }
  bool hold_old(const std::filesystem::path& path, platform::old_file_hold& hold,
                platform::hold_refusal& refusal) override {
    return platform::hold_old_file(path, hold, refusal);
  }
  void let_go(platform::old_file_hold& hold) override { platform::let_go(hold); }
  std::optional<file_identity> identity_of(const platform::old_file_hold& hold) override {
    return platform::identity_of(hold);
  }
  bool replace(part_file& part, const std::filesystem::path& part_path,
               const std::filesystem::path& target, platform::old_file_hold& old,
               platform::replace_refusal& why) override {
    // The cast is unchecked: `part` must come from create_part() of this class, which makes only
    // disk_part_file objects.
    return static_cast<disk_part_file&>(part).replace(part_path, target, old, why);
  }
  bool sync_folder(const std::filesystem::path& folder) override {
    return platform::sync_folder(folder);
  }
  bool remove(const std::filesystem::path& path) override { return platform::remove_file(path); }
  std::optional<file_identity> identity_of_created(const std::filesystem::path& path,
                                                   bool& created) override {
    return platform::identity_of_created(path, created);
  }
};

}  // namespace

team_file_system& disk_team_files() {
  // Made at the first call, and only once even when several threads make that call together.
  static disk_files files;
  return files;
}

}  // namespace teamgen
