#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace teamgen {

// A stop of the whole run: the message is the one-line diagnostic that the
// program writes to standard error before it exits with status 1. Refusals of
// a bad answer are not failures; the dialogue handles them in its loops.
class failure : public std::runtime_error {
 public:
  explicit failure(const std::string& diagnostic) : std::runtime_error(diagnostic) {}
  // A stop that the user or the system asked for (platform::stop_requested()),
  // which the program ends by once it has said so.
  failure(const std::string& diagnostic, int stop) : std::runtime_error(diagnostic), stop_(stop) {}
  int stop() const { return stop_; }

 private:
  int stop_ = 0;
};

// `what` followed by ": " and the system's text for errno_value, or `what`
// alone when errno_value is 0.
std::string with_reason(const std::string& what, int errno_value);

// `text` as a message or a note shows a name, a line, a file name or a
// value given, safe on any terminal: every byte that is not part of
// printable UTF-8 becomes \xHH (two capital hex digits), never a raw byte
// or a replacement mark: bytes that are no UTF-8 (an ANSI letter, \xE9),
// controls (C0, DEL and C1: an escape is \x1B) and format characters, which
// are invisible or turn the text around them. A backslash stays as it is, so
// that a Windows path reads as typed.
std::string shown_text(std::string_view text);

// shown_text() of `text` between double quotes, as diagnostics, refusals and
// notes quote what was given.
std::string in_quotes(std::string_view text);

// The reasons the program words itself where the system's words would
// mislead (both are "Permission denied" on Windows): a file that another
// program holds, and a folder where a file was named.
inline constexpr const char* held_by_another_program = "it is open in another program";
inline constexpr const char* is_a_folder = "it is a folder";
// A team file that another run of this program is writing.
inline constexpr const char* written_by_another_run = "another run of teamgen is writing it";

}  // namespace teamgen
