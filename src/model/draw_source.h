#pragma once

#include <cstdint>

namespace teamgen {

// Where generation takes its chances from: each call of next() is one draw in
// 1..1000. The program uses the real clock-seeded draw; tests script the values.
class draw_source {
 public:
  virtual ~draw_source() = default;
  virtual std::int32_t next() = 0;
  // True when a draw takes time of its own, as the clock-seeded draw does: a
  // run then puts out every dot and row as soon as it is made, which costs
  // nothing beside the draws. False for draws that come at once (a seeded
  // run), whose dots and rows are put out in blocks.
  virtual bool takes_time() const { return true; }
};

}  // namespace teamgen
