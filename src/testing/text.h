#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Text that tests and benchmarks take apart or compare with.
namespace teamgen {

// The parts of `text` between the occurrences of `separator`; the part after
// the last one is always there (empty when `text` ends with it).
std::vector<std::string> split(const std::string& text, const std::string& separator);

// The team file's header for the tag GER, spelled out, without its line end.
extern const std::string ger_header;

// The bytes of the file `name` in the project's source folder, such as
// examples/names.txt, the sample names file.
std::string source_file(const std::filesystem::path& name);

}  // namespace teamgen
