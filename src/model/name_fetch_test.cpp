#include "model/name_fetch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "testing/memory_names_folder.h"

namespace teamgen {
namespace {

using std::chrono::milliseconds;
using namespace std::chrono_literals;

// One names file that changes in place as a test scripts it, against a clock
// of its own: each version holds from its time on. An open file reads the
// version of the moment at its offset, as a file saved in place reads, and
// every read of 16 bytes or fewer takes 1 ms; waits only move the clock.
class scripted_folder final : public names_folder {
 public:
  struct version {
    milliseconds from;
    std::string bytes;
  };
  std::vector<version> versions;
  milliseconds clock{0};
  int waits = 0;

  std::unique_ptr<byte_source> open(const std::string& name) override {
    if (name != "names.txt") return nullptr;
    return std::make_unique<file>(*this);
  }
  milliseconds now() override { return clock; }
  void wait(milliseconds duration) override {
    ++waits;
    clock += duration;
  }

  std::size_t current() const {
    std::size_t at = 0;
    for (std::size_t i = 0; i < versions.size(); ++i) {
      if (versions[i].from <= clock) at = i;
    }
    return at;
  }
  file_identity identity_now() const {
    const std::size_t v = current();
    return {0, 7, versions[v].bytes.size(), static_cast<std::int64_t>(v)};
  }

 private:
  class file final : public byte_source {
   public:
    explicit file(scripted_folder& folder) : folder_(folder) {}
    std::size_t read(char* buffer, std::size_t size) override {
      const std::string& bytes = folder_.versions[folder_.current()].bytes;
      folder_.clock += 1ms;
      if (offset_ >= bytes.size()) return 0;
      const std::size_t n = std::min({size, std::size_t{16}, bytes.size() - offset_});
      std::memcpy(buffer, bytes.data() + offset_, n);
      offset_ += n;
      return n;
    }
    std::optional<file_identity> identity() override { return folder_.identity_now(); }
    void seek(std::uint64_t offset) override { offset_ = offset; }

