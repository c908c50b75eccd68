#include "testing/memory_names_folder.h"

#include <functional>

#include "model/memory_file.h"

namespace teamgen {

namespace {

file_identity identity_in(const memory_names_folder& folder, const std::string& name,
                          const std::string& bytes) {
  file_identity identity;
  identity.size = bytes.size();
  identity.file = std::hash<std::string>{}(name) | 1;
  if (auto stamped = folder.stamps.find(name); stamped != folder.stamps.end()) {
    if (stamped->second.file != 0) identity.file = stamped->second.file;
    identity.modified = stamped->second.modified;
  }
  return identity;
}

}  // namespace

std::unique_ptr<byte_source> memory_names_folder::open(const std::string& name) {
  auto found = files.find(name);
  if (found == files.end()) return nullptr;
  ++opened;
  return std::make_unique<memory_file>(found->second, identity_in(*this, name, found->second),
                                       read_size_, &bytes_read);
}

std::optional<file_identity> memory_names_folder::look(const std::string& name) {
  ++looks;
  auto found = files.find(name);
  if (found == files.end()) return std::nullopt;
  return identity_in(*this, name, found->second);
}

}  // namespace teamgen
