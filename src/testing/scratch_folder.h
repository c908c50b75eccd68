#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>

namespace teamgen {

// A fresh empty folder under the system's temporary folder, for one test or
// benchmark; removed with all it holds by the destructor, even where a test
// took away its permissions.
class scratch_folder {
 public:
  scratch_folder();
  ~scratch_folder();
  scratch_folder(const scratch_folder&) = delete;
  scratch_folder& operator=(const scratch_folder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  // How many files and folders it holds.
  std::size_t entries() const;
  // What it holds: each file's name and bytes ("<folder>" for a folder).
  std::map<std::string, std::string> contents() const;
  // Removes all it holds, so that it is empty again.
  void clear() const;

 private:
  std::filesystem::path path_;
};

// One scratch folder for the whole process, made at the first call and
// removed with what it holds when the process exits: a fuzz target's, which
// empties it for each input.
const scratch_folder& process_scratch_folder();

// Makes `path` the current folder while it lives, and the one before it
// current again after: for code that works in the current folder, such as
// the program's whole run.
class in_folder {
 public:
  explicit in_folder(const std::filesystem::path& path);
  ~in_folder();
  in_folder(const in_folder&) = delete;
  in_folder& operator=(const in_folder&) = delete;

 private:
  std::filesystem::path before_;
};

// Where a fuzz target runs one input: the process's scratch folder, emptied,
// and the current folder while this lives (the fuzzer names its corpus and
// findings from the folder it was started in).
class in_emptied_process_folder {
 public:
  in_emptied_process_folder();
  const scratch_folder& folder() const { return folder_; }

 private:
  const scratch_folder& folder_;
  in_folder current_;
};

}  // namespace teamgen
