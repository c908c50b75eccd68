#include "output/checked_output.h"

#include <cerrno>

#include "platform/failure.h"

namespace teamgen {

// Runs one write or flush on a stream that has not failed yet and keeps the
// system's reason if it fails now.
template <typename Step>
void checked_output::step(Step run) {
  if (!out_) return;
  errno = 0;
  run();
  if (!out_) write_error_ = errno;
}

void checked_output::write(std::string_view text) {
  step([&] { out_.write(text.data(), static_cast<std::streamsize>(text.size())); });
}

void checked_output::flush() {
  step([&] { out_.flush(); });
  if (!out_) throw failure(with_reason("cannot write " + what_, write_error_));
}

}  // namespace teamgen
