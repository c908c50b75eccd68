/*
 * Takes strings apart and loads files from the source folder that the build compiles in. The file
 * readers form a chain: golden_file() adds tests/golden, source_file() adds TEAMGEN_SOURCE_DIR,
 * and file_bytes() reads. lines_of() and read_sections() return views into the caller's bytes,
 * which must outlive the results.
 */
#include "testing/text.h"

#include <fstream>
#include <sstream>

#ifndef TEAMGEN_SOURCE_DIR
#error "TEAMGEN_SOURCE_DIR (the project's folder) must be defined by the build"
#endif

namespace teamgen {

std::vector<std::string> split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string::npos;) {
    parts.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  // Runs even when nothing was found, so the result has at least one part.
  parts.push_back(text.substr(start));
  return parts;
}

std::size_t occurrences(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + part.size())) {
    ++n;
  }
  return n;
}

std::string file_bytes(const std::filesystem::path& path) {
  // Binary mode keeps CR LF as it stands on every platform.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string source_file(const std::filesystem::path& name) {
  return file_bytes(std::filesystem::path(TEAMGEN_SOURCE_DIR) / name);
}

std::string golden_file(const std::string& name) {
  return source_file(std::filesystem::path("tests") / "golden" / name);
}

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

std::string name_inside_folder(std::string_view name, std::string_view otherwise) {
  std::string kept;
  // The cut comes before the filter, so dropped characters count towards the 64.
  for (char c : name.substr(0, 64)) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
        c == '.' || c == '-')
      kept += c;
  }
  // "../" is filtered to "..", which would still name a folder.
  if (kept.empty() || kept == "." || kept == "..") kept = otherwise;
  return kept;
}

sectioned_input read_sections(std::string_view bytes) {
  sectioned_input input;
  std::string* section = nullptr;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (line.starts_with("%%")) {
      // Set anew with each emplace_back(), which may move the earlier strings.
      section = &input.sections.emplace_back(line.substr(2), std::string()).second;
    } else if (section == nullptr) {
      input.lines.push_back(line);
    } else {
      *section += line;
      // Puts back only a line feed that was there.
      if (end != std::string_view::npos) *section += '\n';
    }
  }
  return input;
}

}  // namespace teamgen
