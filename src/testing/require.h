#pragma once

#include <cstdlib>

namespace teamgen {

// A fuzz target's check: a property that does not hold stops the run, and
// the fuzzer keeps the input that broke it.
inline void require(bool holds) {
  if (!holds) std::abort();
}

}  // namespace teamgen
