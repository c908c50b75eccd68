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

// `text` between double quotes, as diagnostics and refusals quote a name or
// a value given.
std::string in_quotes(std::string_view text);

// The reasons the program words itself where the system's words would
// mislead (both are "Permission denied" on Windows): a file that another
// program holds, and a folder where a file was named.
inline constexpr const char* held_by_another_program = "it is open in another program";
inline constexpr const char* is_a_folder = "it is a folder";
// A team file that another run of this program is writing.
inline constexpr const char* written_by_another_run = "another run of teamgen is writing it";

}  // namespace teamgen
