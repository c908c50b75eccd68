/*
 * Gives the check block reads, seeks and identities of one open file, and turns a failed read or
 * seek into a thrown failure.
 */
#include "check/team_file_source.h"

#include <cerrno>

#include "platform/failure.h"
#include "platform/platform.h"

namespace teamgen {

std::size_t team_file_source::read(char* buffer, std::size_t size) {
  errno = 0;
  const std::size_t got = std::fread(buffer, 1, size, file_);
  // Zero bytes can mean the end or an error, and ferror tells which; a partial read is returned as
  // it is.
  if (got == 0 && std::ferror(file_)) {
    throw failure(with_reason("cannot read team file " + in_quotes(name_), errno));
  }
  return got;
}

std::optional<file_identity> team_file_source::identity() { return platform::identity_of(file_); }

std::optional<file_identity> team_file_source::whole_identity() {
  return platform::identity_of(file_, true);
}

void team_file_source::seek(std::uint64_t offset) {
  errno = 0;
  if (!platform::seek_to(file_, offset)) {
    throw failure(with_reason("cannot read team file " + in_quotes(name_), errno));
  }
}

}  // namespace teamgen
