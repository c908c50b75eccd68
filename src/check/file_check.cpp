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
    // Enough of the start to tell its text, however few bytes a read gives.
    std::size_t got = 0;
    for (std::size_t more = 1; got < start_bytes && more > 0; got += more) {
      more = file.read(block.get() + got, block_size - got);
    }
    std::size_t skip = 0;
    switch (start_of(std::string_view(block.get(), got))) {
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
    reader.skip(skip);
    reader.take(block.get() + skip, block.get() + got);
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
