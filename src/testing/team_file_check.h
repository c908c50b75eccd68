#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Reads a team file as the game does, by position, and checks every rule a
// team file and its teams keep; for tests, fuzz targets and benchmarks.
namespace teamgen {

struct team_row {
  // The row's 40 fields: ID, name, picture name, skill, start year, end year,
  // 33 speciality fields and "x".
  std::vector<std::string> fields;
  std::int64_t id = 0;
  std::string name;
  std::vector<std::string> specialities;  // the filled slots' keys, slot 1 first
  int category = -1;  // index of the category its first speciality leads; -1 for none
};

struct team_file_check {
  std::vector<team_row> rows;
  // Every way the file breaks a rule, each naming its line; empty when it
  // keeps them all.
  std::vector<std::string> problems;

  std::vector<std::string> names() const;
};

// Checks `bytes` as the team file of `tag`: the header (as the writer makes
// it: its words are held to the letter by the end-to-end golden run), every
// line ended by CR LF, and rows of exactly 40 fields with no control
// character in one (a tab aside), whose IDs run on by one, with an
// empty picture name, "x" last and the rules of a finished team: skill 2..9,
// a start year 1930..1945 before an end year up to 1970, one to five known
// specialities from slot 1 up, each one allowed with all before it by the
// published compatibility table, the first one leading a category, and
// nothing in the fields after them. An empty file is a problem.
team_file_check check_team_file(std::string_view bytes,
                                const std::array<char, 3>& tag = {'G', 'E', 'R'});

}  // namespace teamgen
