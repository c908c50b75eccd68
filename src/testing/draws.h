#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "model/draw_source.h"

namespace teamgen {

// Draws for tests, fuzz targets and benchmarks: the scripted values in turn,
// and then, as chosen, either a fixed pseudo-random sequence in 1..1000 (so
// long runs need no script) or an exception, for code that must take exactly
// the draws scripted. `taken()` counts every draw handed out. They stand for
// draws that take time unless `instant` is set, as seeded draws are.
class scripted_draws final : public draw_source {
 public:
  enum class after_script { refuse, pseudo_random };

  // Pseudo-random draws from the first on.
  scripted_draws() = default;
  explicit scripted_draws(std::vector<std::int32_t> script,
                          after_script after = after_script::refuse)
      : script_(std::move(script)), after_(after) {}

  std::int32_t next() override {
    const std::size_t index = taken_++;
    if (index < script_.size()) return script_[index];
    if (after_ == after_script::refuse) {
      throw std::logic_error("more than " + std::to_string(script_.size()) + " draws taken");
    }
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::int32_t>((state_ >> 33) % 1000) + 1;
  }

  bool takes_time() const override { return !instant; }

  std::size_t taken() const { return taken_; }

  bool instant = false;

 private:
  std::vector<std::int32_t> script_;
  after_script after_ = after_script::pseudo_random;
  std::size_t taken_ = 0;
  std::uint64_t state_ = 42;
};

}  // namespace teamgen
