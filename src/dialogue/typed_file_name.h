#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace teamgen {

// The file that a name read from standard input stands for, or nullopt when
// its bytes are no text of the console: on Windows they are read in the
// console's input code page (the ANSI code page when there is no console),
// which is rarely the one the narrow file functions would read them in; on
// POSIX systems the bytes are the name.
std::optional<std::filesystem::path> path_of_typed_name(std::string_view typed);

// True when the typed bytes are whole text of the console, so that a file
// name made of them shows as typed: on Windows they must be text of the
// console's code page (path_of_typed_name gives them a path), on POSIX
// systems valid UTF-8, the character set of their terminals.
bool is_whole_text(std::string_view typed);

#ifdef _WIN32
// The same, with the bytes read in the given Windows code page.
std::optional<std::filesystem::path> path_in_code_page(std::string_view bytes, unsigned code_page);
#endif

}  // namespace teamgen
