#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "model/draw_source.h"

namespace teamgen {

// Draws for tests, fuzz targets and benchmarks: the scripted values in turn,
// then, once they run out, a fixed pseudo-random sequence in 1..1000 (so long
// runs need no script). `taken` counts every draw handed out. They stand for
// draws that take time unless `instant` is set, as seeded draws are.
class pseudo_random_draws final : public draw_source {
 public:
  pseudo_random_draws() = default;
  pseudo_random_draws(std::initializer_list<std::int32_t> values) : values_(values) {}
  explicit pseudo_random_draws(std::vector<std::int32_t> values) : values_(std::move(values)) {}

  std::int32_t next() override {
    ++taken;
    if (position_ < values_.size()) return values_[position_++];
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::int32_t>((state_ >> 33) % 1000) + 1;
  }

  bool takes_time() const override { return !instant; }

  std::size_t taken = 0;
  bool instant = false;

 private:
  std::vector<std::int32_t> values_;
  std::size_t position_ = 0;
  std::uint64_t state_ = 42;
};

}  // namespace teamgen
