// The command line, the standard streams and the names typed on them, and
// the console window, for Linux and other POSIX systems.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string>

#include "platform/platform.h"
#include "platform/text_streams.h"
#include "platform/unicode.h"

namespace teamgen::platform {

std::vector<std::string> command_line_arguments(int argc, char* argv[]) {
  return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

std::optional<std::filesystem::path> path_of_typed_name(std::string_view typed) {
  return std::filesystem::path(typed);
}

bool is_whole_text(std::string_view typed) { return is_utf8(typed); }

std::string typed_name_of(const std::filesystem::path& path) { return path.native(); }

std::optional<std::filesystem::path> whole_path(const std::filesystem::path& path) {
  if (path.is_absolute()) return path;
  std::string folder(256, '\0');
  while (::getcwd(folder.data(), folder.size()) == nullptr) {
    if (errno != ERANGE) return std::nullopt;
    folder.resize(folder.size() * 2);
  }
  folder.resize(folder.find('\0'));
  return std::filesystem::path(folder) / path;
}

int enter_folder(const std::filesystem::path& folder) {
  return ::chdir(folder.c_str()) == 0 ? 0 : errno;
}

void open_absent_standard_streams() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() takes the lowest free descriptor, which is `fd`.
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

std::istream& standard_input() {
  static decoded_input_buffer buffer(
      [](char* bytes, std::size_t size) -> std::size_t {
        for (;;) {
          const ssize_t got = ::read(STDIN_FILENO, bytes, size);
          if (got >= 0) return static_cast<std::size_t>(got);
          // A closed or unreadable standard input ends the input.
          if (errno != EINTR) return 0;
        }
      },
      input_rules{});
  static std::istream in(&buffer);
  return in;
}

std::ostream& standard_output() { return std::cout; }

std::ostream& standard_error() { return std::cerr; }

std::FILE* standard_input_bytes() { return stdin; }

bool output_reader_gone(int errno_value) { return errno_value == EPIPE; }

// A terminal outlives the programs started in it: there is no count of the
// processes it serves, and no window closes with the program.
console_attachment current_console() {
  return {.input_is_console = isatty(STDIN_FILENO) == 1,
          .output_is_console = isatty(STDOUT_FILENO) == 1,
          .processes = 0};
}

void wait_for_enter() {
  tcflush(STDIN_FILENO, TCIFLUSH);
  char c = 0;
  ssize_t got = 0;
  while ((got = read(STDIN_FILENO, &c, 1)) > 0 || (got < 0 && errno == EINTR)) {
    if (got > 0 && c == '\n') return;
  }
}

}  // namespace teamgen::platform
