/*
 * Writes and flushes the message before aborting, since abort() need not flush streams.
 */
#include "generation/programming_error.h"

#include <cstdio>
#include <cstdlib>

namespace teamgen {

void programming_error(const std::string& what) {
  std::fprintf(stderr, "\nteamgen: programming error: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace teamgen
