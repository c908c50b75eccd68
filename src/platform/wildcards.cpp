/*
 * Matches names against patterns of * and ?, and lists the files of one folder that fit. Only the
 * part after the last separator is matched; a wildcard in the folder part is not expanded. Each
 * name found gets the folder back in front as it was typed.
 */
#include "platform/wildcards.h"

#include <algorithm>
#include <filesystem>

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

std::vector<std::string> files_matching(std::string_view pattern) {
  const std::size_t slash =
      pattern.find_last_of(backslash_separates_folders ? std::string_view("/\\") : "/");
  const std::string_view folder =
      slash == std::string_view::npos ? std::string_view() : pattern.substr(0, slash + 1);
  const std::string_view last = pattern.substr(folder.size());
  std::vector<std::string> found;
  const std::optional<std::filesystem::path> path = folder.empty()
                                                        ? std::optional<std::filesystem::path>(".")
                                                        : path_of_file_name(std::string(folder));
  if (!path) return found;
  for (const std::string& name : file_names_in(*path)) {
    if (matches_wildcards(last, name)) found.push_back(std::string(folder) + name);
  }
  // Sorted by bytes, so the result doesn't depend on the order the folder is listed in.
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace teamgen::platform
