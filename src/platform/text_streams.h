#pragma once

#include <cstddef>
#include <functional>
#include <streambuf>
#include <string>
#include <string_view>

#include "platform/unicode.h"

// The program's standard streams carry UTF-8, whatever reaches them: these
// stream buffers turn what editors save and what a Windows console gives
// into UTF-8 as it is read, and UTF-8 into what a Windows console shows as it
// is written. They know nothing of the system; the platform files hand them
// its read and write calls.
namespace teamgen::platform {

// Reads up to `size` bytes into `buffer`; 0 when the input has ended (or
// cannot be read any more).
using byte_reader = std::function<std::size_t(char* buffer, std::size_t size)>;

// The UTF-8 text of a line that is not valid UTF-8, read in the encoding the
// system's older programs save in (Windows' ANSI code page).
using legacy_line_decoder = std::function<std::string(std::string_view line)>;

struct input_rules {
  // Lines that are not valid UTF-8 go through it; without one they are kept
  // as bytes.
  legacy_line_decoder legacy_line{};
  // A Ctrl-Z character (U+001A) ends the input there, as it does for a
  // Windows program that reads text.
  bool ctrl_z_ends_input = false;
};

// What the input buffers below share: the text they hand out, decoded a
// piece at a time, with the character read before each piece kept in front
// of it, so that a reader can put back one character across pieces (the
// number reader puts back a CR).
class decoded_text_buffer : public std::streambuf {
 protected:
  // Starts a new piece in decoded_; false while characters are still there.
  bool start_piece();
  // Hands out decoded_; eof when it is empty.
  int_type hand_out();

  std::string decoded_;

 private:
  bool held_ = false;
  char before_ = 0;
};

// Standard input as an answers file may hold it: UTF-8 with or without the
// byte-order mark that Notepad writes (skipped), UTF-16 of either byte order
// after its byte-order mark (read as UTF-16), or, line by line where `rules`
// give a decoder, text of another encoding. Line ends are left as they are.
class decoded_input_buffer final : public decoded_text_buffer {
 public:
  decoded_input_buffer(byte_reader read, input_rules rules)
      : read_(std::move(read)), rules_(std::move(rules)) {}

  // A line longer than this without a line end is decided on in pieces of
  // this size, so that an endless line costs no more memory.
  static constexpr std::size_t longest_decided_line = 64 * 1024;

 protected:
  int_type underflow() override;

 private:
  enum class encoding { undecided, bytes, utf16_little, utf16_big };

  bool read_more();  // false once the input has ended
  void decide_encoding();
  void drop_taken();
  void decode_bytes();
  void decode_utf16();

  byte_reader read_;
  input_rules rules_;
  encoding encoding_ = encoding::undecided;
  std::string raw_;  // read, and from taken_ on not yet decoded
  std::size_t taken_ = 0;
  bool raw_ended_ = false;
  utf16_decoder utf16_;
  bool ended_ = false;  // a Ctrl-Z was met: nothing after decoded_
};

// Reads up to `size` UTF-16 code units into `buffer`; 0 when the input has
// ended or failed.
using utf16_reader = std::function<std::size_t(char16_t* buffer, std::size_t size)>;

// A Windows console's input, which its wide read gives as UTF-16, in UTF-8.
// Ctrl-Z, which the console hands on as U+001A when it is typed, ends the
// input there, as for every Windows program that reads its console as text.
class console_input_buffer final : public decoded_text_buffer {
 public:
  explicit console_input_buffer(utf16_reader read) : read_(std::move(read)) {}

 protected:
  int_type underflow() override;

 private:
  utf16_reader read_;
  utf16_decoder utf16_;
  bool ended_ = false;
};

// Writes all of `text` as UTF-16; false when that failed.
using utf16_writer = std::function<bool(std::u16string_view text)>;

// A Windows console's output, which its wide write shows as typed whatever
// the console's code page: the UTF-8 written is converted when it is put out,
// with each line end as CR LF. A character split between two writes is held
// until it is whole.
class console_output_buffer final : public std::streambuf {
 public:
  explicit console_output_buffer(utf16_writer write) : write_(std::move(write)) {}
  ~console_output_buffer() override { sync(); }
  console_output_buffer(const console_output_buffer&) = delete;
  console_output_buffer& operator=(const console_output_buffer&) = delete;

  // The most UTF-16 code units handed to one write.
  static constexpr std::size_t longest_write = 8 * 1024;

 protected:
  int sync() override;
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;

 private:
  // Puts out the whole characters held; false when the write failed.
  bool put_out();

  utf16_writer write_;
  std::string held_;
};

}  // namespace teamgen::platform
