/*
 * Gathers rows in a memory block, passes them to a part file beside the team file, and swaps that
 * file in at the end. The constructor takes the holds and makes its checks, rows then run through
 * stream_ and its buffer into part_, and replace() flushes, syncs and swaps in that order.
 * discard() undoes the holds for a run that stops early, and takes a null part_ to mean that there
 * is no new file to remove. The class reads failure reasons from errno, so it is cleared before a
 * step and read straight after it. The two functions on tags need no held_team_file.
 */
#include "output/held_team_file.h"

#include <cerrno>
#include <cstring>

#include "output/team_file.h"
#include "platform/failure.h"

namespace teamgen {

// Runs when the block is full: put_out() empties it, which makes the room that c then takes. An
// eof argument asks only for the writing, and not_eof turns it into a value that does not read as
// failure.
held_file_buffer::int_type held_file_buffer::overflow(int_type c) {
  if (!put_out()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

// With 4000 characters held, 96 of the 4096 are free, so a text of 200 does not fit: the 4000 are
// written, then the 200 go straight to the file and the block stays empty. Writing the held part
// first keeps the rows in order. A count short of n tells the stream that the write failed.
std::streamsize held_file_buffer::xsputn(const char* text, std::streamsize n) {
  const auto size = static_cast<std::size_t>(n);
  if (size <= static_cast<std::size_t>(epptr() - pptr())) {
    std::memcpy(pptr(), text, size);
    // The cast cannot overflow, as n is at most the block's free room here.
    pbump(static_cast<int>(n));
    return n;
  }
  if (!put_out()) return 0;
  return static_cast<std::streamsize>(file_.write(text, size));
}

bool held_file_buffer::put_out() {
  const auto held = static_cast<std::size_t>(pptr() - pbase());
  // An empty block makes no call to the file and counts as success, 0 being equal to 0.
  const std::size_t put = held == 0 ? 0 : file_.write(pbase(), held);
  empty_block();
  return put == held;
}

namespace {

// The program's own words for a refusal of the old file, or nullptr where
// the system's say it.
const char* refusal_reason(platform::hold_refusal refusal) {
  switch (refusal) {
    case platform::hold_refusal::another_run:
      return written_by_another_run;
    case platform::hold_refusal::in_use:
      return held_by_another_program;
    case platform::hold_refusal::folder:
      return is_a_folder;
    case platform::hold_refusal::not_regular:
      return "it is not a regular file";
    default:
      return nullptr;
  }
}

// A path as the program's messages show it: UTF-8.
std::string shown(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  // Copies the char8_t text byte for byte, since the messages are built as std::string.
  return std::string(utf8.begin(), utf8.end());
}

// Where the new rows of the team file `target` (the file a symbolic link
// leads to, so that the replacement keeps the link) are written.
std::filesystem::path part_path_of(std::filesystem::path target) {
  // The suffix joins the file name itself, with no separator; target is a copy, so the caller's
  // path stays as it is.
  target += ".part";
  return target;
}

}  // namespace

// stream_ starts without a buffer because the buffer needs part_, which exists only once the part
// file is held.
held_team_file::held_team_file(const std::array<char, 3>& tag, const std::string& names_file,
                               names_folder& names, team_file_system& files, team_file_notes notes)
    : files_(files), name_(team_file_name(tag)), stream_(nullptr) {
  const std::optional<std::filesystem::path> path = platform::path_of_typed_name(name_);
  if (!path) throw failure("cannot create team file \"" + name_ + "\": the tag is not text");
  const std::string cannot_create = "cannot create team file " + in_quotes(name_);
  const std::string cannot_replace = "cannot replace team file " + in_quotes(name_);
  bool foreign = false;
  target_ = files_.link_target(*path, foreign);
  // Refused before anything is created, so there is nothing to undo yet.
  if (foreign) {
    throw failure(cannot_replace + ": the link " + shown(target_) +
                  " belongs to another user; nothing was written");
  }
  part_path_ = part_path_of(target_);
  // Messages use the short typed name unless a link leads elsewhere; then the target's own path
  // tells the user where to look.
  part_name_ = target_ == *path ? name_ + ".part" : shown(part_path_);
  const std::string beside = "cannot write beside " + (target_ == *path ? name_ : shown(target_));
  // The reason comes in as a value, so errno is read before the message strings are built, which
  // could change it.
  const auto part_refused = [&](platform::hold_refusal refusal, int reason) {
    switch (refusal) {
      case platform::hold_refusal::another_run:
        return failure(cannot_create + ": " + written_by_another_run);
      case platform::hold_refusal::folder_not_writable:
        return failure(beside + ": this folder is not writable");
      case platform::hold_refusal::folder:
        return failure(beside + ": " + part_name_ +
                       " is a folder; rename or remove it, and run again");
      case platform::hold_refusal::other_users:
        return failure(beside + ": " + part_name_ +
                       " belongs to another user; have it removed, and run again");
      case platform::hold_refusal::unremovable:
        return failure(with_reason(beside + ": " + part_name_ + " cannot be removed", reason) +
                       "; remove it, and run again");
      case platform::hold_refusal::in_use:
        return failure(beside + ": " + part_name_ +
                       " is open in another program; close it there, and run again");
      default:
        return failure(with_reason(cannot_create, reason));
    }
  };
  const auto old_refused = [&](platform::hold_refusal refusal, int reason) {
    if (refusal == platform::hold_refusal::read_only) {
      return failure(cannot_replace + ": it is read-only; allow it with: attrib -r " + name_);
    }
    if (refusal == platform::hold_refusal::not_regular) {
      return failure(cannot_replace + ": it is not a regular file");
    }
    const char* worded = refusal_reason(refusal);
    return failure(worded != nullptr ? cannot_create + ": " + worded
                                     : with_reason(cannot_create, reason));
  };
  platform::hold_refusal refusal = platform::hold_refusal::none;
  errno = 0;
  bool replaced_left = false;
  part_ = files_.create_part(part_path_, refusal, replaced_left);
  // Thrown outside the try block: neither file is held yet.
  if (!part_) throw part_refused(refusal, errno);
  if (replaced_left && notes) notes(part_name_ + ", left by an earlier run, is replaced");
  try {
    // The names file's identity is taken before the old file is held: on
    // Windows the hold shares no deletion, and so lets no other opening of
    // the old file (the names file's, were they one) through.
    const std::optional<file_identity> names_identity = [&]() -> std::optional<file_identity> {
      // The source is closed when the lambda returns, before the old file is held. A names file
      // that does not open gives no identity, and the comparison below is then skipped.
      const std::unique_ptr<byte_source> names_source = names.open(names_file);
      return names_source ? names_source->whole_identity() : std::nullopt;
    }();
    errno = 0;
    if (!files_.hold_old(target_, old_, refusal)) throw old_refused(refusal, errno);
    // Set only after the hold, which tells whether there was an old file to speak of.
    left_as_it_was_ =
        old_.held() ? "; " + name_ + " was left as it was" : "; no " + name_ + " was written";
    const std::optional<file_identity> old_identity = files_.identity_of(old_);
    const std::optional<file_identity> part_identity = part_->identity();
    for (const std::optional<file_identity>& team_file : {old_identity, part_identity}) {
      if (names_identity && team_file && same_file(*names_identity, *team_file)) {
        throw failure("names file " + in_quotes(names_file) + " has become the team file " +
                      (team_file == old_identity ? name_ : part_name_) + "; nothing was written");
      }
    }
    errno = 0;
    std::optional<platform::owner_change> change;
    // When emptying fails the permissions are not tried, so errno still belongs to the step that
    // failed.
    if (!part_->empty() || !part_->take_permissions(old_, change)) {
      throw failure(with_reason(cannot_create, errno));
    }
    if (change && notes) {
      notes(name_ + " now belongs to " + change->now + "; it belonged to " + change->before);
    }
  } catch (...) {
    // A constructor that throws gets no destructor call, so the part file and the hold are
    // released here.
    discard();
    throw;
  }
  buffer_ = std::make_unique<held_file_buffer>(*part_);
  // Setting a buffer also clears the bad state that the stream had without one.
  stream_.rdbuf(buffer_.get());
}

// After replace() has swapped the file in, part_ is null and only let_go runs, a second time; it
// must bear that.
held_team_file::~held_team_file() { discard(); }

void held_team_file::discard() {
  if (part_) {
    part_->discard(part_path_);
    part_.reset();
  }
  files_.let_go(old_);
}

// Once the swap has been tried part_ is gone, so this must not be called again.
void held_team_file::replace() {
  const std::string cannot_write = "cannot write team file \"" + name_ + "\"";
  errno = 0;
  if (stream_.rdbuf()->pubsync() != 0)
    throw failure(with_reason(cannot_write, errno) + left_as_it_was_);
  errno = 0;
  // Synced before the swap, so that the team file's name does not lead to rows that are not yet on
  // the disk.
  if (!part_->sync()) throw failure(with_reason(cannot_write, errno) + left_as_it_was_);
  // The last moment a stop keeps the old file: a sync may take a while.
  if (const int stop = platform::stop_requested()) {
    throw failure(platform::stopped_by(stop) + left_as_it_was_, stop);
  }
  errno = 0;
  platform::replace_refusal why = platform::replace_refusal::none;
  const bool put_in_place = files_.replace(*part_, part_path_, target_, old_, why);
  // Saved at once, as building messages, closing and letting go may all change errno.
  const int reason = errno;
  const std::string cannot_replace = "cannot replace team file \"" + name_ + "\"";
  if (!put_in_place && why == platform::replace_refusal::part_changed) {
    // What the name leads to now is another program's, or nothing: the rows
    // written are let go with the held file, and the old file stays.
    discard();
    throw failure(cannot_replace + ": " + part_name_ +
                  " was moved or replaced by another program during the run" + left_as_it_was_);
  }
  // In place, or, when the replacement failed, whole and on the disk: kept
  // either way, where the user can take the rows.
  part_->close();
  // With part_ null the destructor's discard() leaves the new file alone, even when the swap
  // failed.
  part_.reset();
  files_.let_go(old_);
  if (!put_in_place) {
    if (why == platform::replace_refusal::in_use) {
      throw failure(cannot_replace + ": " + held_by_another_program +
                    "; close it there and run again, or rename " + part_name_ + " to " +
                    shown(target_));
    }
    throw failure(with_reason(cannot_replace, reason) + "; the new teams are in " + part_name_);
  }
  errno = 0;
  // The old file is already replaced here, so left_as_it_was_ would be untrue and the message
  // takes the other ending.
  if (!files_.sync_folder(target_.parent_path())) {
    throw failure_in_place(with_reason(cannot_write, errno) + holds_the_new_teams(name_));
  }
}

// Each tag's part file is compared with those of the tags before it. For GER, ENG, GER the third
// tag finds the file made for the first, and the result is {2, 0}.
std::optional<std::array<std::size_t, 2>> tags_of_one_team_file(
    const std::vector<std::array<char, 3>>& tags, team_file_system& files) {
  std::vector<std::optional<file_identity>> identities;
  std::vector<std::filesystem::path> created;
  std::optional<std::array<std::size_t, 2>> same;
  for (std::size_t t = 0; t < tags.size() && !same; ++t) {
    const std::optional<std::filesystem::path> path =
        platform::path_of_typed_name(team_file_name(tags[t]));
    std::optional<file_identity> identity;
    if (path) {
      bool foreign = false;
      const std::filesystem::path part = part_path_of(files.link_target(*path, foreign));
      bool made = false;
      identity = files.identity_of_created(part, made);
      if (made) created.push_back(part);
    }
    for (std::size_t earlier = 0; earlier < t && identity; ++earlier) {
      if (identities[earlier] && same_file(*identities[earlier], *identity)) {
        same = std::array<std::size_t, 2>{t, earlier};
        break;
      }
    }
    // Pushed even when there is no identity, so that positions here match those in tags.
    identities.push_back(identity);
  }
  // Removed only after the last comparison: a file removed earlier could not be found again by a
  // later tag of the same name.
  for (const std::filesystem::path& part : created) files.remove(part);
  return same;
}

bool team_file_open_elsewhere(const std::array<char, 3>& tag, team_file_system& files) {
  const std::optional<std::filesystem::path> path =
      platform::path_of_typed_name(team_file_name(tag));
  // A tag that makes no path has no file to be open; the constructor of held_team_file is what
  // reports such a tag.
  if (!path) return false;
  bool foreign = false;
  return platform::open_in_another_program(files.link_target(*path, foreign));
}

std::string holds_the_new_teams(const std::string& team_file) {
  return "; " + team_file + " holds the new teams";
}

}  // namespace teamgen
