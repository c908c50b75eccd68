#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/names_folder.h"

// The check of a team file edited by hand: every line the generator could
// never have written, judged by the same tables and compatibility rules that
// generation draws from.
namespace teamgen {

// The team IDs seen so far, one bit each, in blocks of 65,536 IDs (8 KiB)
// made when the first ID of a block is seen and found again through a map:
// about one byte for every 8 IDs that run on, and at most 65,536 blocks,
// 512 MiB and their map's few MiB, for all 2^32 IDs.
class id_register {
 public:
  // True when `id` was not seen before; it is seen from now on.
  bool insert(std::int32_t id);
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

// Where the faults go: the line (1 for the header) and what is wrong.
using fault_sink = std::function<void(std::uint64_t line, std::string_view what)>;

struct check_totals {
  std::uint64_t rows = 0;  // lines after the header
  std::uint64_t faults = 0;
};

// Reads the team file `file`, whose name (of which only the part after the
// last / or \ counts) is `file_name`, in one pass to its end, and reports
// each fault it finds in order of lines. Line ends may be CR LF or LF. The
// header must be the team file's header, with the tag of the file's name when
// that is teams_XXX.csv. A row must have the row's 40 fields (a row without
// them is reported for that alone, besides its ID): an ID that is a number
// and that no earlier row of any file checked with `ids` has; a skill, start
// year and end year of their tables, the end after the start; known keys in
// Speciality1 onward without an empty field before one, none twice; a first
// speciality that starts a category, further ones of its table, and no more
// than the category and the skill allow; no two that may not stand together;
// field 39 empty and field 40 "x". Memory is one block, a line's few short
// fields and `ids`, whatever the length of the file or of its lines. Throws
// `failure` when reading fails.
check_totals find_team_file_faults(byte_source& file, std::string_view file_name, id_register& ids,
                                   const fault_sink& fault);

}  // namespace teamgen
