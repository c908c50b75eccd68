#include "dialogue/option_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

#include "dialogue/words.h"
#include "model/seeded_draws.h"
#include "output/held_team_file.h"
#include "output/team_file.h"
#include "platform/failure.h"
#include "testing/memory_names_folder.h"
#include "testing/scripted_team_files.h"

namespace teamgen {
namespace {

struct scripted_run {
  memory_names_folder names;
  scripted_team_files files;
  logged_console console_buffer{files.log};
  std::ostream console{&console_buffer};
  seeded_draws draws{5};
  std::vector<tag_answers> tags;

  explicit scripted_run(const std::vector<std::array<char, 3>>& tag_list) {
    names.files["names.txt"] = "N_T First Yard\nN_T Second Yard\nN_T Third Yard\n";
    std::int32_t first_id = 1;
    for (const auto& tag : tag_list) {
      tag_answers answers;
      answers.req.tag = tag;
      answers.req.counts = {3, 0, 0, 0, 0, 0, 0, 0, 0, 0};
      answers.req.first_id = first_id;
      first_id += 3;
      answers.source.file_name = "names.txt";
      tags.push_back(answers);
    }
  }
  void run() { run_option_answers(tags, console, draws, names, files); }
  // Where `entry` first stands in the log, or the log's size.
  std::size_t at(const std::string& entry) const {
    return static_cast<std::size_t>(
        std::find_if(files.log.begin(), files.log.end(),
                     [&](const std::string& e) { return e.find(entry) != std::string::npos; }) -
        files.log.begin());
  }
};

// Done! says that the file is on the disk: the rows are synced, then put in
// place in one step, then the folder synced, and only then is Done! shown;
// the next tag's file is begun after that.
TEST(RunOptionAnswers, TheRowsAreSyncedThenReplaceTheOldFileThenDoneIsShown) {
  scripted_run r({{{'G', 'E', 'R'}}, {{'E', 'N', 'G'}}});
  r.files.files["teams_GER.csv"] = "old rows\r\n";
  r.run();
  const std::vector<std::string> ger = {
      "create teams_GER.csv.part",   "hold teams_GER.csv",
      "empty teams_GER.csv.part",    "write teams_GER.csv.part",
      "sync teams_GER.csv.part",     "replace teams_GER.csv.part -> teams_GER.csv",
      "close teams_GER.csv.part",    "sync folder ",
      closing_text({'G', 'E', 'R'}), "create teams_ENG.csv.part"};
  for (std::size_t i = 1; i < ger.size(); ++i) {
    SCOPED_TRACE(ger[i]);
    EXPECT_LT(r.at(ger[i - 1]), r.at(ger[i]));
    EXPECT_LT(r.at(ger[i]), r.files.log.size());
  }
  EXPECT_EQ(r.files.files.count("teams_GER.csv.part"), 0u);
  EXPECT_EQ(r.files.files["teams_GER.csv"].substr(0, 4), "GER;");
  EXPECT_EQ(r.files.files["teams_ENG.csv"].substr(0, 4), "ENG;");
}

// A step that fails before the replacement leaves the old file as it was
// and says so; a failed replacement keeps the rows and says where they are;
// a failed sync of the folder after it leaves the new file in place, with
// no Done!.
TEST(RunOptionAnswers, AFailedStepSaysWhatItLeft) {
  struct step_case {
    std::string failing;
    bool old_file;
    std::string diagnostic;
    bool part_kept;
    bool in_place = false;  // the new file under the team file's name
    platform::replace_refusal why = platform::replace_refusal::other;
  };
  const step_case cases[] = {
      {"write", true,
       "cannot write team file \"teams_GER.csv\": Input/output error; teams_GER.csv was left as "
       "it was",
       false},
      {"sync", true,
       "cannot write team file \"teams_GER.csv\": Input/output error; teams_GER.csv was left as "
       "it was",
       false},
      {"sync", false,
       "cannot write team file \"teams_GER.csv\": Input/output error; no teams_GER.csv was written",
       false},
      {"replace", true,
       "cannot replace team file \"teams_GER.csv\": Input/output error; the new teams are in "
       "teams_GER.csv.part",
       true},
      {"replace", true,
       "cannot replace team file \"teams_GER.csv\": it is open in another program; close it "
       "there and run again, or rename teams_GER.csv.part to teams_GER.csv",
       true, false, platform::replace_refusal::in_use},
      // Moved, removed or replaced by another program during the run: not
      // put in place, and not said to hold the rows.
      {"replace", true,
       "cannot replace team file \"teams_GER.csv\": teams_GER.csv.part was moved or replaced by "
       "another program during the run; teams_GER.csv was left as it was",
       false, false, platform::replace_refusal::part_changed},
      {"sync folder", true,
       "cannot write team file \"teams_GER.csv\": Input/output error; teams_GER.csv holds the new "
       "teams",
       false, true},
  };
  for (const step_case& c : cases) {
    SCOPED_TRACE(c.failing + (c.old_file ? ", an old file" : ""));
    scripted_run r(std::vector<std::array<char, 3>>{{'G', 'E', 'R'}});
    if (c.old_file) r.files.files["teams_GER.csv"] = "old rows\r\n";
    r.files.failing = c.failing;
    r.files.replace_refusal = c.why;
    try {
      r.run();
      ADD_FAILURE() << "the run went on";
    } catch (const failure& stop) {
      EXPECT_EQ(std::string(stop.what()), c.diagnostic);
    }
    EXPECT_EQ(r.at("Done!"), r.files.log.size());
    EXPECT_EQ(r.files.files.count("teams_GER.csv"), c.old_file || c.in_place ? 1u : 0u);
    if (c.in_place) {
      EXPECT_EQ(r.files.files["teams_GER.csv"].substr(0, 4), "GER;");
    } else if (c.old_file) {
      EXPECT_EQ(r.files.files["teams_GER.csv"], "old rows\r\n");
    }
    EXPECT_EQ(r.files.files.count("teams_GER.csv.part"), c.part_kept ? 1u : 0u);
    if (c.part_kept) {
      EXPECT_EQ(r.files.files["teams_GER.csv.part"].substr(0, 4), "GER;");
    }
  }
}

// Once a tag's file is in place, a failure after it (the folder's sync, the
// closing message) counts it as done, and says it holds the new teams.
TEST(RunOptionAnswers, AFailureAfterTheReplacementCountsTheFileAsDone) {
  struct after_case {
    std::string failing;
    std::string diagnostic;
  };
  const after_case cases[] = {
      {"sync folder",
       "cannot write team file \"teams_GER.csv\": Input/output error; teams_GER.csv holds the new "
       "teams (team files done: GER; stopped at ENG)"},
      {"console",
       "cannot write to standard output: Input/output error; teams_GER.csv holds the new teams "
       "(team files done: GER; stopped at ENG)"},
  };
  for (const after_case& c : cases) {
    SCOPED_TRACE(c.failing);
    scripted_run r({{{'G', 'E', 'R'}}, {{'E', 'N', 'G'}}});
    std::ostream failing_console(nullptr);
    try {
      if (c.failing == "console") {
        // The closing message is the first write after the replacement.
        r.files.failing = "none";
        struct failing_after_replace final : std::streambuf {
          scripted_team_files& files;
          explicit failing_after_replace(scripted_team_files& f) : files(f) {}
          int_type overflow(int_type c) override {
            const bool replaced =
                std::any_of(files.log.begin(), files.log.end(),
                            [](const std::string& e) { return e.starts_with("replace "); });
            if (replaced) errno = EIO;
            return replaced ? traits_type::eof() : traits_type::not_eof(c);
          }
        } buffer(r.files);
        failing_console.rdbuf(&buffer);
        run_option_answers(r.tags, failing_console, r.draws, r.names, r.files);
      } else {
        r.files.failing = c.failing;
        r.run();
      }
      ADD_FAILURE() << "the run went on";
    } catch (const failure& stop) {
      EXPECT_EQ(std::string(stop.what()), c.diagnostic);
    }
    EXPECT_EQ(r.files.files["teams_GER.csv"].substr(0, 4), "GER;");
    EXPECT_EQ(r.files.files.count("teams_ENG.csv"), 0u);
  }
}

// --summary is written once every file is in place: a failed write of it
// says that the files hold the new teams, as a failed closing message does.
TEST(WriteSummaries, AFailedWriteSaysTheFilesHoldTheNewTeams) {
  struct summary_case {
    std::vector<std::array<char, 3>> tags;
    std::string diagnostic;
  };
  const summary_case cases[] = {
      {{{'G', 'E', 'R'}},
       "cannot write to standard output: Bad file descriptor; teams_GER.csv holds the new teams"},
      {{{'G', 'E', 'R'}, {'E', 'N', 'G'}},
       "cannot write to standard output: Bad file descriptor (team files done: GER, ENG)"},
  };
  for (const summary_case& c : cases) {
    SCOPED_TRACE(c.diagnostic);
    scripted_run r(c.tags);
    run_option_answers(r.tags, r.console, r.draws, r.names, r.files, {}, true);
    struct closed_output final : std::streambuf {
      int_type overflow(int_type) override {
        errno = EBADF;
        return traits_type::eof();
      }
    } buffer;
    std::ostream closed(&buffer);
    try {
      write_summaries(r.tags, closed, false);
      ADD_FAILURE() << "the summary was taken as written";
    } catch (const failure_in_place& stop) {
      EXPECT_EQ(std::string(stop.what()), c.diagnostic);
    } catch (const failure& stop) {
      ADD_FAILURE() << "not said as in place: " << stop.what();
    }
  }
}

}  // namespace
}  // namespace teamgen
