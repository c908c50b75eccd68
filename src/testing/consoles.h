#pragma once

#include <array>
#include <cerrno>
#include <cstddef>
#include <streambuf>
#include <string>

// Consoles for tests and benchmarks: stream buffers that stand for standard
// output as a test needs it to behave.
namespace teamgen {

// Keeps what is written until it is flushed, as a console or a file does,
// and shows only what was flushed.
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

// Takes `room` bytes and refuses the rest, leaving `reason` in errno: an
// unbuffered one refuses in the write itself, a buffered one takes every byte
// and refuses when it is flushed.
class refusing_console : public std::streambuf {
 public:
  refusing_console(std::size_t room, int reason, bool buffered)
      : room_(room), reason_(reason), buffered_(buffered) {}

 protected:
  int_type overflow(int_type c) override {
    if (!buffered_ && taken_ >= room_) {
      errno = reason_;
      return traits_type::eof();
    }
    ++taken_;
    return c;
  }
  int sync() override {
    if (buffered_ && taken_ > room_) {
      errno = reason_;
      return -1;
    }
    return 0;
  }

 private:
  std::size_t room_;
  int reason_;
  bool buffered_;
  std::size_t taken_ = 0;
};

// Drops what it is given, as a console nobody reads.
class null_buffer final : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

}  // namespace teamgen
