#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace teamgen {

// A names file dropped on the program: Explorer starts a program that a
// file is dropped on with the file's full path as its one argument, and in
// a current folder of its own choosing.
struct dropped_file {
  // The answer to the names file's question: the path as given, made whole
  // (from the current folder) when it was not, so that it still leads to the
  // file from its own folder.
  std::string answer;
  std::filesystem::path folder;  // the file's folder, where the team file is written
  std::string shown_folder;      // the same as UTF-8, as a note shows it
};

// The dropped file when `arguments` (those after the program's name) are one
// argument that is no option (it does not begin with "-") and names an
// existing file that is not a folder; nullopt otherwise, and the command
// line is then read as any other.
std::optional<dropped_file> dropped_names_file(std::span<const std::string_view> arguments);

}  // namespace teamgen
