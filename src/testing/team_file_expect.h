#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testing/team_file_check.h"

namespace teamgen {

// check_team_file() for a GoogleTest test: each problem found fails the
// test, as does a first row whose ID is not `first_id` when one is given.
inline team_file_check expect_team_file(std::string_view bytes,
                                        std::optional<std::int64_t> first_id = std::nullopt,
                                        const std::array<char, 3>& tag = {'G', 'E', 'R'}) {
  team_file_check file = check_team_file(bytes, tag);
  EXPECT_EQ(file.problems, std::vector<std::string>{});
  if (first_id && !file.rows.empty()) {
    EXPECT_EQ(file.rows.front().id, *first_id);
  }
  return file;
}

}  // namespace teamgen
