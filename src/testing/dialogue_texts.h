#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dialogue/words.h"
#include "intake/rules.h"

// The dialogue's words as tests meet them on the console, taken from the
// library: its prompts (dialogue/words.h) and the rule book's refusals of an
// answer (intake/rules.h), each without the line ends around it. (The words
// themselves are held to the letter by the end-to-end golden run.)
namespace teamgen::dialogue_texts {

inline std::string refusal_of(refusal_kind kind) { return console_message({.kind = kind}); }

inline std::string invalid_tag() { return refusal_of(refusal_kind::unusable_tag); }
inline std::string no_names_file() { return refusal_of(refusal_kind::no_names_file); }
inline std::string utf16_names_file() { return refusal_of(refusal_kind::utf16_names_file); }
inline std::string not_a_number() { return refusal_of(refusal_kind::not_a_number); }
inline std::string too_few_names(std::int64_t missing) {
  return console_message({.kind = refusal_kind::too_few_names, .missing_names = missing});
}
inline std::string last_id_too_high() { return refusal_of(refusal_kind::last_id_too_high); }

// The two lines that ask for the names file, the second one open.
inline std::string names_file_prompts() {
  return std::string(names_file_question) + "\n" + std::string(names_file_prompt);
}

// The closing message as the program ends it, after the dots: a line end,
// the message and the line end that ends the console's last line.
inline std::string closing(std::string_view tag) {
  // Appended, not added: GCC 12 at -O3 misreads "\n" + a string as an
  // overlapping copy.
  std::string text = "\n";
  text.append(closing_text({tag.at(0), tag.at(1), tag.at(2)})).append("\n");
  return text;
}

// The closing message's first line, which only a completed run writes.
inline std::string done() {
  const std::string text = closing_text({'X', 'X', 'X'});
  return text.substr(0, text.find('\n'));
}

}  // namespace teamgen::dialogue_texts
