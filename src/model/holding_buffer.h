#pragma once

#include <array>
#include <cstddef>
#include <streambuf>
#include <string>

namespace teamgen {

// For tests: a stream buffer that keeps what is written until it is flushed,
// as a console or a file does, and shows only what was flushed.
class holding_buffer : public std::streambuf {
 public:
  holding_buffer() { setp(held_.data(), held_.data() + held_.size()); }
  std::size_t held() const { return static_cast<std::size_t>(pptr() - pbase()); }
  const std::string& shown() const { return shown_; }

 protected:
  int sync() override {
    shown_.append(pbase(), held());
    setp(held_.data(), held_.data() + held_.size());
    return 0;
  }
  int_type overflow(int_type c) override {
    sync();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      shown_ += traits_type::to_char_type(c);
    }
    return traits_type::not_eof(c);
  }

 private:
  std::array<char, 4096> held_{};
  std::string shown_;
};

}  // namespace teamgen
