/*
 * Gathers benchmark figures into a table and prepares and times the runs they come from. report()
 * fills one process-wide list without locking, and print_summary() lays it out, consulting the
 * short-run flag only then, so the flag has to be set before the summary is printed. The names and
 * answers writers fill a scratch folder that a later run reads. make_teams_on_disk() brackets the
 * driver with wall and CPU readings, while the counting wrappers add up bytes as files are read.
 */
#include "support.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/resource.h>
#endif

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <vector>

#include "generation/driver.h"
#include "model/category.h"
#include "model/records.h"
#include "output/team_file.h"
#include "testing/names_files.h"

namespace teamgen_bench {

namespace {

bool short_mode = false;
std::vector<figure> figures;

// Forwards to the file it owns but adds to a count owned by the counting_folder that opened it, so
// that folder must outlive the file.
class counting_file final : public teamgen::byte_source {
 public:
  counting_file(std::unique_ptr<teamgen::byte_source> inner, std::uint64_t& count)
      : inner_(std::move(inner)), count_(count) {}
  std::size_t read(char* buffer, std::size_t size) override {
    const std::size_t got = inner_->read(buffer, size);
    // Counts what was delivered, not what was asked for, so a short read at the end adds only its
    // real bytes; bytes read again after a seek count again.
    count_ += got;
    return got;
  }
  std::optional<teamgen::file_identity> identity() override { return inner_->identity(); }
  void seek(std::uint64_t offset) override { inner_->seek(offset); }

 private:
  std::unique_ptr<teamgen::byte_source> inner_;
  std::uint64_t& count_;
};

}  // namespace

bool short_run() { return short_mode; }
void set_short_run(bool on) { short_mode = on; }

void report(const figure& f) {
  auto same = std::find_if(figures.begin(), figures.end(),
                           [&](const figure& old) { return old.name == f.name; });
  // Overwriting in place keeps the figure's row where it was first reported.
  if (same != figures.end()) {
    *same = f;
  } else {
    figures.push_back(f);
  }
}

void print_summary(std::ostream& out) {
  // The starting widths are the lengths of the headings, so a column is never narrower than its
  // title.
  std::size_t name_width = 6;
  std::size_t measured_width = 8;
  std::size_t floor_width = 5;
  std::size_t ratio_width = 5;
  for (const figure& f : figures) {
    name_width = std::max(name_width, f.name.size());
    measured_width = std::max(measured_width, f.measured.size());
    floor_width = std::max(floor_width, f.floor.size());
    ratio_width = std::max(ratio_width, f.ratio.size());
  }
  auto column = [&](const std::string& text, std::size_t width) {
    out << std::left << std::setw(static_cast<int>(width)) << text << "  ";
  };
  out << '\n';
  column("Figure", name_width);
  column("measured", measured_width);
  column("floor", floor_width);
  column("ratio", ratio_width);
  out << "target\n";
  // 8 covers the four two-space gaps and 30 leaves room for the unpadded target column; with no
  // figures the rule is 6 + 8 + 5 + 5 + 38 = 62 dashes.
  out << std::string(name_width + measured_width + floor_width + ratio_width + 8 + 30, '-') << '\n';
  for (const figure& f : figures) {
    column(f.name, name_width);
    column(f.measured, measured_width);
    column(f.floor, floor_width);
    column(f.ratio, ratio_width);
    out << f.target;
    if (short_mode) {
      if (f.outcome != verdict::reported) out << "  (short run: not judged)";
    } else if (f.outcome == verdict::met) {
      out << "  met";
    } else if (f.outcome == verdict::missed) {
      out << "  MISSED";
    }
    out << '\n';
  }
  out.flush();
}

double cpu_seconds() {
#ifdef _WIN32
  FILETIME created, ended, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) return 0;
  auto seconds = [](const FILETIME& t) {
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined;
    // a high half of 1 alone is 4,294,967,296 ticks, about 429.5 s.
    const auto ticks = (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    return static_cast<double>(ticks) / 1e7;  // 100 ns ticks
  };
  return seconds(kernel) + seconds(user);
#else
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
#endif
}

std::string fixed(double value, int digits) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(digits) << value;
  return text.str();
}

void write_lines(const std::filesystem::path& file, std::size_t lines,
                 const std::function<std::string(std::size_t)>& line) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  std::string block;
  for (std::size_t i = 0; i < lines; ++i) {
    block += line(i);
    // With 45-byte lines a block goes out after 23,302 of them, at 1,048,590 bytes.
    if (block.size() >= 1 << 20) {
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
      block.clear();
    }
  }
  out.write(block.data(), static_cast<std::streamsize>(block.size()));
  // A failed write leaves the stream in error, so this one test also catches failures of the
  // earlier blocks.
  if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

std::filesystem::path write_whole_run_names(const scratch_folder& folder,
                                            std::int32_t per_category) {
  const auto teams = static_cast<std::size_t>(per_category) * teamgen::category_total;
  const auto names_file = folder.path() / "names.txt";
  write_lines(names_file, teams, [](std::size_t i) {
    return teamgen::sized_names_line(teamgen::categories[i % teamgen::category_total].code, i, 30);
  });
  return names_file;
}

std::filesystem::path write_whole_run_answers(const scratch_folder& folder,
                                              std::int32_t per_category) {
  const auto answers = folder.path() / "answers.txt";
  std::ofstream text(answers, std::ios::binary);
  // The names file is given without a folder, so the run must start with the scratch folder as its
  // current one.
  text << "GER\nnames.txt\n";
  for (std::size_t c = 0; c < teamgen::category_total; ++c) text << per_category << ' ';
  text << "\n1\n";
  if (!text.flush()) throw std::runtime_error("cannot write " + answers.string());
  return answers;
}

void write_wanted_last(const std::filesystem::path& file, std::size_t lines, std::size_t wanted) {
  const std::size_t others = lines - wanted;
  write_lines(file, lines, [&](std::size_t i) {
    const std::string_view code =
        i < others ? "#__" : teamgen::categories[(i - others) % teamgen::category_total].code;
    return teamgen::sized_names_line(code, i, wanted_last_line_bytes);
  });
}

timed_run make_teams_on_disk(const scratch_folder& folder, const std::filesystem::path& names_file,
                             std::int32_t per_category, teamgen::draw_source& draws) {
  teamgen::request req;
  req.tag = {'G', 'E', 'R'};
  req.counts.fill(per_category);
  req.first_id = 1;
  teamgen::names_source source;
  source.file_name = names_file.string();
  teamgen::disk_names_folder names;
  null_buffer dropped;
  std::ostream console(&dropped);
  std::ofstream stream(folder.path() / "teams_GER.csv", std::ios::binary | std::ios::trunc);
  teamgen::team_file_writer team_file(stream, req.tag);
  timed_run run;
  // CPU is read outside the wall clock's span at both ends, so its own cost stays out of the wall
  // time.
  const double cpu_before = cpu_seconds();
  const auto start = std::chrono::steady_clock::now();
  teamgen::make_teams(req, source, console, team_file, draws, names);
  run.wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpu_s = cpu_seconds() - cpu_before;
  return run;
}

std::unique_ptr<teamgen::byte_source> counting_folder::open(const std::string& name) {
  auto file = inner_.open(name);
  // A null result is passed on unwrapped, because counting_file calls its inner source without
  // checking it.
  if (!file) return nullptr;
  return std::make_unique<counting_file>(std::move(file), bytes_read);
}

}  // namespace teamgen_bench
