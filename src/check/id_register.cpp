/*
 * Keeps a set of 32-bit IDs as bits: an ID, taken as unsigned, splits into a block's index and a
 * bit within that block. Inserting makes a missing block and remembers it for the next call; a
 * lookup makes none.
 */
#include "check/id_register.h"

namespace teamgen {

bool id_register::insert(std::int32_t id) {
  // -1 becomes 4294967295: block 65535, bit 65535, hence word 1023, bit 63.
  const auto bits = static_cast<std::uint32_t>(id);
  const std::uint32_t index = bits / block_bits;
  // Index 0 is a real block, so only the null pointer tells that none is remembered yet.
  if (last_block_ == nullptr || index != last_index_) {
    std::unique_ptr<block>& owner = blocks_[index];
    if (!owner) owner = std::make_unique<block>();
    last_index_ = index;
    last_block_ = owner.get();
  }
  const std::size_t bit = bits % block_bits;
  std::uint64_t& word = (*last_block_)[bit / 64];
  const std::uint64_t mask = std::uint64_t{1} << (bit % 64);
  if ((word & mask) != 0) return false;
  word |= mask;
  return true;
}

bool id_register::contains(std::int32_t id) const {
  const auto bits = static_cast<std::uint32_t>(id);
  const auto found = blocks_.find(bits / block_bits);
  if (found == blocks_.end()) return false;
  const std::size_t bit = bits % block_bits;
  return (((*found->second)[bit / 64] >> (bit % 64)) & 1u) != 0;
}

}  // namespace teamgen
