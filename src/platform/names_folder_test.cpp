/*
 * Checks the disk implementation of the names-file seam against real files, and the rule that
 * tells Windows device names from ordinary ones. The fixture's tests write files under a scratch
 * path, open them through one disk_names_folder, and judge the result by the lines read, the
 * identity told or the failure thrown. The device-name test works on strings alone and touches no
 * file.
 */
#include "platform/names_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#endif

#include "model/names_file.h"
#include "platform/failure.h"
#include "testing/scratch_folder.h"

namespace teamgen {
namespace {

class DiskNamesFolder : public ::testing::Test {
 protected:
  std::string path(const char* name) const { return (scratch_.path() / name).string(); }

  scratch_folder scratch_;
  disk_names_folder folder_;
};

TEST_F(DiskNamesFolder, ReadsAFileAndTellsAMissingOneApart) {
  // The unnamed stream closes at the end of this statement, so the bytes are on file before the
  // open below. Binary mode keeps the \r\n as written on every system; the reader must then drop
  // both characters.
  std::ofstream(path("names.txt"), std::ios::binary) << "N_T One\r\nN_T Two\n";
  auto file = folder_.open(path("names.txt"));
  ASSERT_NE(file, nullptr);
  names_line_reader reader(*file);
  std::string_view line;
  ASSERT_TRUE(reader.next(line));
  EXPECT_EQ(line, "N_T One");

  EXPECT_EQ(folder_.open(path("missing.txt")), nullptr);
  // A path that runs through a regular file as if it were a folder counts as a missing file, not
  // as a failure to open.
  EXPECT_EQ(folder_.open(path("names.txt/below")), nullptr);
  EXPECT_EQ(folder_.open(""), nullptr);
  // A NUL would make the C library open "names.txt" instead.
  EXPECT_EQ(folder_.open(path("names.txt") + std::string(1, '\0') + "x"), nullptr);
}

TEST_F(DiskNamesFolder, TellsAChangedFileByItsIdentityAndReadsFromAPlace) {
  namespace fs = std::filesystem;
  const std::string names = path("names.txt");
  std::ofstream(names, std::ios::binary) << "N_T One\r\nN_T Two\n";
  // Opens the file by name afresh each time, so a replacement under the same name is seen.
  // EXPECT_NE is used since ASSERT_NE cannot return from a lambda that gives a value; the null
  // check then guards the call.
  const auto identity_now = [&] {
    auto file = folder_.open(names);
    EXPECT_NE(file, nullptr);
    return file ? file->identity() : std::nullopt;
  };
  const std::optional<file_identity> first = identity_now();
  ASSERT_TRUE(first.has_value());
  // "N_T One" is 7 bytes and its \r\n 2, "N_T Two" is 7 and its \n 1: 17 in all.
  EXPECT_EQ(first->size, 17u);
  EXPECT_EQ(identity_now(), first);

  {
    auto file = folder_.open(names);
    // Byte 9 is just past the first line's \r\n, so reading starts at the second line.
    names_line_reader reader(*file, {9, false});
    std::string_view line;
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line, "N_T Two");
    EXPECT_FALSE(reader.next(line));
  }

  // Only touched: the same bytes, a later last write.
  fs::last_write_time(names, fs::last_write_time(names) + std::chrono::seconds(2));
  const std::optional<file_identity> touched = identity_now();
  ASSERT_TRUE(touched.has_value());
  EXPECT_NE(touched, first);
  EXPECT_EQ(touched->file, first->file);
  EXPECT_EQ(touched->size, first->size);

  // Replaced by another file of the same bytes and the same last write.
  std::ofstream(path("other.txt"), std::ios::binary) << "N_T One\r\nN_T Two\n";
  // With size and last write made equal, only the file number can tell the two apart. Both files
  // exist at once before the rename, so they cannot share a number.
  fs::last_write_time(path("other.txt"), fs::last_write_time(names));
  fs::rename(path("other.txt"), names);
  const std::optional<file_identity> replaced = identity_now();
  ASSERT_TRUE(replaced.has_value());
  EXPECT_NE(replaced->file, touched->file);
  EXPECT_EQ(replaced->size, touched->size);
  EXPECT_EQ(replaced->modified, touched->modified);

  // Grown, with its last write put back.
  const auto written = fs::last_write_time(names);
  // Appending keeps the same file and adds 10 bytes, 17 + 10 = 27. The stream closes here, before
  // the last write is put back, so size alone shows the change.
  std::ofstream(names, std::ios::binary | std::ios::app) << "N_T Three\n";
  fs::last_write_time(names, written);
  const std::optional<file_identity> grown = identity_now();
  ASSERT_TRUE(grown.has_value());
  EXPECT_EQ(grown->size, 27u);
  EXPECT_EQ(grown->file, replaced->file);
}

TEST_F(DiskNamesFolder, AFolderUnderTheNameStopsTheRun) {
  std::filesystem::create_directory(path("dir"));
  // Stays empty if nothing is thrown, so the comparison below fails then too.
  std::string diagnostic;
  try {
    folder_.open(path("dir"));
  } catch (const failure& stop) {
    diagnostic = stop.what();
  }
  EXPECT_EQ(diagnostic, "cannot open names file \"" + path("dir") + "\": it is a folder");
}

#ifdef _WIN32
// A spreadsheet or another editor that has the file open and shares no
// reading: the run stops, saying why, and goes on once the file is let go.
TEST_F(DiskNamesFolder, AFileThatAnotherProgramHoldsStopsTheRun) {
  const std::string name = path("held.txt");
  std::ofstream(name, std::ios::binary) << "N_T One\n";
  // The share mode of 0 refuses every other opening while this handle lives.
  const HANDLE holder = CreateFileW(std::filesystem::path(name).c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  std::string diagnostic;
  try {
    folder_.open(name);
  } catch (const failure& stop) {
    diagnostic = stop.what();
  }
  // Let go before the checks, as the last one expects the same name to open again.
  CloseHandle(holder);
  EXPECT_EQ(diagnostic, "cannot open names file \"" + name + "\": it is open in another program");
  EXPECT_NE(folder_.open(name), nullptr);
}
#endif

TEST(WindowsDeviceName, IsTheNameAloneInAnyCaseFolderOrExtension) {
  for (const char* device :
       {"CON", "con", "con.txt", "CON .csv", "nul.", "Aux", "PRN", "COM1", "com9.csv", "LPT1",
        "lpt0", "CONIN$", "conout$", "sub/NUL", "C:\\mods\\con.txt"}) {
    EXPECT_TRUE(is_windows_device_name(device)) << device;
  }
  // Near misses: longer words, two digits or none after COM or LPT, a device name only in the
  // folder part, and an empty name.
  for (const char* file : {"CONS", "icon", "con_GER.csv", "COM10", "COMA", "LPT", "nul/teams.csv",
                           "teams_CON.csv", ""}) {
    EXPECT_FALSE(is_windows_device_name(file)) << file;
  }
}

}  // namespace
}  // namespace teamgen
