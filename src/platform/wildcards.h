#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

// File names with wildcards: * for any run of characters, ? for one. A
// POSIX shell expands them before the program starts; on Windows the program
// expands them itself, as Windows programs do.
namespace teamgen::platform {

// True where the program, not the shell, expands the wildcards of the file
// names it is given (Windows).
inline constexpr bool program_expands_wildcards = backslash_separates_folders;

// True when `text` holds * or ?.
bool has_wildcards(std::string_view text);

// True when the file name `name` matches `pattern`, both UTF-8: ? stands for
// one character, * for any run of them; letters match in either case where
// the file system takes them so (Windows), else exactly.
bool matches_wildcards(std::string_view pattern, std::string_view name);

// The files, not folders, that `pattern` names: its last part (after the last
// / or, on Windows, \) is matched against the names of the files in the
// folders its first part names (the current folder when there is none): a
// part of it between separators that holds wildcards against the folders
// there, the others as written. Each name found is given as the pattern
// wrote the parts without wildcards. Sorted; empty when none matches or no
// folder can be read.
std::vector<std::string> files_matching(std::string_view pattern);

// The current folder's full path (UTF-8), as a message names it; "." when
// the system cannot tell it.
std::string current_folder_name();

// A folder whose files could not be listed: `folder` as the pattern wrote it
// (the current folder's full path where it wrote none), `reason` the
// system's.
struct unlisted_folder {
  std::string folder;
  std::string reason;
};

// files_matching(), except that a folder met that cannot be listed is never
// taken for one that holds no match: `unlisted` is set to the first such
// folder, and no file is given.
std::vector<std::string> files_matching(std::string_view pattern,
                                        std::optional<unlisted_folder>& unlisted);

}  // namespace teamgen::platform
