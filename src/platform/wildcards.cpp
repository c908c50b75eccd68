#include "platform/wildcards.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/names_folder.h"
#include "platform/unicode.h"

namespace teamgen::platform {

namespace {

// Only ASCII letters are folded, so the bytes of longer UTF-8 characters must match exactly.
char folded(char c) {
  if (!program_expands_wildcards) return c;
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The length of the character at the start of `text`: a byte that begins no
// character counts as one.
std::size_t character_at(std::string_view text) {
  const std::size_t length = utf8_character_length(text);
  return length == 0 ? 1 : length;
}

}  // namespace

std::string current_folder_name() {
  // whole_path(), not std::filesystem's current_path(), which would bring
  // the Windows build imports that are not needed.
  std::optional<std::filesystem::path> here = whole_path(".");
  if (!here) return ".";
  if (here->filename() == ".") here = here->parent_path();
  const std::u8string utf8 = here->u8string();
  return std::string(utf8.begin(), utf8.end());
}

bool has_wildcards(std::string_view text) { return text.find_first_of("*?") != text.npos; }

// Only the last * is ever retried. With "*b" and "abb", the * takes "a", the first b matches too
// early, and the * then takes "ab".
bool matches_wildcards(std::string_view pattern, std::string_view name) {
  // The last * met and the name's place after it: on a mismatch the * takes
  // one character more.
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::string_view::npos;
  std::size_t star_name = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_name = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      // A ? takes a whole character, so it matches a two-byte letter once.
      n += character_at(name.substr(n));
    } else if (p < pattern.size() && folded(pattern[p]) == folded(name[n])) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      star_name += character_at(name.substr(star_name));
      n = star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up here, so "a?" fails on "a".
  return p == pattern.size();
}

namespace {

// The folder `written` of a pattern as a message names it: as written, or
// the current folder's full path for none.
std::string shown_folder(const std::string& written) {
  return written.empty() ? current_folder_name() : written;
}

// The names in `folder` (as the pattern wrote it), at `path`; a folder that
// cannot be listed sets `unlisted`, where it is asked for, once.
std::vector<std::string> names_in(const std::string& folder, const std::filesystem::path& path,
                                  bool folders, std::optional<unlisted_folder>* unlisted) {
  std::string failed;
  std::vector<std::string> names =
      file_names_in(path, folders, unlisted != nullptr ? &failed : nullptr);
  if (!failed.empty() && !*unlisted) {
    *unlisted = unlisted_folder{.folder = shown_folder(folder), .reason = failed};
  }
  return names;
}

// The folders that `folder`, a pattern's part up to its last separator
// (with it), names: each part between separators that holds wildcards
// matched against the folders there, the others kept as written.
std::vector<std::string> folders_matching(std::string_view folder,
                                          std::optional<unlisted_folder>* unlisted) {
  const std::string_view separators = backslash_separates_folders ? "/\\" : "/";
  std::vector<std::string> found{std::string()};
  for (std::size_t at = 0; at < folder.size();) {
    const std::size_t end = folder.find_first_of(separators, at);
    const std::string_view part = folder.substr(at, end - at);
    const std::string_view separator = folder.substr(end, 1);
    at = end + 1;
    std::vector<std::string> next;
    for (const std::string& before : found) {
      if (!has_wildcards(part)) {
        next.push_back(before + std::string(part) + std::string(separator));
        continue;
      }
      const std::optional<std::filesystem::path> path =
          before.empty() ? std::optional<std::filesystem::path>(".") : path_of_file_name(before);
      if (!path) continue;
      for (const std::string& name : names_in(before, *path, true, unlisted)) {
        if (matches_wildcards(part, name)) {
          next.push_back(before + name + std::string(separator));
        }
      }
    }
    found = std::move(next);
  }
  return found;
}

std::vector<std::string> matching(std::string_view pattern,
                                  std::optional<unlisted_folder>* unlisted) {
  const std::size_t slash =
      pattern.find_last_of(backslash_separates_folders ? std::string_view("/\\") : "/");
  const std::string_view folder_part =
      slash == std::string_view::npos ? std::string_view() : pattern.substr(0, slash + 1);
  const std::string_view last = pattern.substr(folder_part.size());
  std::vector<std::string> found;
  for (const std::string& folder : folders_matching(folder_part, unlisted)) {
    const std::optional<std::filesystem::path> path =
        folder.empty() ? std::optional<std::filesystem::path>(".") : path_of_file_name(folder);
    if (!path) continue;
    for (const std::string& name : names_in(folder, *path, false, unlisted)) {
      if (matches_wildcards(last, name)) found.push_back(folder + name);
    }
  }
  if (unlisted != nullptr && *unlisted) return {};
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

std::vector<std::string> files_matching(std::string_view pattern) {
  return matching(pattern, nullptr);
}

std::vector<std::string> files_matching(std::string_view pattern,
                                        std::optional<unlisted_folder>& unlisted) {
  unlisted.reset();
  return matching(pattern, &unlisted);
}

}  // namespace teamgen::platform
