#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Text that tests, fuzz targets and benchmarks take apart or compare with.
namespace teamgen {

// The parts of `text` between the occurrences of `separator`; the part after
// the last one is always there (empty when `text` ends with it).
std::vector<std::string> split(const std::string& text, const std::string& separator);

// The lines of `text`, each without its line feed; a last line without one
// counts, and nothing follows a last line feed.
std::vector<std::string_view> lines_of(std::string_view text);

// `name` cut to what keeps a file inside its folder wherever it is made: the
// letters, digits, '_', '.' and '-' of its first 64 characters; `otherwise`
// when nothing usable is left (nothing, "." or "..").
std::string name_inside_folder(std::string_view name, std::string_view otherwise);

// A fuzz input of lines, then sections: each line "%%HEAD" opens a section
// headed HEAD, which holds the lines after it as they stand, each with its
// line feed (the last one without, when it has none).
struct sectioned_input {
  std::vector<std::string_view> lines;                             // before the first section
  std::vector<std::pair<std::string_view, std::string>> sections;  // head and bytes, in order
};
sectioned_input read_sections(std::string_view bytes);

// How many times `part` stands in `text`, counted without overlaps.
std::size_t occurrences(std::string_view text, std::string_view part);

// The whole of the file at `path`, byte for byte; empty when it cannot be read.
std::string file_bytes(const std::filesystem::path& path);

// The bytes of the file `name` in the project's source folder, such as
// examples/names.txt, the sample names file.
std::string source_file(const std::filesystem::path& name);

// The bytes of tests/golden/`name`: a whole session of the program as the
// user sees it, in which every one of the program's own words is written
// out once.
std::string golden_file(const std::string& name);

}  // namespace teamgen
