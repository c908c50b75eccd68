#pragma once

// What the benchmark programs share: the size of the run, the table of
// figures printed after it, scratch folders and generated names files.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "model/draw_source.h"
#include "platform/names_folder.h"
#include "testing/consoles.h"
#include "testing/scratch_folder.h"

namespace teamgen_bench {

// --short: small sizes and few repetitions, for a smoke run whose figures
// judge nothing.
bool short_run();
void set_short_run(bool on);

enum class verdict { met, missed, reported };

// One line of the summary: a measured figure beside its floor.
struct figure {
  std::string name;
  std::string measured;
  std::string floor;
  std::string ratio;  // measured against the floor, as text ("1.004 x", "+12 KB")
  std::string target;
  verdict outcome = verdict::reported;
};

// Adds a figure to the summary, replacing an earlier one of the same name
// (a benchmark may be run more than once).
void report(const figure& f);
void print_summary(std::ostream& out);

// User plus system (kernel) time of this process so far, in seconds.
double cpu_seconds();

// "1.234"-style text with `digits` decimals.
std::string fixed(double value, int digits);

using teamgen::null_buffer;
using teamgen::scratch_folder;

// Writes line(0), line(1) ... line(count - 1) one after another to `file`,
// in blocks, so a file of any size costs little memory.
void write_lines(const std::filesystem::path& file, std::size_t count,
                 const std::function<std::string(std::size_t)>& line);

// A names file names.txt in `folder` for a whole run of `per_category` teams
// of each category: one 30-byte line a team, the categories in turn.
std::filesystem::path write_whole_run_names(const scratch_folder& folder,
                                            std::int32_t per_category);

// The answers of a run over write_whole_run_names()'s file, as answers.txt
// in `folder`: the tag GER, names.txt, `per_category` teams of each
// category, first ID 1.
std::filesystem::path write_whole_run_answers(const scratch_folder& folder,
                                              std::int32_t per_category);

// The worst names file for a run: `lines` lines of 45 bytes, first lines of
// no category (a heading's code), then the `wanted` lines of the ten
// categories in turn, so that the counting reads the whole file and the
// rows read from its end.
inline constexpr std::size_t wanted_last_line_bytes = 45;
void write_wanted_last(const std::filesystem::path& file, std::size_t lines, std::size_t wanted);

struct timed_run {
  double wall_s = 0;
  double cpu_s = 0;
};

// The driver's make_teams over `names_file` on disk, `per_category` teams of
// each category, into teams_GER.csv in `folder` and to a console nobody
// reads; make_teams alone is timed.
timed_run make_teams_on_disk(const scratch_folder& folder, const std::filesystem::path& names_file,
                             std::int32_t per_category, teamgen::draw_source& draws);

// Counts the draws taken from another source, and the time spent in them.
class counting_draws final : public teamgen::draw_source {
 public:
  explicit counting_draws(teamgen::draw_source& inner) : inner_(inner) {}
  std::int32_t next() override {
    ++taken;
    const auto start = std::chrono::steady_clock::now();
    const std::int32_t value = inner_.next();
    in_draws += std::chrono::steady_clock::now() - start;
    return value;
  }
  std::uint64_t taken = 0;
  std::chrono::steady_clock::duration in_draws{};

 private:
  teamgen::draw_source& inner_;
};

// Counts the bytes read from the files another folder opens.
class counting_folder final : public teamgen::names_folder {
 public:
  explicit counting_folder(teamgen::names_folder& inner) : inner_(inner) {}
  std::unique_ptr<teamgen::byte_source> open(const std::string& name) override;
  std::optional<teamgen::file_identity> look(const std::string& name) override {
    return inner_.look(name);
  }
  std::uint64_t bytes_read = 0;

 private:
  teamgen::names_folder& inner_;
};

}  // namespace teamgen_bench
