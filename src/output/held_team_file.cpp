#include "output/held_team_file.h"

#include <cerrno>
#include <cstring>

#include "output/team_file.h"
#include "platform/failure.h"

namespace teamgen {

held_file_buffer::int_type held_file_buffer::overflow(int_type c) {
  if (!put_out()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize held_file_buffer::xsputn(const char* text, std::streamsize n) {
  const auto size = static_cast<std::size_t>(n);
  if (size <= static_cast<std::size_t>(epptr() - pptr())) {
    std::memcpy(pptr(), text, size);
    pbump(static_cast<int>(n));
    return n;
  }
  if (!put_out()) return 0;
  return static_cast<std::streamsize>(file_.write(text, size));
}

bool held_file_buffer::put_out() {
  const auto held = static_cast<std::size_t>(pptr() - pbase());
  const std::size_t put = held == 0 ? 0 : file_.write(pbase(), held);
  empty_block();
  return put == held;
}

namespace {

// The program's own words for a refusal, or nullptr where the system's say it.
const char* refusal_reason(platform::hold_refusal refusal) {
  switch (refusal) {
    case platform::hold_refusal::another_run:
      return written_by_another_run;
    case platform::hold_refusal::in_use:
      return held_by_another_program;
    case platform::hold_refusal::folder:
      return is_a_folder;
    default:
      return nullptr;
  }
}

// Where the new rows of the team file `target` (the file a symbolic link
// leads to, so that the replacement keeps the link) are written.
std::filesystem::path part_path_of(std::filesystem::path target) {
  target += ".part";
  return target;
}

}  // namespace

held_team_file::held_team_file(const std::array<char, 3>& tag, const std::string& names_file,
                               names_folder& names, team_file_system& files)
    : files_(files), name_(team_file_name(tag)), stream_(nullptr) {
  const std::optional<std::filesystem::path> path = platform::path_of_typed_name(name_);
  if (!path) throw failure("cannot create team file \"" + name_ + "\": the tag is not text");
  const auto refused = [&](platform::hold_refusal refusal, int reason) {
    const std::string what = "cannot create team file " + in_quotes(name_);
    const char* worded = refusal_reason(refusal);
    return failure(worded != nullptr ? what + ": " + worded : with_reason(what, reason));
  };
  target_ = files_.link_target(*path);
  part_path_ = part_path_of(target_);
  part_name_ = target_ == *path ? name_ + ".part" : part_path_.string();
  platform::hold_refusal refusal = platform::hold_refusal::none;
  errno = 0;
  part_ = files_.create_part(part_path_, refusal);
  if (!part_) throw refused(refusal, errno);
  try {
    // The names file's identity is taken before the old file is held: on
    // Windows the hold shares no deletion, and so lets no other opening of
    // the old file (the names file's, were they one) through.
    const std::optional<file_identity> names_identity = [&]() -> std::optional<file_identity> {
      const std::unique_ptr<byte_source> names_source = names.open(names_file);
      return names_source ? names_source->whole_identity() : std::nullopt;
    }();
    errno = 0;
    if (!files_.hold_old(target_, old_, refusal)) throw refused(refusal, errno);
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
    if (!part_->empty() || !part_->take_permissions(old_)) throw refused(refusal, errno);
  } catch (...) {
    discard();
    throw;
  }
  buffer_ = std::make_unique<held_file_buffer>(*part_);
  stream_.rdbuf(buffer_.get());
}

held_team_file::~held_team_file() { discard(); }

void held_team_file::discard() {
  if (part_) {
    part_->discard(part_path_);
    part_.reset();
  }
  files_.let_go(old_);
}

void held_team_file::replace() {
  const std::string cannot_write = "cannot write team file \"" + name_ + "\"";
  errno = 0;
  if (stream_.rdbuf()->pubsync() != 0)
    throw failure(with_reason(cannot_write, errno) + left_as_it_was_);
  if (const int stop = platform::stop_requested()) {
    throw failure(platform::stopped_by(stop) + left_as_it_was_, stop);
  }
  errno = 0;
  if (!part_->sync()) throw failure(with_reason(cannot_write, errno) + left_as_it_was_);
  errno = 0;
  bool in_use = false;
  const bool put_in_place = files_.replace(*part_, part_path_, target_, old_, in_use);
  const int reason = errno;
  // In place, or, when the replacement failed, whole and on the disk: kept
  // either way, where the user can take the rows.
  part_->close();
  part_.reset();
  files_.let_go(old_);
  if (!put_in_place) {
    const std::string cannot_replace = "cannot replace team file \"" + name_ + "\"";
    throw failure((in_use ? cannot_replace + ": " + held_by_another_program
                          : with_reason(cannot_replace, reason)) +
                  "; the new teams are in " + part_name_);
  }
  errno = 0;
  if (!files_.sync_folder(target_.parent_path())) throw failure(with_reason(cannot_write, errno));
}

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
      const std::filesystem::path part = part_path_of(files.link_target(*path));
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
    identities.push_back(identity);
  }
  for (const std::filesystem::path& part : created) files.remove(part);
  return same;
}

}  // namespace teamgen
