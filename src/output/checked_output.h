#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace teamgen {

// An output stream whose failure stops the run: the console the dialogue and
// the driver write to, and the team file. A buffered stream fails only when
// it is flushed, but the Windows C runtime often passes a write straight to
// the system, so there the write itself fails; the system's reason is kept
// from the step that failed, the write or the flush, until the flush that
// reports it.
class checked_output {
 public:
  // `what` names the stream after "cannot write ", e.g. "to standard output".
  checked_output(std::ostream& out, std::string what) : out_(out), what_(std::move(what)) {}

  // Writes `text`; a failure shows at the next flush().
  void write(std::string_view text);
  // Puts out what was written; throws `failure` ("cannot write " + what, and
  // the system's reason) when that or an earlier write failed.
  void flush();
  // write() and flush().
  void put_out(std::string_view text) {
    write(text);
    flush();
  }
  // The system's reason (errno) of the write or flush that failed; 0 for none.
  int error() const { return write_error_; }

 private:
  template <typename Step>
  void step(Step run);

  std::ostream& out_;
  std::string what_;
  int write_error_ = 0;  // errno of the write or flush that failed
};

}  // namespace teamgen
