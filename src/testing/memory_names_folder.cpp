/*
 * Opens names files out of a map, counting each successful open and giving the file an identity
 * made from its size, its name and its stamp.
 */
#include "testing/memory_names_folder.h"

#include <functional>

#include "model/memory_file.h"

namespace teamgen {

std::unique_ptr<byte_source> memory_names_folder::open(const std::string& name) {
  auto found = files.find(name);
  if (found == files.end()) return nullptr;
  ++opened;
  file_identity identity;
  identity.size = found->second.size();
  // The low bit is set so that the number is never 0, which in a stamp means that none was given.
  identity.file = std::hash<std::string>{}(name) | 1;
  if (auto stamped = stamps.find(name); stamped != stamps.end()) {
    if (stamped->second.file != 0) identity.file = stamped->second.file;
    identity.modified = stamped->second.modified;
  }
  return std::make_unique<memory_file>(found->second, identity, read_size_, &bytes_read);
}

}  // namespace teamgen
