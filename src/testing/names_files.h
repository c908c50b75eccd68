#pragma once

#include <array>
#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "model/category.h"
#include "model/names_file.h"
#include "platform/names_folder.h"

// Names files for tests, fuzz targets and benchmarks, and one reading of a
// names file as the program's line reader gives it.
namespace teamgen {

// `count` lines "<code> <name><i>" for i from 0, each ended by `line_end`.
std::string numbered_names(std::string_view code, std::string_view name, int count,
                           std::string_view line_end = "\n");

// A names-file line of exactly `size` bytes (30 or more) with its LF: the
// code, a blank and a name that holds the number i (below 10,000,000).
std::string sized_names_line(std::string_view code, std::size_t i, std::size_t size);

// A names file made of the pieces a reader must tell apart, in an order that
// `random` picks: codes of every category in any case and near misses, LF and
// CR LF, lone CRs, empty lines, lines of 99 to 102 characters and lines of
// several pieces with codes where their pieces start, a last line with or
// without a line feed, and a byte-order mark or not.
std::string random_names_file(std::mt19937& random);

// One line as the line reader gives it, and the reader's places around it.
struct names_file_line {
  std::string text;
  names_file_place before;  // where the reader stood when it read the line
  names_file_place after;   // and after it
  int category = -1;        // index of the category whose code it carries; -1 for none
};

// Every line of the file, read from its start.
std::vector<names_file_line> scan_names_file(byte_source& file);

// A category's lines in file order.
struct category_lines {
  std::vector<std::string> names;       // each line's name
  names_file_place first;               // where the reader stood before the first
  std::vector<names_file_place> after;  // where it stood after each
};

std::array<category_lines, category_total> lines_by_category(
    const std::vector<names_file_line>& lines);

}  // namespace teamgen
