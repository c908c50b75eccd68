#include "check/id_register.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace teamgen {
namespace {

TEST(IdRegister, TellsEachIdSeenAndGrowsByBlocks) {
  id_register ids;
  EXPECT_EQ(ids.blocks(), 0u);
  for (std::int32_t id : {0, 1, -1, 2147483647, -2147483647 - 1, 65535, 65536, 0}) {
    EXPECT_TRUE(ids.insert(id) || id == 0) << id;
    EXPECT_FALSE(ids.insert(id)) << id;
    EXPECT_TRUE(ids.contains(id)) << id;
  }
  EXPECT_FALSE(ids.contains(2));
  EXPECT_FALSE(ids.contains(3 << 20));
  EXPECT_TRUE(ids.insert(2));
  // Blocks for 0..65535, 65536.., the one below 2^31, the one from -2^31
  // and the one of -1.
  EXPECT_EQ(ids.blocks(), 5u);
  for (std::int32_t id = 100'000; id < 300'000; ++id) ASSERT_TRUE(ids.insert(id));
  EXPECT_EQ(ids.blocks(), 8u);
}

}  // namespace
}  // namespace teamgen
