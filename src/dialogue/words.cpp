/*
 * Builds the dialogue's longer texts as strings and leaves writing them to the caller, with no
 * state kept between calls. The parts that vary come from the category table, team_file_name and
 * shown_text.
 */
#include "dialogue/words.h"

#include "model/category.h"
#include "output/team_file.h"
#include "platform/failure.h"

#ifndef TEAMGEN_DISCUSSION_URL
// Must be a string literal, also when the build defines it, because banner_text joins it to the
// literals around it.
#define TEAMGEN_DISCUSSION_URL "https://forum.example.org/teamgen"
#endif

namespace teamgen {

std::string banner_text() {
  return std::string(25, '\n') +
         "Quorvin's Zeltor tech team-generator\n"
         "beta 0.2\n"
         "\n\n"
         "Leave any comments or questions here:\n" TEAMGEN_DISCUSSION_URL
         "\n"
         "\n\n"
         "      ------------------------------------------------------------\n"
         "      |The default filename for the output-file is teams_XXX.csv,|\n"
         "NOTE: |where XXX is the country tag.                             |\n"
         "      |Any existing file with this name will be overwritten      |\n"
         "      ------------------------------------------------------------\n"
         "\n\n";
}

// An index past the last category makes at() throw std::out_of_range instead of reading beyond the
// table.
std::string count_prompt(std::size_t index) {
  return "Enter how many " + std::string(categories.at(index).dialogue_words) +
         " tech-teams you want: ";
}

std::string closing_text(const std::array<char, 3>& tag) {
  return "Done!\nYour tech teams are in the file called \"" + team_file_name(tag) + "\"";
}

std::string team_folder_note(std::string_view folder) {
  return "The team file is in the folder of the file given to teamgen: " + shown_text(folder);
}

// Takes the name from team_file_name, as closing_text does, so both messages name the same file
// for one tag.
std::string team_file_held_note(const std::array<char, 3>& tag) {
  return "Note: " + team_file_name(tag) +
         " is open in another program: close it before the run ends.";
}

}  // namespace teamgen
