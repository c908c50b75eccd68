#include "dialogue/dropped_file.h"

#include <string>
#include <system_error>

#include "platform/platform.h"

namespace teamgen {

namespace {

std::string utf8_of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

}  // namespace

std::optional<dropped_file> dropped_names_file(std::span<const std::string_view> arguments) {
  if (arguments.size() != 1) return std::nullopt;
  const std::string_view given = arguments[0];
  if (given.empty() || given.front() == '-') return std::nullopt;
  const std::optional<std::filesystem::path> path = platform::path_of_typed_name(given);
  if (!path) return std::nullopt;
  std::error_code error;
  if (!std::filesystem::is_regular_file(*path, error)) return std::nullopt;
  const std::filesystem::path whole =
      path->is_absolute() ? *path : std::filesystem::absolute(*path, error);
  if (error) return std::nullopt;
  dropped_file dropped;
  dropped.answer = path->is_absolute() ? std::string(given) : utf8_of(whole);
  dropped.folder = whole.parent_path();
  dropped.shown_folder = utf8_of(dropped.folder);
  return dropped;
}

}  // namespace teamgen
