#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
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

// Where the faults go: the line (1 for the header) and what is wrong.
using fault_sink = std::function<void(std::uint64_t line, std::string_view what)>;

struct check_totals {
  std::uint64_t rows = 0;  // team rows: the lines after the header but a second header
  std::uint64_t faults = 0;
};

// Where a line of a team file begins, and how the check reads the file from
// there on: what a check that starts at that line (check_start) needs.
struct line_start {
  std::uint64_t line = 1;
  std::uint64_t offset = 0;  // in bytes from the file's start
  bool quoted = false;       // the fields are in double quotes, as the header's were
};

// What the check makes of a row's ID: given the ID and where its row begins,
// the fault the row has for it, or an empty text for none.
using id_judge = std::function<std::string(std::int32_t id, const line_start& row)>;

// The fault of a row whose ID an earlier row has, where that row is not told.
std::string id_of_an_earlier_row(std::int32_t id);

// Reads the team file `file`, whose name (of which only the part after the
// last / or \ counts) is `file_name`, in one pass to its end, and reports
// each fault it finds in order of lines. Line ends may be CR LF or LF.
//
// The file's start: a UTF-8 byte-order mark is reported and then passed
// over; UTF-16 text (its byte-order mark, or a NUL in every other byte) is
// reported alone, with nothing more read. The header must be the team file's
// header, with a tag of three characters and no blank (platform::holds_blank),
// in upper case, that of the file's name when that is teams_XXX.csv. A header
// whose every field is in double quotes is reported once, and the quotes are
// then taken off every field that has them. A first line that is a team's row
// (its 40 fields, a number first) is reported as a missing header and checked
// as a row; a later line that is a header, of any tag, is reported as a
// second header.
//
// A row must have the row's 40 fields (a row without them is reported for
// that alone, besides its ID): an ID that is a number and passes `judge`; a
// name; a skill, start year and end year of their tables, the end after the
// start; known keys in Speciality1 onward without an empty field before one,
// none twice; a first speciality that starts a category, further ones of its
// table, and no more than the category and the skill allow; no two that may
// not stand together; field 39 empty and field 40 "x". Bytes of the file that
// a fault quotes are shown with control characters escaped (shown_bytes).
//
// With `start`, the check begins at that line, `file` being read from its
// offset on: the header and what it told is taken as read. Memory is one
// block and a line's few short fields, whatever the length of the file or of
// its lines. Throws `failure` when reading fails.
check_totals check_team_file(byte_source& file, std::string_view file_name, const id_judge& judge,
                             const fault_sink& fault, const line_start* start = nullptr);

// The same, with every ID judged against `ids`, the register of the files
// checked before: a repeated ID is the fault of an earlier row's ID.
check_totals find_team_file_faults(byte_source& file, std::string_view file_name, id_register& ids,
                                   const fault_sink& fault);

// `bytes` of a file as a fault line shows them, so that no byte of a file
// reaches a terminal raw: a backslash doubled, and every control character
// (C0, DEL, and C1 as UTF-8 or as single bytes 0x80 to 0x9F) escaped as
// \0, \t, \r, \n or \xHH (lower-case hex, one for each byte).
std::string shown_bytes(std::string_view bytes);

// A team file opened for the check: a source read from its start, and
// whether it can be read only once (a pipe, standard input), and so not
// again to find where an ID was first.
struct opened_team_file {
  std::unique_ptr<byte_source> source;
  bool read_once = false;
};

// Opens the `index`-th file given; called again for a file that is read
// again. Throws `failure` (its diagnostic) when it cannot be opened.
using team_file_opener = std::function<opened_team_file(std::size_t index)>;

// Where each file's faults and refusals go: the file's index and name, the
// line and what is wrong; and the diagnostic of a file that cannot be read.
using file_fault_sink =
    std::function<void(std::size_t file, std::uint64_t line, std::string_view what)>;
using unreadable_sink = std::function<void(std::size_t file, const std::string& diagnostic)>;

struct files_check_totals {
  std::uint64_t rows = 0;
  std::uint64_t faults = 0;
  std::uint64_t files_read = 0;
  std::uint64_t files_unreadable = 0;
};

// Checks the team files `names` (each as fault lines name it) in turn, all
// against one register of IDs, and hands on each fault in order of files and
// of lines. A repeated ID is told as "ID N is also the ID of FILE:LINE", the
// row that had it first: the check of a file stops writing at the file's
// first repeated ID, reads on to learn which IDs repeat, then reads the files
// before it and itself again for the first rows of those IDs only, and checks
// the file again from that row on. A row of a file read once, or whose first
// row was in a file read once, is told as the ID of an earlier row. A file
// that cannot be opened or read is handed to `unreadable`, and the others are
// checked all the same. Memory is that of one file's check and the register,
// and besides, only where IDs repeat, a register and a place of each
// repeated ID.
files_check_totals check_team_files(const std::vector<std::string>& names,
                                    const team_file_opener& open, const file_fault_sink& fault,
                                    const unreadable_sink& unreadable);

}  // namespace teamgen
