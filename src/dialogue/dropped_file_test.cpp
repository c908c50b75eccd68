/*
 * Runs dropped_names_file on real files in a scratch folder: command lines it must refuse, and two
 * it must take, with the answer and folder they give. Each test makes its files first and then
 * enters the scratch folder, since a relative argument is looked up from there. Two helpers carry
 * paths to and from UTF-8, the form of the arguments and answers.
 */
#include "dialogue/dropped_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "testing/scratch_folder.h"

namespace teamgen {
namespace {

namespace fs = std::filesystem;

std::string utf8_of(const fs::path& path) {
  // u8string() gives UTF-8 on every platform, where string() on Windows would give the system's
  // narrow encoding.
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

fs::path path_of_utf8(const std::string& text) {
  // From char8_t the path takes the bytes as UTF-8; from a plain std::string, Windows would read
  // them in its narrow encoding.
  return fs::path(std::u8string(text.begin(), text.end()));
}

TEST(DroppedFile, OnlyOneArgumentThatIsAnExistingFileIsADrop) {
  scratch_folder scratch;
  // A folder with a blank and letters beyond ASCII, as Explorer passes it whole.
  const fs::path folder = scratch.path() / path_of_utf8("Mods \xC3\x85sa \xD0\x96");
  fs::create_directories(folder);
  const fs::path file = folder / path_of_utf8("my n\xC3\xA4mes.txt");
  std::ofstream(file) << "N_T Yard\n";
  // Made in the folder entered below, so that the leading "-" is what refuses it and not a missing
  // file.
  std::ofstream(scratch.path() / "-names.txt") << "N_T Yard\n";
  const std::string whole = utf8_of(file);
  const in_folder inside(scratch.path());

  struct not_a_drop_case {
    const char* what;
    std::vector<std::string> arguments;
  };
  const not_a_drop_case not_drops[] = {
      {"no argument", {}},
      {"two files (two dropped at once)", {whole, whole}},
      {"an option", {"--version"}},
      {"a file whose name begins as an option's", {"-names.txt"}},
      {"a folder", {utf8_of(folder)}},
      {"no such file", {utf8_of(folder / "missing.txt")}},
      {"empty", {""}},
  };
  for (const not_a_drop_case& c : not_drops) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string_view> arguments(c.arguments.begin(), c.arguments.end());
    EXPECT_FALSE(dropped_names_file(arguments));
  }

  const std::vector<std::string_view> one_file{whole};
  const std::optional<dropped_file> dropped = dropped_names_file(one_file);
  ASSERT_TRUE(dropped);
  EXPECT_EQ(dropped->answer, whole);
  EXPECT_TRUE(fs::equivalent(dropped->folder, folder));
  EXPECT_EQ(dropped->shown_folder, utf8_of(folder));
}

TEST(DroppedFile, AFileNamedFromTheCurrentFolderIsNamedWholeSoThatItsFolderCanBeEntered) {
  scratch_folder scratch;
  fs::create_directories(scratch.path() / "mods");
  std::ofstream(scratch.path() / "mods" / "names.txt") << "N_T Yard\n";
  const in_folder inside(scratch.path());
  const std::vector<std::string_view> arguments{"mods/names.txt"};
  const std::optional<dropped_file> dropped = dropped_names_file(arguments);
  ASSERT_TRUE(dropped);
  EXPECT_TRUE(path_of_utf8(dropped->answer).is_absolute());
  EXPECT_TRUE(fs::equivalent(path_of_utf8(dropped->answer), scratch.path() / "mods" / "names.txt"));
  EXPECT_TRUE(fs::equivalent(dropped->folder, scratch.path() / "mods"));
  // Entered from anywhere, the answer still leads to the file.
  const in_folder elsewhere(dropped->folder);
  // From mods, the argument as given would mean mods/mods/names.txt, so an answer left relative
  // fails here.
  EXPECT_TRUE(fs::is_regular_file(path_of_utf8(dropped->answer)));
}

}  // namespace
}  // namespace teamgen
