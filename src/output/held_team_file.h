#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "output/team_file_system.h"
#include "platform/failure.h"
#include "platform/names_folder.h"
#include "platform/platform.h"

// The team file on disk: teams_XXX.csv in the current folder. A run writes
// its rows to a file of its own beside it, teams_XXX.csv.part, held for this
// run alone, and puts that in the old file's place in one step once every
// row is written and on the disk. Until then the old file (if any) is held,
// unchanged; a run that stops leaves it as it was.
namespace teamgen {

// The rows' file as an output stream. What is written is kept in the block
// until the stream is flushed and then handed to the file in one write; so a
// failed write shows at the flush, as with a file stream, and nothing is left
// over for the closing to write.
class held_file_buffer final : public std::streambuf {
 public:
  explicit held_file_buffer(part_file& file) : file_(file) { empty_block(); }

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

  part_file& file_;
  std::array<char, 4096> block_;
};

// Where a run's notes on its team file go, each without its front end's
// opening ("teamgen: note: ", "Note: "): "teams_GER.csv.part, left by an
// earlier run, is replaced".
using team_file_notes = std::function<void(const std::string& note)>;

// A failure that came once the new file was in place (the folder's sync, or
// a later message): the diagnostic ends "; teams_XXX.csv holds the new
// teams", and the file counts as done.
class failure_in_place : public failure {
 public:
  using failure::failure;
};

// The ending of a diagnostic that follows the replacement: "; teams_GER.csv
// holds the new teams".
std::string holds_the_new_teams(const std::string& team_file);

class held_team_file {
 public:
  // Creates and holds teams_XXX.csv.part for `tag` (an earlier run's taken
  // over) and holds the old teams_XXX.csv, leaving it unchanged, once both
  // are held and known not to be the names file `names_file` of `names`
  // (which may have been moved or linked onto it, or it onto the names file,
  // since the dialogue refused it as the names file); only then empties the
  // rows' file. A team file that is a symbolic link of the user's own (or
  // root's) is written beside its target. A `.part` left by an earlier run is
  // replaced, and `notes` told so; likewise an owner or group that the new
  // file cannot keep. Throws `failure`, leaving the folder as it was, when
  // the tag is no text of the system, another run is writing the file,
  // another program holds it, it is the names file, it is no regular file, a
  // link of another user's leads to it, its `.part` cannot be made new, or for
  // the system's reason.
  held_team_file(const std::array<char, 3>& tag, const std::string& names_file, names_folder& names,
                 team_file_system& files = disk_team_files(), team_file_notes notes = {});
  // Unless the new file was put in place (or kept after a failed
  // replacement), removes it and lets the old one go as it was.
  ~held_team_file();
  held_team_file(const held_team_file&) = delete;
  held_team_file& operator=(const held_team_file&) = delete;

  // The stream that the team file's lines are written to.
  std::ostream& stream() { return stream_; }

  // What a stop leaves, as the diagnostic's line ends: "; teams_XXX.csv was
  // left as it was", or "; no teams_XXX.csv was written" when there was none.
  const std::string& left_as_it_was() const { return left_as_it_was_; }

  // Puts every row written out and on the disk, then the file in place of
  // teams_XXX.csv in one step, then (POSIX) the folder's entries on the
  // disk. Throws `failure` when a stop was asked for (platform::stop_requested)
  // or a step fails: before the replacement with left_as_it_was()'s ending
  // (also when the `.part` no longer names the file written); a failed
  // replacement keeps the new file and says where it is; a failed folder
  // sync throws failure_in_place.
  void replace();

 private:
  void discard();

  team_file_system& files_;
  std::string name_;
  std::filesystem::path target_;
  std::filesystem::path part_path_;
  std::string part_name_;
  std::unique_ptr<part_file> part_;
  platform::old_file_hold old_;
  std::string left_as_it_was_;
  std::unique_ptr<held_file_buffer> buffer_;
  std::ostream stream_;
};

// True when another program has the team file of `tag` open so that it
// could not be replaced now (platform::open_in_another_program).
bool team_file_open_elsewhere(const std::array<char, 3>& tag,
                              team_file_system& files = disk_team_files());

// Before any row is written: the first pair of `tags` whose team files are
// one file in the current folder (Windows folds the case of letters beyond
// ASCII in names), as indexes {later, earlier}, or nullopt. Told by each
// tag's file of its own, created where there is none (and removed again)
// and compared by identity.
std::optional<std::array<std::size_t, 2>> tags_of_one_team_file(
    const std::vector<std::array<char, 3>>& tags, team_file_system& files = disk_team_files());

}  // namespace teamgen
