#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace teamgen {

// The team IDs seen so far, one bit each, in blocks of 65,536 IDs (8 KiB)
// made when the first ID of a block is seen and found again through a map:
// about one byte for every 8 IDs that run on, and at most 65,536 blocks,
// 512 MiB and their map's few MiB, for all 2^32 IDs.
class id_register {
 public:
  // True when `id` was not seen before; it is seen from now on.
  bool insert(std::int32_t id);
  // True when `id` was seen.
  bool contains(std::int32_t id) const;
  // How many blocks are made.
  std::size_t blocks() const { return blocks_.size(); }

  static constexpr std::size_t block_bits = 1u << 16;
  using block = std::array<std::uint64_t, block_bits / 64>;

 private:
  std::unordered_map<std::uint32_t, std::unique_ptr<block>> blocks_;
  // The block of the last ID, where the next one usually falls.
  std::uint32_t last_index_ = 0;
  block* last_block_ = nullptr;
};

}  // namespace teamgen
