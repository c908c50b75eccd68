#include "model/seeded_draws.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace teamgen {
namespace {

constexpr std::uint64_t largest = UINT64_MAX;

// The engine itself is the standard's: it requires the 10000th output of a
// default-constructed mt19937_64 to be this value.
TEST(SeededDraws, TheGeneratorIsTheStandardOne) {
  std::mt19937_64 generator;
  generator.discard(9999);
  EXPECT_EQ(generator(), 9981545732273789042u);
}

// The expected draws were computed once by a separate Python implementation
// of mt19937_64 written from its published definition (checked against the
// value above) and of the mapping: outputs above 2^64 - 1 - 616 are passed
// over, the rest give output % 1000 + 1. A change of the engine, its seeding
// or the mapping changes them, and with them every seeded team file.
TEST(SeededDraws, ExactDrawsOfFixedSeeds) {
  struct seed_case {
    std::uint64_t seed;
    std::array<std::int32_t, 12> first_draws;
  };
  const seed_case cases[] = {
      {0, {695, 68, 834, 279, 597, 919, 664, 345, 319, 834, 108, 505}},
      {42, {407, 825, 451, 663, 382, 429, 537, 145, 551, 258, 596, 663}},
      {largest, {821, 469, 928, 855, 327, 540, 137, 213, 175, 178, 601, 839}},
  };
  for (const seed_case& c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.seed));
    seeded_draws draws(c.seed);
    for (std::size_t i = 0; i < c.first_draws.size(); ++i) {
      EXPECT_EQ(draws.next(), c.first_draws[i]) << "draw " << i + 1;
    }
  }
  // Further on, past the generator's first refill of its state (312 outputs).
  seeded_draws draws(42);
  std::vector<std::int32_t> values;
  for (int i = 0; i < 10000; ++i) values.push_back(draws.next());
  EXPECT_EQ(values[999], 9);
  EXPECT_EQ(values[9999], 528);
}

TEST(SeededDraws, EveryValueEquallyOften) {
  // Chi-square over 1000 values (999 degrees of freedom: mean 999, standard
  // deviation 45); 1150 is more than three standard deviations above. The
  // seed is fixed, so the figure is too (965.6 for this seed).
  constexpr int total = 1'000'000;
  std::array<int, 1000> counts{};
  seeded_draws draws(20261222);
  for (int i = 0; i < total; ++i) {
    const std::int32_t value = draws.next();
    ASSERT_GE(value, 1);
    ASSERT_LE(value, 1000);
    ++counts[static_cast<std::size_t>(value - 1)];
  }
  const double expected = total / 1000.0;
  double chi_square = 0;
  for (int count : counts) chi_square += (count - expected) * (count - expected) / expected;
  EXPECT_LT(chi_square, 1150.0);
  EXPECT_GT(chi_square, 850.0) << "too even to be random";
}

// A tempered output's untempered state word (mt19937_64's tempering undone).
std::uint64_t untempered(std::uint64_t y) {
  y ^= y >> 43;
  y ^= (y << 37) & 0xFFF7EEE000000000u;
  std::uint64_t x = y;
  for (int i = 0; i < 4; ++i) x = y ^ ((x << 17) & 0x71D67FFFEDA60000u);
  y = x;
  for (int i = 0; i < 3; ++i) x = y ^ ((x >> 29) & 0x5555555555555555u);
  return x;
}

// A generator whose next outputs are `outputs` (fewer than 156). Outputs in
// the rejected top range come about once in 3 * 10^16, so no seed shows them
// early; the state is set instead, through the engine's standard textual form.
// At the next refill the first words are state[156 + k] (state[k] and
// state[k + 1] being 0), tempered.
std::mt19937_64 generator_giving(const std::vector<std::uint64_t>& outputs) {
  std::mt19937_64 generator;
  std::stringstream text;
  text << generator;
  std::array<std::uint64_t, std::mt19937_64::state_size> state{};
  for (auto& word : state) text >> word;
  // What a library writes after the state words (libstdc++: the position in
  // them, which after seeding says the next output refills them) is kept.
  const std::string rest{std::istreambuf_iterator<char>(text), std::istreambuf_iterator<char>()};
  state.fill(0);
  for (std::size_t k = 0; k < outputs.size(); ++k) state[156 + k] = untempered(outputs[k]);
  std::stringstream crafted;
  for (std::uint64_t word : state) crafted << word << ' ';
  crafted << rest;
  crafted >> generator;
  EXPECT_FALSE(crafted.fail());
  return generator;
}

TEST(SeededDraws, OutputsOfTheTopPartialRangeArePassedOver) {
  struct rejection_case {
    const char* what;
    std::vector<std::uint64_t> outputs;
    std::int32_t value;
    std::size_t taken;  // outputs used up by the draw
  };
  const rejection_case cases[] = {
      {"0 gives 1", {0}, 1, 1},
      {"999 gives 1000", {999}, 1000, 1},
      {"the largest kept output, 2^64 - 617, gives 1000", {largest - 616}, 1000, 1},
      {"the smallest passed over, 2^64 - 616", {largest - 615, 1000}, 1, 2},
      {"the largest passed over, 2^64 - 1", {largest, 12345}, 346, 2},
      {"three passed over in a row", {largest, largest - 615, largest - 300, 7}, 8, 4},
  };
  for (const rejection_case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint64_t> outputs = c.outputs;
    outputs.push_back(424242);  // the first output after the draw
    std::mt19937_64 generator = generator_giving(outputs);
    std::mt19937_64 copy = generator;
    for (std::uint64_t output : outputs) ASSERT_EQ(copy(), output) << "the crafted generator";

    EXPECT_EQ(seeded_draws::one_to_one_thousand(generator), c.value);
    EXPECT_EQ(generator(), outputs[c.taken]) << "outputs taken by the draw";
  }
}

}  // namespace
}  // namespace teamgen
