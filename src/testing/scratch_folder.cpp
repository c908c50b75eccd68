/*
 * Makes scratch folders on disk and moves the current folder in and out of them. A folder's name
 * joins a random mark, drawn once for the process, with a running number, so several folders can
 * stand side by side. The shared process folder is made once and then emptied between uses, with
 * the current folder set to it and set back afterwards.
 */
#include "testing/scratch_folder.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>

#include "testing/text.h"

namespace teamgen {

namespace {

std::atomic<int> folder_number{0};

// Tells this process's folders from those of the tests run beside it.
const std::string& process_mark() {
  static const std::string mark = std::to_string(std::random_device{}());
  return mark;
}

}  // namespace

scratch_folder::scratch_folder() {
  path_ = std::filesystem::temp_directory_path() /
          ("teamgen-scratch-" + process_mark() + "-" + std::to_string(folder_number++));
  // create_directories accepts a folder that already exists, so anything left under the same name
  // has to go first for this one to start empty.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

scratch_folder::~scratch_folder() {
  // Errors are collected and dropped, since an exception leaving a destructor would end the
  // program. The owner's rights come back first: without them the folder can't be listed or
  // emptied.
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void scratch_folder::write(const std::string& name, const std::string& bytes) const {
  std::ofstream(path_ / name, std::ios::binary) << bytes;
}

std::size_t scratch_folder::entries() const {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(path_),
                                                std::filesystem::directory_iterator()));
}

std::map<std::string, std::string> scratch_folder::contents() const {
  std::map<std::string, std::string> held;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    const std::string name = entry.path().filename().string();
    held[name] = entry.is_directory() ? "<folder>" : file_bytes(entry.path());
  }
  return held;
}

std::string scratch_folder::read(const std::string& name) const { return file_bytes(path_ / name); }

void scratch_folder::clear() const {
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(path_)) {
    std::filesystem::remove_all(entry.path());
  }
}

const scratch_folder& process_scratch_folder() {
  static const scratch_folder folder;
  return folder;
}

in_folder::in_folder(const std::filesystem::path& path) : before_(std::filesystem::current_path()) {
  std::filesystem::current_path(path);
}

in_folder::~in_folder() { std::filesystem::current_path(before_); }

in_emptied_process_folder::in_emptied_process_folder()
    : folder_(process_scratch_folder()), current_(folder_.path()) {
  // Removes the entries but keeps the folder itself, which is already the current folder here.
  folder_.clear();
}

}  // namespace teamgen
