#pragma once

#include <cstdint>

namespace teamgen {

// Where generation takes its chances from: each call of next() is one draw in
// 1..1000. The program uses the real clock-seeded draw; tests script the values.
class draw_source {
 public:
  virtual ~draw_source() = default;
  virtual std::int32_t next() = 0;
};

}  // namespace teamgen
