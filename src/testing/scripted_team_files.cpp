/*
 * Keeps files as strings in a map and runs each operation on them through `step()`, which logs it
 * and decides whether it fails. A part made by `create_part()` holds a reference to the
 * `scripted_team_files` that made it and writes straight into the shared `files` and `log`, so it
 * must not outlive that object. `replace()` then moves the part's bytes to the target's name.
 */
#include "testing/scripted_team_files.h"

namespace teamgen {

namespace {

class scripted_part final : public part_file {
 public:
  scripted_part(scripted_team_files& files, std::string name) : files_(files), name_(name) {}
  std::size_t write(const char* data, std::size_t size) override {
    // A failed write returns 0 and leaves the bytes already held as they were.
    if (!files_.step("write " + name_)) return 0;
    files_.files[name_].append(data, size);
    return size;
  }
  std::optional<file_identity> identity() override { return std::nullopt; }
  bool empty() override {
    // The bytes go before the step is asked, so they are gone even when "empty" is made to fail.
    files_.files[name_].clear();
    return files_.step("empty " + name_);
  }
  bool take_permissions(const platform::old_file_hold&,
                        std::optional<platform::owner_change>& change) override {
    change = files_.owner_change;
    return files_.step("permissions " + name_);
  }
  bool sync() override {
    // Runs before the sync is logged, so whatever the callback logs stands ahead of the "sync"
    // line.
    if (files_.during_sync) files_.during_sync();
    return files_.step("sync " + name_);
  }
  bool close() override { return files_.step("close " + name_); }
  void discard(const std::filesystem::path&) override {
    files_.step("discard " + name_);
    files_.files.erase(name_);
  }

 private:
  scripted_team_files& files_;
  std::string name_;
};

}  // namespace

bool scripted_team_files::step(const std::string& step) {
  log.push_back(step);
  // A match at position 0 with the blank added compares whole leading words: "sync" fails both
  // "sync a.part" and "sync folder out", while "sync folder" fails only the latter.
  if (!failing.empty() && step.rfind(failing + " ", 0) == 0) {
    errno = failing_errno;
    return false;
  }
  return true;
}

std::uint64_t scripted_team_files::number_of(const std::string& name) {
  // `emplace` leaves a known name's number alone; new names get 1, 2, 3 and so on.
  return numbers_.emplace(name, numbers_.size() + 1).first->second;
}

std::unique_ptr<part_file> scripted_team_files::create_part(const std::filesystem::path& path,
                                                            platform::hold_refusal& refusal,
                                                            bool& replaced_left) {
  const std::string name = path.string();
  replaced_left = false;
  if (!step("create " + name)) {
    // A failed creation must carry a reason, so an unset `create_refusal` becomes `other`.
    refusal = create_refusal == platform::hold_refusal::none ? platform::hold_refusal::other
                                                             : create_refusal;
    return nullptr;
  }
  replaced_left = part_left;
  refusal = platform::hold_refusal::none;
  files[name];
  return std::make_unique<scripted_part>(*this, name);
}

bool scripted_team_files::hold_old(const std::filesystem::path& path, platform::old_file_hold& hold,
                                   platform::hold_refusal& refusal) {
  refusal = platform::hold_refusal::none;
  const std::string name = path.string();
  if (!step("hold " + name)) {
    refusal =
        hold_refusal == platform::hold_refusal::none ? platform::hold_refusal::other : hold_refusal;
    return false;
  }
  // A missing old file is no failure: the hold succeeds with handle -1.
  hold.handle = files.count(name) != 0 ? static_cast<std::intptr_t>(number_of(name)) : -1;
  return true;
}

void scripted_team_files::let_go(platform::old_file_hold& hold) {
  // Logged directly, not through `step()`, so `failing` cannot touch it.
  if (hold.held()) log.push_back("let go");
  hold.handle = -1;
}

std::optional<file_identity> scripted_team_files::identity_of(const platform::old_file_hold&) {
  return std::nullopt;
}

bool scripted_team_files::replace(part_file&, const std::filesystem::path& part_path,
                                  const std::filesystem::path& target, platform::old_file_hold& old,
                                  platform::replace_refusal& why) {
  why = platform::replace_refusal::none;
  if (!step("replace " + part_path.string() + " -> " + target.string())) {
    why = replace_refusal;
    return false;
  }
  files[target.string()] = files[part_path.string()];
  files.erase(part_path.string());
  old.handle = -1;
  return true;
}

bool scripted_team_files::sync_folder(const std::filesystem::path& folder) {
  return step("sync folder " + folder.string());
}

bool scripted_team_files::remove(const std::filesystem::path& path) {
  files.erase(path.string());
  return step("remove " + path.string());
}

std::optional<file_identity> scripted_team_files::identity_of_created(
    const std::filesystem::path& path, bool& created) {
  // One file for names that differ only in case, as a folding system has it.
  std::string folded = path.string();
  // Only ASCII letters are raised: "teams_ger.csv" and "teams_GER.csv" share one number, though
  // `created` goes by the exact name.
  for (char& c : folded) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  created = files.count(path.string()) == 0;
  if (created) files[path.string()];
  step("look " + path.string());
  return file_identity{1, number_of(folded), 0, 0};
}

}  // namespace teamgen