   private:
    scripted_folder& folder_;
    std::uint64_t offset_ = 0;
  };
};

std::string navy(const std::string& word, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += "N_T " + word + " " + std::to_string(i) + " Naval Research Laboratories\n";
  }
  return text;
}

// The driver's source for the used-th navy name, with the file as the
// counting saw it at time 0.
names_source navy_source(scripted_folder& folder, std::int32_t used) {
  names_source source;
  source.file_name = "names.txt";
  source.current_code = {'N', '_', 'T'};
  source.used = used;
  const milliseconds now = folder.clock;
  folder.clock = 0ms;
  source.known_file = folder.identity_now();
  folder.clock = now;
  return source;
}

std::string fetch_name(names_source& source, names_folder& names) {
  std::string name = "left from before";
  teamgen::fetch_name(source, names, name);
  return name;
}

TEST(FetchName, AnUnchangedFileIsReadAtOnce) {
  scripted_folder folder;
  folder.versions = {{0ms, navy("Yard", 5)}};
  names_source source = navy_source(folder, 0);
  for (std::int32_t used = 0; used < 5; ++used) {
    source.used = used;
    EXPECT_EQ(fetch_name(source, folder),
              "Yard " + std::to_string(used) + " Naval Research Laboratories");
  }
  EXPECT_EQ(folder.waits, 0);
}

TEST(FetchName, AChangedFileIsReadOnceItHasSettled) {
  struct settle_case {
    const char* what;
    std::vector<scripted_folder::version> later;  // after the counted version
    milliseconds row_at;
    int waits;  // before its bytes are read
  };
  const settle_case cases[] = {
      {"saved before the row", {{5ms, navy("Dock", 5)}}, 10ms, 1},
      {"emptied, then written in two pieces",
       {{5ms, ""}, {30ms, navy("Dock", 5).substr(0, 100)}, {70ms, navy("Dock", 5)}},
       10ms,
       3},
      // The save lands while the row reads its line: the line is read again
      // once the file has settled.
      {"saved while the row reads", {{6ms, navy("Dock", 5)}}, 0ms, 1},
      {"emptied while the row reads, then written", {{2ms, ""}, {40ms, navy("Dock", 5)}}, 0ms, 2},
  };
  for (const settle_case& c : cases) {
    SCOPED_TRACE(c.what);
    scripted_folder folder;
    folder.versions = {{0ms, navy("Yard", 5)}};
    folder.versions.insert(folder.versions.end(), c.later.begin(), c.later.end());
    names_source source = navy_source(folder, 2);
    folder.clock = c.row_at;
    EXPECT_EQ(fetch_name(source, folder), "Dock 2 Naval Research Laboratories");
    EXPECT_EQ(folder.waits, c.waits);
    // The next row reads on from the place this one left, without a wait.
    source.used = 3;
    EXPECT_EQ(fetch_name(source, folder), "Dock 3 Naval Research Laboratories");
    EXPECT_EQ(folder.waits, c.waits);
  }
}

TEST(FetchName, AFileSeenChangingWhileCountedIsWaitedForAndOneNeverSeenIsNot) {
  for (const bool unsettled : {true, false}) {
    SCOPED_TRACE(unsettled ? "seen changing" : "never seen");
    scripted_folder folder;
    folder.versions = {{0ms, navy("Yard", 5)}};
    names_source source = navy_source(folder, 1);
    source.known_file.reset();
    source.unsettled = unsettled;
    EXPECT_EQ(fetch_name(source, folder), "Yard 1 Naval Research Laboratories");
    EXPECT_EQ(folder.waits, unsettled ? 1 : 0);
    EXPECT_FALSE(source.unsettled);
  }
}

TEST(FetchName, AFileThatKeepsChangingStopsTheRunAfterTwoSeconds) {
  scripted_folder folder;
  folder.versions = {{0ms, navy("Yard", 5)}};
  // A new version every 30 ms from 5 ms on, for 5 s.
  for (int i = 0; i < 170; ++i) {
    folder.versions.push_back({5ms + i * 30ms, navy("Dock", 5 + i % 2)});
  }
  names_source source = navy_source(folder, 1);
  folder.clock = 10ms;
  try {
    static_cast<void>(fetch_name(source, folder));
    ADD_FAILURE() << "no stop";
  } catch (const failure& stop) {
    EXPECT_STREQ(stop.what(), "names file \"names.txt\" kept changing during the run");
  }
  // Two seconds of patience from the first look at 10 ms, looked at every
  // 50 ms: it stops at the first look two seconds on.
  EXPECT_GE(folder.clock, 10ms + 2s);
  EXPECT_LT(folder.clock, 10ms + 2s + 2 * 50ms);
}

TEST(FetchName, ASettledFileThatCannotServeTheRowStopsTheRun) {
  struct stop_case {
    const char* what;
    std::string saved;
    std::string diagnostic;
  };
  const stop_case cases[] = {
      {"fewer names", navy("Dock", 2) + "A_T Air\n",
       "names file \"names.txt\" changed during the run and now holds only 2 N_T names, fewer "
       "than asked for"},
      {"a name with a semicolon", navy("Dock", 2) + "N_T Dock; 2\n",
       "names file \"names.txt\" changed during the run, and one of its N_T names now holds "
       "\";\" or a control character"},
  };
  for (const stop_case& c : cases) {
    SCOPED_TRACE(c.what);
    scripted_folder folder;
    folder.versions = {{0ms, navy("Yard", 5)}, {5ms, c.saved}};
    names_source source = navy_source(folder, 2);
    folder.clock = 10ms;
    try {
      fetch_name(source, folder);
      ADD_FAILURE() << "no stop";
    } catch (const failure& stop) {
      EXPECT_STREQ(stop.what(), c.diagnostic.c_str());
    }
    EXPECT_EQ(folder.waits, 1);  // only once it had settled
  }
}

// Rows take their names from a block read whole, and between blocks only
// look at the file's name, at most once a millisecond; a look that finds the
// file changed sends the row to the file, and a file saved anew is waited
// for and read afresh.
TEST(FetchName, RowsAreServedFromABlockWhileLooksFindTheFileAsItWas) {
  memory_names_folder folder;
  folder.interval = 1ms;
  folder.files["names.txt"] = navy("Yard", 8000);  // some 350 KB: two blocks
  names_source source;
  source.file_name = "names.txt";
  source.current_code = {'N', '_', 'T'};
  source.known_file = folder.open("names.txt")->identity();
  folder.opened = 0;
  for (std::int32_t used = 0; used < 7000; ++used) {
    source.used = used;
    if (used % 100 == 0) folder.clock += 1ms;  // a hundred rows a millisecond
    ASSERT_EQ(fetch_name(source, folder),
              "Yard " + std::to_string(used) + " Naval Research Laboratories");
  }
  // Opened once for each block, and looked at once a millisecond and once
  // after each block's read.
  EXPECT_EQ(folder.opened, 2);
  EXPECT_EQ(folder.looks, 70 - 1 + 2);

  // Saved anew within the millisecond: the row still reads the block of the
  // file as it was until the next look.
  folder.files["names.txt"] = navy("Dock", 8000);
  folder.stamps["names.txt"] = {0, 1};
  source.used = 7000;
  EXPECT_EQ(fetch_name(source, folder), "Yard 7000 Naval Research Laboratories");
  folder.clock += 1ms;
  source.used = 7001;
  EXPECT_EQ(fetch_name(source, folder), "Dock 7001 Naval Research Laboratories");
  EXPECT_EQ(folder.clock, 71ms + 50ms);  // waited once, 50 ms, for it to settle
  EXPECT_EQ(source.known_file, folder.open("names.txt")->identity());
}

// A names file that another program holds without sharing it is waited for
// as a file being saved: a row goes on once it is let go, and stops the run
// with the opening's words when it is held for two seconds.
TEST(FetchName, AFileHeldByAnotherProgramIsWaitedForUpToTwoSeconds) {
  class holding_folder final : public names_folder {
   public:
    memory_names_folder files;
    std::chrono::milliseconds held_until{0};
    std::unique_ptr<byte_source> open(const std::string& name) override {
      if (files.clock < held_until) {
        throw file_in_use("cannot open names file \"" + name + "\": it is open in another program");
      }
      return files.open(name);
    }
    milliseconds now() override { return files.now(); }
    void wait(milliseconds duration) override { files.wait(duration); }
  };
  for (const milliseconds held : {0ms, 300ms, 1900ms, 2100ms}) {
    SCOPED_TRACE("held for " + std::to_string(held.count()) + " ms");
    holding_folder folder;
    folder.files.files["names.txt"] = navy("Yard", 5);
    names_source source;
    source.file_name = "names.txt";
    source.current_code = {'N', '_', 'T'};
    source.used = 1;
    source.known_file = folder.files.open("names.txt")->identity();
    folder.held_until = held;
    if (held < 2s) {
      EXPECT_EQ(fetch_name(source, folder), "Yard 1 Naval Research Laboratories");
      EXPECT_GE(folder.files.clock, held);
      EXPECT_LT(folder.files.clock, held + 50ms);
    } else {
      try {
        static_cast<void>(fetch_name(source, folder));
        ADD_FAILURE() << "no stop";
      } catch (const failure& stop) {
        EXPECT_STREQ(stop.what(),
                     "cannot open names file \"names.txt\": it is open in another program");
      }
      EXPECT_GE(folder.files.clock, 2s);
      EXPECT_LT(folder.files.clock, 2s + 50ms);
    }
  }
}

}  // namespace
}  // namespace teamgen
