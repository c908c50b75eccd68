/*
 * Drives the check of one team file: bytes go in blocks from the source to a field_reader, which
 * calls the row rules as each line ends, and the rules report the faults and keep the totals. Only
 * a check from the file's start looks at the first bytes.
 */
#include "check/file_check.h"

#include <memory>

#include "check/repeat_words.h"

namespace teamgen {

check_totals check_team_file(byte_source& file, std::string_view file_name, const id_judge& judge,
                             const fault_sink& fault, const line_start* start) {
  row_rules rules(file_name, judge, fault);
  field_reader reader(rules, row_rules::header_bytes(), start);
  constexpr std::size_t block_size = 256 * 1024;
  const std::unique_ptr<char[]> block(new char[block_size]);
  if (start == nullptr) {
    const start_read opening = read_start(file, block.get(), block_size);
    std::size_t skip = 0;
    switch (opening.start) {
      case file_start::utf8_mark:
        rules.report(1, "the file begins with a byte-order mark: save it as UTF-8 without one");
        skip = 3;
        break;
      case file_start::utf16:
        rules.report(1, "the file is UTF-16 text: save it as UTF-8 or ANSI");
        return rules.totals();
      case file_start::plain:
        break;
    }
    // read_start has already taken these bytes from the file, so they must reach the reader before
    // the loop reads on.
    reader.skip(skip);
    reader.take(block.get() + skip, block.get() + opening.bytes);
  }
  // A file whose lines cannot be judged is read no further.
  while (!rules.stopped()) {
    const std::size_t got = file.read(block.get(), block_size);
    if (got == 0) break;
    reader.take(block.get(), block.get() + got);
  }
  if (rules.stopped()) return rules.totals();
  if (!reader.finish()) {
    rules.report(1, "the file is empty, where a team file begins with its header");
  }
  return rules.totals();
}

check_totals find_team_file_faults(byte_source& file, std::string_view file_name, id_register& ids,
                                   const fault_sink& fault) {
  const id_judge judge = [&](std::int32_t id, const line_start&) {
    return ids.insert(id) ? std::string() : id_of_an_earlier_row(id);
  };
  return check_team_file(file, file_name, judge, fault);
}

}  // namespace teamgen
