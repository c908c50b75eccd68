#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include "platform/names_folder.h"

// The team file on disk: teams_XXX.csv in the current folder, created (an old
// one replaced) and held for this run alone from its creation to its closing.
namespace teamgen {

// The held file as an output stream. What is written is kept in the block
// until the stream is flushed and then handed to the C library, whose own
// buffer is off, in one write; so a failed write shows at the flush, as with a
// file stream, and nothing is left over for the closing to write.
class held_file_buffer final : public std::streambuf {
 public:
  explicit held_file_buffer(std::FILE* file) : file_(file) { empty_block(); }

 protected:
  int_type overflow(int_type c) override;
  int sync() override { return put_out() ? 0 : -1; }
  // What does not fit in the block (a block of gathered rows) goes to the
  // file in one write after what the block holds, not in pieces of its size.
  std::streamsize xsputn(const char* text, std::streamsize n) override;

 private:
  void empty_block() { setp(block_.data(), block_.data() + block_.size()); }
  // Writes out the block; what a failed write leaves is dropped with it.
  bool put_out();

  std::FILE* file_;
  std::array<char, 4096> block_;
};

class held_team_file {
 public:
  // Creates and holds teams_XXX.csv for `tag`, leaving an old file unchanged
  // until it is held and known not to be the names file `names_file` of
  // `names` (which may have been moved or linked onto it, or it onto the
  // names file, since the dialogue refused it as the names file); only then
  // empties it. Throws `failure` when the file cannot be created: the tag is
  // no text of the system, another run or program holds the file, the file
  // is the names file (these leave it unchanged), or the system's reason.
  held_team_file(const std::array<char, 3>& tag, const std::string& names_file,
                 names_folder& names);
  ~held_team_file();
  held_team_file(const held_team_file&) = delete;
  held_team_file& operator=(const held_team_file&) = delete;

  // The stream that the team file's lines are written to.
  std::ostream& stream() { return stream_; }

  // Cuts the file back to its first `length` bytes, the lines written whole,
  // after a write failed part-way through a line; nothing is reported.
  void keep_first(std::streamoff length);

  // Closes the file; throws `failure` when what was written cannot be put out.
  void close();

 private:
  struct closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  std::string name_;
  std::unique_ptr<std::FILE, closer> file_;
  std::unique_ptr<held_file_buffer> buffer_;
  std::ostream stream_;
};

}  // namespace teamgen
