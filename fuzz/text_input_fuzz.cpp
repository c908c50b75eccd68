// Fuzzes the decoding of standard input: however the reads are cut, the text
// handed out must be the same as when the whole input arrives in large
// reads; with a decoder for lines that are not UTF-8 (Latin-1 here, as
// Windows' ANSI code page 1252 nearly is), and in UTF-16, all of it must be
// valid UTF-8; and a Ctrl-Z, where it ends the input, never comes out.
//
// Input: one byte that seeds the sizes of the reads, one byte for how many
// times the rest is repeated (so that lines pass the longest decided line),
// then the input's bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/text_streams.h"
#include "platform/unicode.h"

namespace {

using namespace teamgen::platform;

void require(bool holds) {
  if (!holds) std::abort();
}

// Reads of 1 to 200 bytes, now and then 4096, or always 4096 with seed 0.
byte_reader chopped(std::string_view bytes, std::uint32_t seed) {
  return [bytes, state = seed, whole = seed == 0](char* buffer, std::size_t size) mutable {
    require(size > 0);
    state = state * 1103515245u + 12345u;
    const std::size_t pick = whole || (state >> 16) % 8 == 0 ? 4096 : (state >> 16) % 200 + 1;
    const std::size_t n = std::min({size, pick, bytes.size()});
    std::memcpy(buffer, bytes.data(), n);
    bytes.remove_prefix(n);
    return n;
  };
}

std::string latin1_line(std::string_view line) {
  std::string utf8;
  for (const char c : line) append_utf8(utf8, static_cast<unsigned char>(c));
  return utf8;
}

std::string decoded(std::string_view bytes, std::uint32_t seed, const input_rules& rules) {
  decoded_input_buffer buffer(chopped(bytes, seed), rules);
  std::istream in(&buffer);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint32_t seed = data[0] | 1u;
  const std::size_t copies = data[1] % 8 == 0 ? 64 * 1024 / std::max<std::size_t>(size, 1) + 1 : 1;
  const std::string_view once(reinterpret_cast<const char*>(data + 2), size - 2);
  std::string bytes;
  for (std::size_t i = 0; i < copies; ++i) bytes.append(once);

  const input_rules posix{};
  const input_rules windows{.legacy_line = latin1_line, .ctrl_z_ends_input = true};
  for (const input_rules* rules : {&posix, &windows}) {
    const std::string text = decoded(bytes, 0, *rules);
    require(decoded(bytes, seed, *rules) == text);
    const bool utf16 = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
    if (rules == &windows || utf16) require(is_utf8(text));
    if (rules == &windows) require(text.find('\x1A') == std::string::npos);
    // Without a mark and without a decoder, the bytes are the text.
    if (rules == &posix && !utf16 && !bytes.starts_with("\xEF\xBB\xBF")) require(text == bytes);
  }
  return 0;
}
