#include "platform/text_streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <istream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace teamgen::platform {
namespace {

using namespace std::string_literals;

// Bytes handed out `piece` at a time, as a pipe or a terminal may give them.
byte_reader reader_of(const std::string& bytes, std::size_t piece) {
  return [bytes, piece, at = std::size_t{0}](char* buffer, std::size_t size) mutable {
    const std::size_t n = std::min({size, piece, bytes.size() - at});
    std::copy_n(bytes.data() + at, n, buffer);
    at += n;
    return n;
  };
}

std::string read_all(std::streambuf& buffer) {
  std::istream in(&buffer);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Windows' ANSI code page 1252 for the letters the tests use.
std::string latin1_line(std::string_view line) {
  std::string utf8;
  for (const char c : line) append_utf8(utf8, static_cast<unsigned char>(c));
  return utf8;
}

std::string utf16_little(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  for (const char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

std::string utf16_big(const std::u16string& text) {
  std::string bytes = "\xFE\xFF";
  for (const char16_t unit : text) {
    bytes += static_cast<char>(unit >> 8);
    bytes += static_cast<char>(unit & 0xFF);
  }
  return bytes;
}

TEST(DecodedInputBuffer, ReadsAnswersFilesAsEditorsSaveThem) {
  struct input_case {
    const char* what;
    std::string bytes;
    std::string text;
  };
  const input_case cases[] = {
      {"plain ASCII", "GER\r\nnames.txt\r\n1\r\n", "GER\r\nnames.txt\r\n1\r\n"},
      {"UTF-8 with Notepad's byte-order mark", "\xEF\xBB\xBFGER\r\n1\r\n", "GER\r\n1\r\n"},
      {"UTF-16 little-endian (Notepad's Unicode)",
       utf16_little(u"\u00C4G\r\nD\u00E9j\u00E0 \U0001F600.txt\r\n"),
       "\xC3\x84G\r\nD\xC3\xA9j\xC3\xA0 \xF0\x9F\x98\x80.txt\r\n"},
      {"UTF-16 big-endian", utf16_big(u"GER\n\u00FC\n"), "GER\n\xC3\xBC\n"},
      {"a mark that is not at the start is text", "GER\n\xEF\xBB\xBF\n", "GER\n\xEF\xBB\xBF\n"},
      {"the start of a mark that the input ends in", "\xEF\xBB", "\xEF\xBB"},
      {"a short first line", "a\n", "a\n"},
      {"nothing", "", ""},
      {"UTF-16 cut in half a code unit",
       "\xFF\xFE"
       "G\0E"s,
       "G\xEF\xBF\xBD"},
      {"UTF-16 with a lone surrogate", utf16_little(u"G\xD800R\n"), "G\xEF\xBF\xBDR\n"},
  };
  for (const auto& c : cases) {
    for (const std::size_t piece : {std::size_t{1}, std::size_t{4096}}) {
      SCOPED_TRACE(std::string(c.what) + ", read " + std::to_string(piece) + " at a time");
      decoded_input_buffer buffer(reader_of(c.bytes, piece), input_rules{});
      EXPECT_EQ(read_all(buffer), c.text);
    }
  }
}

TEST(DecodedInputBuffer, DecodesEachLineThatIsNotUtf8WithTheLegacyDecoder) {
  // A file saved in ANSI, then a line added by a UTF-8 editor, and one
  // without a line end.
  const std::string bytes = "D\xE9j\xE0\r\n\xC3\xA9quipe\r\n\xF1";
  const std::string decoded = "D\xC3\xA9j\xC3\xA0\r\n\xC3\xA9quipe\r\n\xC3\xB1";
  for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
    SCOPED_TRACE(piece);
    decoded_input_buffer buffer(reader_of(bytes, piece), input_rules{.legacy_line = latin1_line});
    EXPECT_EQ(read_all(buffer), decoded);
    // Without a decoder the bytes stay as they are (POSIX).
    decoded_input_buffer kept(reader_of(bytes, piece), input_rules{});
    EXPECT_EQ(read_all(kept), bytes);
  }
}

TEST(DecodedInputBuffer, ALongLineKeepsACharacterWholeWhereItIsCutInPieces) {
  const std::size_t piece = decoded_input_buffer::longest_decided_line;
  // An "ä" of two bytes across the first piece's end, then a line in Latin-1.
  const std::string long_line = std::string(piece - 1, 'a') + "\xC3\xA4" + "b\n";
  decoded_input_buffer buffer(reader_of(long_line + "\xE4\n", 4096),
                              input_rules{.legacy_line = latin1_line});
  EXPECT_EQ(read_all(buffer), long_line + "\xC3\xA4\n");
}

TEST(DecodedInputBuffer, CtrlZEndsTheInputWhereTheRulesSaySo) {
  const std::string bytes = "GER\n\x1A\n0 0\n";
  decoded_input_buffer windows(reader_of(bytes, 4096), input_rules{.ctrl_z_ends_input = true});
  EXPECT_EQ(read_all(windows), "GER\n");
  decoded_input_buffer posix(reader_of(bytes, 4096), input_rules{});
  EXPECT_EQ(read_all(posix), bytes);
  // In UTF-16 too, where the byte 1A is also half of other characters.
  decoded_input_buffer utf16(reader_of(utf16_little(u"\u1A1A\n\x1A\nX"), 4096),
                             input_rules{.ctrl_z_ends_input = true});
  EXPECT_EQ(read_all(utf16), "\xE1\xA8\x9A\n");
}

// What a console's wide reads give, one read per element.
utf16_reader console_of(std::vector<std::u16string> reads) {
  return
      [reads = std::move(reads), next = std::size_t{0}](char16_t* units, std::size_t size) mutable {
        if (next == reads.size()) return std::size_t{0};
        const std::u16string& read = reads[next++];
        EXPECT_LE(read.size(), size);
        std::copy(read.begin(), read.end(), units);
        return read.size();
      };
}

TEST(ConsoleInputBuffer, GivesTheTypedLinesInUtf8) {
  struct console_case {
    const char* what;
    std::vector<std::u16string> reads;
    std::string text;
  };
  const console_case cases[] = {
      {"typed lines",
       {u"\u00C4G\r\n", u"Dossier \u00FC\\\u00E9quipe \u00F1.txt\r\n"},
       "\xC3\x84G\r\nDossier \xC3\xBC\\\xC3\xA9quipe \xC3\xB1.txt\r\n"},
      {"a pair of surrogates split between reads",
       {u"A\xD83D", u"\xDE00\r\n"},
       "A\xF0\x9F\x98\x80\r\n"},
      {"Ctrl-Z and Enter end the input", {u"GER\r\n", u"\x1A\r\n", u"names.txt\r\n"}, "GER\r\n"},
      {"Ctrl-Z after typed text ends it there", {u"5 2\x1A\r\n", u"1\r\n"}, "5 2"},
      {"the console's input ends", {u"GER\r\n"}, "GER\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    console_input_buffer buffer(console_of(c.reads));
    EXPECT_EQ(read_all(buffer), c.text);
  }
}

// The number reader takes a CR, looks at what follows, and puts the CR back
// when no LF follows; a new piece of input may begin between the two.
TEST(DecodedTextBuffer, ACharacterIsPutBackAcrossPieces) {
  const auto put_back_cr = [](std::streambuf& buffer) {
    std::istream in(&buffer);
    EXPECT_EQ(in.get(), 'A');
    EXPECT_EQ(in.get(), '\r');
    EXPECT_EQ(in.peek(), 'B');
    in.unget();
    EXPECT_TRUE(in.good());
    EXPECT_EQ(in.get(), '\r');
    EXPECT_EQ(in.get(), 'B');
  };
  decoded_input_buffer file(reader_of(utf16_little(u"A\rB"), 1), input_rules{});
  put_back_cr(file);
  console_input_buffer console(console_of({u"A\r", u"B"}));
  put_back_cr(console);
}

TEST(ConsoleOutputBuffer, ShowsUtf8AsUtf16WithCrLfAndHoldsASplitCharacter) {
  std::u16string shown;
  std::vector<std::size_t> writes;
  console_output_buffer buffer([&](std::u16string_view text) {
    shown += text;
    writes.push_back(text.size());
    return true;
  });
  std::ostream out(&buffer);
  out << "cannot open names file \"Dossier \xC3";
  out.flush();  // half of "ü" waits for the rest
  EXPECT_EQ(shown, u"cannot open names file \"Dossier ");
  out << "\xBC\xC3\xA9quipe.txt\"\n" << std::flush;
  EXPECT_EQ(shown, u"cannot open names file \"Dossier \u00FC\u00E9quipe.txt\"\r\n");
  EXPECT_TRUE(out.good());

  // Much written between two flushes goes out in pieces, none of them large.
  const std::u16string before = shown;
  out << std::string(100'000, '.') << std::flush;
  EXPECT_EQ(shown, before + std::u16string(100'000, u'.'));
  EXPECT_LE(*std::max_element(writes.begin(), writes.end()), console_output_buffer::longest_write);
}

// A character outside the Basic Multilingual Plane is two UTF-16 units; a
// long text is written in pieces, and the pair is never split between two
// writes, where the console would show two broken characters.
TEST(ConsoleOutputBuffer, APairOfSurrogatesStaysInOneWrite) {
  for (const std::size_t before :
       {console_output_buffer::longest_write - 1, console_output_buffer::longest_write,
        2 * console_output_buffer::longest_write - 1}) {
    SCOPED_TRACE(before);
    std::vector<std::u16string> writes;
    console_output_buffer buffer([&](std::u16string_view text) {
      writes.emplace_back(text);
      return true;
    });
    std::ostream out(&buffer);
    // One write of the stream, so that one conversion holds it all.
    const std::string text = std::string(before, '.') + "\xF0\x9F\x98\x80" + std::string(100, '.');
    out << text << std::flush;
    std::u16string shown;
    for (const std::u16string& write : writes) {
      ASSERT_FALSE(write.empty());
      EXPECT_FALSE(write.back() >= 0xD800 && write.back() <= 0xDBFF)
          << "a write ends in a high surrogate";
      EXPECT_FALSE(write.front() >= 0xDC00 && write.front() <= 0xDFFF)
          << "a write starts with a low surrogate";
      shown += write;
    }
    EXPECT_EQ(shown, std::u16string(before, u'.') + u"\U0001F600" + std::u16string(100, u'.'));
  }
}

TEST(ConsoleOutputBuffer, AFailedWriteFailsTheStream) {
  console_output_buffer buffer([](std::u16string_view) { return false; });
  std::ostream out(&buffer);
  out << "Done!\n" << std::flush;
  EXPECT_TRUE(out.bad());
}

}  // namespace
}  // namespace teamgen::platform
