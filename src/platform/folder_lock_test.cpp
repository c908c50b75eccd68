#include "platform/folder_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/failure.h"
#include "testing/scratch_folder.h"

namespace teamgen::platform {
namespace {

// A lock that another holds is waited for, once it has said it waits; one
// of another folder is not.
TEST(FolderLock, WaitsForTheLockOfTheSameFolderAlone) {
  const scratch_folder folder;
  const scratch_folder other;
  std::optional<folder_lock> held;
  held.emplace(folder.path(), [] { ADD_FAILURE() << "waited for a free folder"; });

  // From other threads, since a lock goes with its thread on Windows:
  // another folder, then the same one by another name.
  std::thread([&] {
    const folder_lock beside(other.path(), [] { ADD_FAILURE() << "waited for another folder"; });
  }).join();

  std::mutex m;
  std::condition_variable changed;
  bool waiting = false;
  std::atomic<bool> locked = false;
  std::thread second([&] {
    const folder_lock lock(folder.path() / ".", [&] {
      const std::lock_guard<std::mutex> guard(m);
      waiting = true;
      changed.notify_all();
    });
    locked = true;
  });
  {
    std::unique_lock<std::mutex> guard(m);
    changed.wait(guard, [&] { return waiting; });
  }
  EXPECT_FALSE(locked);
  held.reset();
  second.join();
  EXPECT_TRUE(locked);
}

TEST(FolderLock, OfAFolderThatIsNotThereIsRefused) {
  const scratch_folder folder;
  try {
    const folder_lock lock(folder.path() / "gone", [] {});
    ADD_FAILURE() << "locked a folder that is not there";
  } catch (const failure& refused) {
    const std::u8string gone = (folder.path() / "gone").u8string();
    EXPECT_TRUE(std::string(refused.what())
                    .starts_with("cannot lock the folder \"" +
                                 std::string(gone.begin(), gone.end()) +
                                 "\" against another run taking its IDs: "))
        << refused.what();
  }
}

}  // namespace
}  // namespace teamgen::platform
