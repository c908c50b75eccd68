#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/names_folder.h"

namespace teamgen {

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

// Checks the team files `names` (each as fault lines name it) in turn, each
// by check_team_file, all against one register of IDs, and hands on each
// fault in order of files and of lines. A repeated ID is told as "ID N is
// also the ID of FILE:LINE", the row that had it first (repeat_words.h): the
// check of a file stops writing at the file's first repeated ID, reads on to
// learn which IDs repeat, then reads the files before it and itself again
// for the first rows of those IDs only, and checks the file again from that
// row on. A row of a file read once, or whose first row was in a file read
// once, is told as the ID of an earlier row. A file that cannot be opened or
// read is handed to `unreadable`, and the others are checked all the same.
//
// Each file is read as one version: its source's whole_identity(), where it
// tells one, is that of the file first read, when read again and at the end
// of each reading; else the check stops, throwing `failure` ("NAME changed
// while it was checked: check it again"). A file whose identity is that of
// a file read before (same_file: the same name twice, or two names of one
// file) is not read again, nor counted.
// Memory is that of one file's check and the register, and besides, only
// where IDs repeat, a register and a place of each repeated ID.
files_check_totals check_team_files(const std::vector<std::string>& names,
                                    const team_file_opener& open, const file_fault_sink& fault,
                                    const unreadable_sink& unreadable);

}  // namespace teamgen
