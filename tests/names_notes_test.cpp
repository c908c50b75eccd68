// Names files as modders write them, with headings over their categories and
// codes left without a name: each such line is told of, at the console and
// on standard error of the options alike, and the teams are made as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launch_teamgen.h"
#include "testing/text.h"

namespace teamgen_e2e {
namespace {

const std::string names_prompt =
    "What is the name of the file where tech team-names are found?\n"
    "NOTE: Filename is case sensitive!: ";
const std::string heading_advice =
    ": put # before a heading, and a blank between a code and its name.";

struct notes_case {
  std::string file;                        // the names file
  std::vector<std::string> console_notes;  // after "Note: "
  std::vector<std::string> option_notes;   // after "teamgen: note: "
};

// The files and their notes. Each file has 3 IND, 2 COM and 2 ROC lines.
std::vector<notes_case> notes_cases() {
  return {
      {"Industry teams:\nIND Krupstahl Works\nIND Alder Forge\n"
       "Computer teams\nCOM Lattice Labs\n"
       "Rocketry\nROC Skyhook Group\n",
       {"line 1 of that file reads as the IND name \"stry teams:\"" + heading_advice,
        "line 4 of that file reads as the COM name \"uter teams\"" + heading_advice,
        "line 6 of that file reads as the ROC name \"etry\"" + heading_advice},
       {"names.txt:1: reads as the IND name \"stry teams:\"",
        "names.txt:4: reads as the COM name \"uter teams\"",
        "names.txt:6: reads as the ROC name \"etry\""}},
      {"# Germany\n\nCOMPUTER TEAMS\nCOM Lattice Labs\nind2 Works\nIND Alder Forge\n"
       "IND Krupstahl\nROC Skyhook\nROC Apogee\n",
       {"line 3 of that file reads as the COM name \"UTER TEAMS\"" + heading_advice,
        "line 5 of that file reads as the IND name \" Works\"" + heading_advice},
       {"names.txt:3: reads as the COM name \"UTER TEAMS\"",
        "names.txt:5: reads as the IND name \" Works\""}},
      // A code alone, with a blank, with blanks and a tab: a team with no name.
      {"IND\nIND \nIND  \t \nCOM Lattice Labs\nCOM Kessel\nROC Skyhook\nROC Apogee\n",
       {"line 1 of that file gives a IND team with no name.",
        "line 2 of that file gives a IND team with no name.",
        "line 3 of that file gives a IND team with no name."},
       {"names.txt:1: gives a IND team with no name", "names.txt:2: gives a IND team with no name",
        "names.txt:3: gives a IND team with no name"}},
      // More than three: the rest are counted.
      {"Industry\nIND\nIND\nIND\nComputers\nCOM x\nROC Skyhook\nRockets\n",
       {"line 1 of that file reads as the IND name \"stry\"" + heading_advice,
        "line 2 of that file gives a IND team with no name.",
        "line 3 of that file gives a IND team with no name.",
        "3 more lines of that file are like these."},
       {"names.txt:1: reads as the IND name \"stry\"", "names.txt:2: gives a IND team with no name",
        "names.txt:3: gives a IND team with no name", "names.txt: 3 more lines are like these"}},
      // Exactly one more than three: that one is counted too, in the singular.
      {"IND\nIND\nIND Krupstahl\nCOM Lattice Labs\nIND\nROC Skyhook\nROC Apogee\nCOMS\n",
       {"line 1 of that file gives a IND team with no name.",
        "line 2 of that file gives a IND team with no name.",
        "line 5 of that file gives a IND team with no name.",
        "1 more line of that file is like these."},
       {"names.txt:1: gives a IND team with no name", "names.txt:2: gives a IND team with no name",
        "names.txt:5: gives a IND team with no name", "names.txt: 1 more line is like these"}},
      // A letter of another script after the code, a code after a tab, a
      // line cut between two characters for its length.
      {"IND\xC3\xA9toile Werft\n\tCOM Lattice\nIND " + std::string(95, 'k') +
           "\xF0\x9F\x9A\xA2rest\nIND\xE9"
           "cole\n"
           "IND Alder\nCOM Kessel\nCOM Lattice Labs\nROC Skyhook\nROC Apogee\n",
       {"line 1 of that file reads as the IND name \"toile Werft\"" + heading_advice,
        "line 2 of that file has blanks or tabs before the code COM, and so gives no team: begin "
        "the line with its code.",
        "line 3 of that file is longer than 100 bytes: its name is cut to \"" +
            std::string(95, 'k') + "\", and the rest is read as a line of its own.",
        "1 more line of that file is like these."},
       {"names.txt:1: reads as the IND name \"toile Werft\"",
        "names.txt:2: has blanks or tabs before the code COM, and so gives no team",
        "names.txt:3: is longer than 100 bytes: its name is cut to \"" + std::string(95, 'k') +
            "\", and the rest is read as a line of its own",
        "names.txt: 1 more line is like these"}},
      // An ANSI name is quoted with its bytes escaped, never raw.
      {"IND\xE9"
       "cole Sup\xE9rieure\nIND Krupstahl Works\nIND Alder Forge\nCOM Lattice Labs\n"
       "COM Kessel\nROC Skyhook Group\nROC Apogee\n",
       {"line 1 of that file reads as the IND name \"cole Sup\\xE9rieure\"" + heading_advice},
       {"names.txt:1: reads as the IND name \"cole Sup\\xE9rieure\""}},
      // The separators that stay: any one character that is no letter or
      // digit, and lines of no category, are no note.
      {"IND;Krupstahl\nIND-Alder\nIND_Forge\nCOM\tLattice\nCOM.Kessel\nROC:Skyhook\n"
       "ROC Apogee\nNU K\nnotes about the file\n",
       {},
       {}},
  };
}

TEST(NamesNotes, EachOddLineIsNotedAtTheConsoleAndTheRunGoesOn) {
  for (const notes_case& c : notes_cases()) {
    SCOPED_TRACE(c.file);
    scratch_folder folder;
    folder.write("names.txt", c.file);
    const run_result r = run_teamgen(folder, {.input = "GER\nnames.txt\n0 0 0 0 2 1 0 0 0 0\n1\n",
                                              .arguments = {"--seed", "7"}});
    EXPECT_EQ(r.exit_status, 0) << r.err;
    std::string notes;
    for (const std::string& note : c.console_notes) notes += "Note: " + note + "\n";
    const std::size_t at = r.out.find(console_text(names_prompt));
    ASSERT_NE(at, std::string::npos);
    const std::string after_prompt = r.out.substr(at + console_text(names_prompt).size());
    EXPECT_TRUE(after_prompt.starts_with(console_text(notes + "\n\nEnter how many")))
        << after_prompt.substr(0, 400);
    EXPECT_EQ(r.err, "");
    EXPECT_NE(folder.read("teams_GER.csv"), "");
  }
}

TEST(NamesNotes, TheOptionsWriteTheSameNotesOnStandardError) {
  for (const bool quiet : {false, true}) {
    for (const notes_case& c : notes_cases()) {
      SCOPED_TRACE(c.file);
      scratch_folder folder;
      folder.write("names.txt", c.file);
      std::vector<std::string> arguments = {"--seed",     "7",         "--tag",   "GER",
                                            "--names",    "names.txt", "--teams", "IND=2,COM=1",
                                            "--first-id", "1"};
      if (quiet) arguments.push_back("--quiet");
      const run_result r = run_teamgen(folder, {.arguments = arguments});
      EXPECT_EQ(r.exit_status, 0) << r.err;
      std::string notes;
      for (const std::string& note : c.option_notes) notes += "teamgen: note: " + note + "\n";
      EXPECT_EQ(r.err, console_text(notes));
      EXPECT_NE(folder.read("teams_GER.csv"), "");
    }
  }
}

// The notes change no row: a heading read as a name gives the row that the
// same name after a code and a blank gives.
TEST(NamesNotes, TheRowsAreTodays) {
  const auto rows_of = [](const std::string& file) {
    scratch_folder folder;
    folder.write("names.txt", file);
    const run_result r = run_teamgen(folder, {.input = "GER\nnames.txt\n0 0 0 0 2 1 0 0 0 0\n1\n",
                                              .arguments = {"--seed", "7"}});
    EXPECT_EQ(r.exit_status, 0) << r.err;
    return folder.read("teams_GER.csv");
  };
  const std::string noted = notes_cases().front().file;
  std::string plain = noted;
  plain.replace(plain.find("Industry"), 5, "IND s");
  plain.replace(plain.find("Computer"), 5, "COM u");
  ASSERT_NE(plain, noted);
  EXPECT_EQ(rows_of(noted), rows_of(plain));
  EXPECT_NE(rows_of(noted).find(";stry teams:;"), std::string::npos);
}

}  // namespace
}  // namespace teamgen_e2e
