#include "output/held_team_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "output/team_file.h"
#include "platform/failure.h"
#include "platform/platform.h"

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
  return static_cast<std::streamsize>(platform::write_uncut(file_, text, size));
}

bool held_file_buffer::put_out() {
  const auto held = static_cast<std::size_t>(pptr() - pbase());
  const std::size_t put = held == 0 ? 0 : platform::write_uncut(file_, pbase(), held);
  empty_block();
  return put == held;
}

held_team_file::held_team_file(const std::array<char, 3>& tag, const std::string& names_file,
                               names_folder& names)
    : name_(team_file_name(tag)), stream_(nullptr) {
  const std::optional<std::filesystem::path> path = platform::path_of_typed_name(name_);
  if (!path) throw failure("cannot create team file \"" + name_ + "\": the tag is not text");
  errno = 0;
  bool in_use = false;
  file_.reset(platform::create_held_file(*path, in_use));
  if (in_use) {
    throw failure("cannot create team file \"" + name_ + "\": " + held_by_another_program);
  }
  if (!file_) throw failure(with_reason("cannot create team file \"" + name_ + "\"", errno));
  if (const std::optional<file_identity> team_file = platform::identity_of(file_.get(), true)) {
    const std::unique_ptr<byte_source> names_source = names.open(names_file);
    const std::optional<file_identity> names_identity =
        names_source ? names_source->whole_identity() : std::nullopt;
    if (names_identity && same_file(*names_identity, *team_file)) {
      throw failure("names file \"" + names_file + "\" has become the team file " + name_ +
                    "; nothing was written");
    }
  }
  errno = 0;
  if (!platform::cut_back(file_.get(), 0)) {
    throw failure(with_reason("cannot create team file \"" + name_ + "\"", errno));
  }
  // The stream's block is the only buffer.
  std::setvbuf(file_.get(), nullptr, _IONBF, 0);
  buffer_ = std::make_unique<held_file_buffer>(file_.get());
  stream_.rdbuf(buffer_.get());
}

held_team_file::~held_team_file() = default;

void held_team_file::keep_first(std::streamoff length) {
  if (file_) platform::cut_back(file_.get(), static_cast<std::uint64_t>(length));
}

void held_team_file::close() {
  errno = 0;
  if (std::fclose(file_.release()) != 0) {
    throw failure(with_reason("cannot write team file \"" + name_ + "\"", errno));
  }
}

}  // namespace teamgen
