#include "dialogue/dropped_file.h"

#include <cstdio>
#include <string>

#include "platform/platform.h"

namespace teamgen {

namespace {

// True when a file that could be read stands at `path`: opened (and closed
// again), or held by another program, which the names file's acceptance
// then says; not a folder, a device or a pipe.
bool is_file(const std::filesystem::path& path) {
  platform::open_refusal refusal = platform::open_refusal::none;
  std::FILE* file = platform::open_for_reading(path, refusal);
  if (file == nullptr) return refusal == platform::open_refusal::in_use;
  std::fclose(file);
  return true;
}

}  // namespace

std::optional<dropped_file> dropped_names_file(std::span<const std::string_view> arguments) {
  if (arguments.size() != 1) return std::nullopt;
  const std::string_view given = arguments[0];
  if (given.empty() || given.front() == '-') return std::nullopt;
  const std::optional<std::filesystem::path> path = platform::path_of_typed_name(given);
  if (!path || !is_file(*path)) return std::nullopt;
  const std::optional<std::filesystem::path> whole = platform::whole_path(*path);
  if (!whole) return std::nullopt;
  dropped_file dropped;
  dropped.answer = path->is_absolute() ? std::string(given) : platform::typed_name_of(*whole);
  dropped.folder = whole->parent_path();
  dropped.shown_folder = platform::typed_name_of(dropped.folder);
  return dropped;
}

}  // namespace teamgen
