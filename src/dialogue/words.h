#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// The dialogue's own words, as the console writes them: the banner, the
// prompts and the closing message.
namespace teamgen {

// What the dialogue starts with: 25 line ends, the program's name and
// version, where to leave comments, the boxed note on the team file's name,
// each as whole lines, then 2 line ends.
std::string banner_text();

inline constexpr std::string_view tag_prompt =
    "What is the tag of the country you want tech teams for?: ";
// The names file is asked for in two lines: this one, and the prompt below it.
inline constexpr std::string_view names_file_question =
    "What is the name of the file where tech team-names are found?";
inline constexpr std::string_view names_file_prompt = "NOTE: Filename is case sensitive!: ";
inline constexpr std::string_view first_id_prompt = "What is the first ID you want to use?: ";

// The count prompt of category `index` (0..9, in category order).
std::string count_prompt(std::size_t index);

// The dialogue's note, right after the tag, on a team file that another
// program holds: "Note: teams_GER.csv is open in another program: close it
// before the run ends."
std::string team_file_held_note(const std::array<char, 3>& tag);

// "Done!" and, on the next line, the team file's name in double quotes;
// without the line ends before and after it.
std::string closing_text(const std::array<char, 3>& tag);

// The line before the closing text of a run started with a names file as its
// one argument (dropped on the program), which writes the team file in that
// file's folder: the folder `folder` (UTF-8), its bytes shown safely
// (shown_text).
std::string team_folder_note(std::string_view folder);

}  // namespace teamgen
