#include "dialogue/typed_file_name.h"

namespace teamgen {

std::optional<std::filesystem::path> path_of_typed_name(std::string_view typed) {
  return std::filesystem::path(typed);
}

}  // namespace teamgen
