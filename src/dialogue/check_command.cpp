#include "dialogue/check_command.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>

#include "generation/team_check.h"
#include "output/checked_output.h"
#include "platform/failure.h"
#include "platform/names_folder.h"
#include "platform/platform.h"

namespace teamgen {

namespace {

// A team file opened for the check, read in blocks.
class team_file_source final : public byte_source {
 public:
  team_file_source(std::FILE* file, std::string name) : file_(file), name_(std::move(name)) {}
  ~team_file_source() override { std::fclose(file_); }
  team_file_source(const team_file_source&) = delete;
  team_file_source& operator=(const team_file_source&) = delete;

  std::size_t read(char* buffer, std::size_t size) override {
    errno = 0;
    const std::size_t got = std::fread(buffer, 1, size, file_);
    if (got == 0 && std::ferror(file_)) {
      throw failure(with_reason("cannot read team file \"" + name_ + "\"", errno));
    }
    return got;
  }
  void seek(std::uint64_t) override {}

 private:
  std::FILE* file_;
  std::string name_;
};

std::unique_ptr<byte_source> open_team_file(const std::string& name) {
  const std::string cannot_open = "cannot open team file \"" + name + "\"";
  const std::optional<std::filesystem::path> path = path_of_file_name(name);
  if (!path) throw failure(cannot_open + ": no file has that name");
  errno = 0;
  platform::open_refusal refusal = platform::open_refusal::none;
  std::FILE* file = platform::open_for_reading(*path, refusal);
  if (file == nullptr) {
    const int reason = errno;
    switch (refusal) {
      case platform::open_refusal::not_regular:
        throw failure(cannot_open + ": not a regular file");
      case platform::open_refusal::folder:
        throw failure(cannot_open + ": " + is_a_folder);
      case platform::open_refusal::in_use:
        throw failure(cannot_open + ": " + held_by_another_program);
      case platform::open_refusal::none:
      case platform::open_refusal::other:
        break;
    }
    throw failure(with_reason(cannot_open, reason));
  }
  // Reads go straight into the check's block.
  std::setvbuf(file, nullptr, _IONBF, 0);
  return std::make_unique<team_file_source>(file, name);
}

std::string counted(std::uint64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

int run_check(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
  checked_output console(out, "to standard output");
  id_register ids;
  check_totals all;
  std::uint64_t files_read = 0;
  bool unreadable = false;
  try {
    for (const std::string& name : files) {
      std::string found;
      const fault_sink fault = [&](std::uint64_t line, std::string_view what) {
        found += name + ":" + std::to_string(line) + ": " + std::string(what) + "\n";
        // Written out in batches, not held for a whole file of faults.
        if (found.size() >= 64 * 1024) {
          console.write(found);
          found.clear();
        }
      };
      try {
        std::unique_ptr<byte_source> file = open_team_file(name);
        const check_totals totals = find_team_file_faults(*file, name, ids, fault);
        all.rows += totals.rows;
        all.faults += totals.faults;
        ++files_read;
      } catch (const failure& stop) {
        console.write(found);
        console.flush();
        found.clear();
        err << "teamgen: " << stop.what() << std::endl;
        unreadable = true;
      }
      console.write(found);
    }
    console.write(counted(all.faults, "fault", "faults") + " in " +
                  counted(all.rows, "row", "rows") + " of " + counted(files_read, "file", "files") +
                  "\n");
    console.flush();
  } catch (const failure& stop) {
    err << "teamgen: " << stop.what() << std::endl;
    return 2;
  }
  if (unreadable) return 2;
  return all.faults > 0 ? 1 : 0;
}

}  // namespace teamgen
