#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dialogue/words.h"

// The dialogue's words as tests meet them on the console: composed from the
// library's own, or, for the refusals of an answer, each without the line
// ends around it. (The words themselves are held to the letter by the
// end-to-end golden run.)
namespace teamgen::dialogue_texts {

inline std::string invalid_tag() { return "Invalid tag, try again: "; }
inline std::string no_names_file() { return "Invalid filename, try again: "; }
inline std::string utf16_names_file() {
  return "That file is UTF-16 text: save it as UTF-8 or ANSI, and try again: ";
}
inline std::string not_a_number() { return "That's not a number, is it? Try again: "; }
inline std::string too_few_names(std::int64_t missing) {
  return "You need " + std::to_string(missing) + " more names.";
}
inline std::string last_id_too_high() {
  return "The last team's ID would be above 2147483647, try again: ";
}

// The two lines that ask for the names file, the second one open.
inline std::string names_file_prompts() {
  return std::string(names_file_question) + "\n" + std::string(names_file_prompt);
}

// The closing message as the program ends it, after the dots: a line end,
// the message and the line end that ends the console's last line.
inline std::string closing(std::string_view tag) {
  return "\n" + closing_text({tag.at(0), tag.at(1), tag.at(2)}) + "\n";
}

// The closing message's first line, which only a completed run writes.
inline std::string done() {
  const std::string text = closing_text({'X', 'X', 'X'});
  return text.substr(0, text.find('\n'));
}

}  // namespace teamgen::dialogue_texts
