/*
 * Builds names files as byte strings and reads such files back into a list of lines. The builders
 * give either regular lines of a chosen number or size, or a random mix of awkward pieces drawn
 * from the caller's generator. scan_names_file runs the line reader over a source and notes the
 * place before and after each line. lines_by_category then groups that list, relying on its file
 * order and on the category index set by the scan.
 */
#include "testing/names_files.h"

#include <cstdio>
#include <iterator>

namespace teamgen {

std::string numbered_names(std::string_view code, std::string_view name, int count,
                           std::string_view line_end) {
  std::string bytes;
  // A count of 0 or less gives an empty string.
  for (int i = 0; i < count; ++i) {
    bytes.append(code).append(" ").append(name).append(std::to_string(i)).append(line_end);
  }
  return bytes;
}

std::string sized_names_line(std::string_view code, std::size_t i, std::size_t size) {
  // code (3) + " Team " (6) + 7 digits + filler + " Laboratories" (13) + LF.
  char number[16];
  // The remainder keeps the number at seven digits, so the line's length does not depend on i;
  // 10,000,000 would repeat the line of 0.
  std::snprintf(number, sizeof number, "%07zu", i % 10000000);
  const std::string filler = " Naval Research";
  std::string line = std::string(code.substr(0, 3)) + " Team " + number;
  // The 14 bytes kept free are " Laboratories" and the line feed. With a code of three bytes the
  // line starts at 16, so size 30 takes no filler and size 40 takes ten bytes of it. A size below
  // 30 still gives 30 bytes.
  for (std::size_t f = 0; line.size() + 14 < size; ++f) line += filler[f % filler.size()];
  return line + " Laboratories\n";
}

namespace {

// The parts one after another. (GCC 12 at -O3 misreads "\n" + a string as an
// overlapping copy.)
template <typename... Parts>
std::string joined(const Parts&... parts) {
  std::string text;
  (text.append(parts), ...);
  return text;
}

}  // namespace

std::string random_names_file(std::mt19937& random) {
  const auto pick = [&](std::size_t n) {
    // Gives 0 to n - 1. n must be at least 1, since 0 - 1 would wrap to the largest size.
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  // Navy lines, the ones a search for the first category's code stops at,
  // one time in three; any category's the other times.
  const auto some_code = [&] {
    std::string code(categories[pick(3) == 0 ? 0 : pick(categories.size())].code);
    for (char& c : code) {
      // Each capital is lowered on its own, so N_T may come out as n_T or N_t; the underscore
      // stays.
      if (c >= 'A' && c <= 'Z' && pick(2) == 0) c = static_cast<char>(c - 'A' + 'a');
    }
    return code;
  };
  const auto line_end = [&] { return std::string(pick(2) == 0 ? "\r\n" : "\n"); };
  // Pieces are appended with nothing between them, so a code can also form across two of them, as
  // "N" followed by "_T" does.
  const std::string pieces[] = {"N_T",
                                "\xEF\xBB\xBF",
                                joined("\nN_t", std::string(96, 'm'), "\r\n"),
                                "\nN_T x\n",
                                "\ncOm\n",
                                "n_t",
                                "N_t",
                                "A_T",
                                "N_",
                                "N",
                                "_T",
                                "x",
                                " Works",
                                "\r",
                                "\n",
                                "\r\n",
                                "\n\n",
                                "\n# a comment\n",
                                std::string(64, 'y'),
                                std::string(97, 'z'),
                                std::string(100, 'w'),
                                joined("\n", std::string(99, 'a'), "\n"),
                                joined("\n", std::string(99, 'a'), "\r\n"),
                                joined("\n", std::string(100, 'b'), "\n"),
                                joined("\n", std::string(100, 'b'), "\r\n"),
                                joined("\n", std::string(101, 'c'), "\n"),
                                joined("\n", std::string(101, 'c'), "\r\n"),
                                joined("\n", std::string(102, 'd'), "\n"),
                                joined("\nN_T", std::string(97, 'e'), "\r\n"),
                                joined("\nN_T", std::string(98, 'e'), "\r\n"),
                                joined("\n", std::string(100, 'f'), "N_T g"),
                                joined("\n", std::string(100, 'f'), "N_T\n"),
                                joined("\n", std::string(200, 'h'), "n_T i\r\n"),
                                joined("\n", std::string(100, 'j'), "\rN_T k\n")};
  std::string bytes = pick(2) == 0 ? "\xEF\xBB\xBF" : "";
  // Between 0 and 360 pieces; n counts down and also numbers the names in case 0.
  for (std::size_t n = pick(361); n > 0; --n) {
    // 3, 4 and 5 fall to the default, so about half of the pieces come from the list above.
    switch (pick(6)) {
      case 0:  // a line of some category, its code alone or with a name
        bytes.append("\n").append(some_code());
        if (pick(4) != 0) bytes.append(" Works ").append(std::to_string(n));
        bytes.append(line_end());
        break;
      case 1:  // a line of 99 to 102 characters
        bytes.append("\n").append(some_code()).append(" ");
        // Three for the code, one for the blank and 95 to 98 for the name make 99 to 102
        // characters before the line end.
        bytes.append(95 + pick(4), 'w').append(line_end());
        break;
      case 2:  // a long line whose later pieces carry codes
        // Code, blank and 96 letters are 100 characters, so the second code starts right after the
        // hundredth. The optional third starts after 200, 201 or 202.
        bytes.append("\n").append(some_code()).append(" ").append(96, 'p');
        bytes.append(some_code()).append(" ").append(96 + pick(3), 'q');
        if (pick(2) == 0) bytes.append(some_code()).append("x");
        bytes.append(line_end());
        break;
      default:
        bytes += pieces[pick(std::size(pieces))];
    }
  }
  if (pick(2) == 0) bytes.append("\n").append(some_code()).append(" Last");
  return bytes;
}

std::vector<names_file_line> scan_names_file(byte_source& file) {
  std::vector<names_file_line> lines;
  names_line_reader reader(file);
  std::string_view text;
  // The place is taken again after every read, so each line's `before` is the `after` of the line
  // ahead of it.
  for (names_file_place before = reader.place(); reader.next(text); before = reader.place()) {
    names_file_line line{std::string(text), before, reader.place()};
    for (std::size_t c = 0; c < category_total; ++c) {
      // The first category that fits wins; when none does, the index keeps its -1.
      if (line_has_code(text, categories[c].code)) {
        line.category = static_cast<int>(c);
        break;
      }
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::array<category_lines, category_total> lines_by_category(
    const std::vector<names_file_line>& lines) {
  std::array<category_lines, category_total> found{};
  for (const names_file_line& line : lines) {
    if (line.category < 0) continue;
    category_lines& of = found[static_cast<std::size_t>(line.category)];
    // `after` is empty only at a category's first line, so `first` is set once. Names and places
    // are added together, so names[k] and after[k] belong to the same line.
    if (of.after.empty()) of.first = line.before;
    of.names.emplace_back(name_of_line(line.text));
    of.after.push_back(line.after);
  }
  return found;
}

}  // namespace teamgen
