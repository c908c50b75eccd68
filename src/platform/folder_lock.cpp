/*
 * Words the start of a lock's refusal. The path's UTF-8 is copied from char8_t to char, which
 * in_quotes() needs to escape it.
 */
#include "platform/folder_lock.h"

#include <string>

#include "platform/failure.h"
#include "platform/wildcards.h"

namespace teamgen::platform {

std::string cannot_lock_text(const std::filesystem::path& folder) {
  const std::u8string written = folder.u8string();
  const std::string name =
      folder == "." ? current_folder_name() : std::string(written.begin(), written.end());
  return "cannot lock the folder " + in_quotes(name) + " against another run taking its IDs";
}

}  // namespace teamgen::platform
