#pragma once

// What the benchmark programs share: the size of the run, the table of
// figures printed after it, scratch folders and generated names files.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <streambuf>
#include <string>

#include "dialogue/names_file.h"
#include "model/draw_source.h"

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

// "1.234"-style text with `digits` decimals.
std::string fixed(double value, int digits);

// A fresh folder under the system's temporary folder, removed with all it
// holds by the destructor.
class scratch_folder {
 public:
  scratch_folder();
  ~scratch_folder();
  scratch_folder(const scratch_folder&) = delete;
  scratch_folder& operator=(const scratch_folder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Writes line(0), line(1) ... line(count - 1) one after another to `file`,
// in blocks, so a file of any size costs little memory.
void write_lines(const std::filesystem::path& file, std::size_t count,
                 const std::function<std::string(std::size_t)>& line);

// A names-file line of exactly 30 bytes with its LF: the code, a blank and a
// name that holds the number i.
std::string thirty_byte_line(std::string_view code, std::size_t i);

// A stream that drops what it is given, as a console nobody reads.
class null_buffer final : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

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
  std::uint64_t bytes_read = 0;

 private:
  teamgen::names_folder& inner_;
};

}  // namespace teamgen_bench
