#include "platform/folder_lock.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <sddl.h>
#endif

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

#ifdef _WIN32
// The lock's mutex lets everyone of the machine wait for it and let it go
// (SYNCHRONIZE and MUTEX_MODIFY_STATE, to Everyone), so that another user's
// run waits for this one rather than being denied it, and grants nothing
// more. One user cannot show two; but the DACL holds no entry for this user,
// so a second run of this user (FirstIdNext's waiting run) opens it by
// Everyone's entry alone, as another user's run would.
TEST(FolderLock, OnWindowsLetsEveryoneWaitForTheLockAndNoMore) {
  const scratch_folder folder;
  const folder_lock held(folder.path(), [] { ADD_FAILURE() << "waited for a free folder"; });
  const std::string name = ids_mutex_name(folder.path());
  // Its owner may read its security, as any owner may.
  const HANDLE read = OpenMutexA(READ_CONTROL, FALSE, name.c_str());
  ASSERT_NE(read, nullptr) << GetLastError();
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_EQ(GetSecurityInfo(read, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                            nullptr, nullptr, &descriptor),
            static_cast<DWORD>(ERROR_SUCCESS));
  CloseHandle(read);
  char* text = nullptr;
  ASSERT_TRUE(ConvertSecurityDescriptorToStringSecurityDescriptorA(
      descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr));
  EXPECT_EQ(std::string(text), "D:(A;;0x100001;;;WD)");
  LocalFree(text);
  LocalFree(descriptor);
  // What is granted is enough to find it owned, from another thread.
  const HANDLE mutex = OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, name.c_str());
  ASSERT_NE(mutex, nullptr) << GetLastError();
  std::thread other(
      [&] { EXPECT_EQ(WaitForSingleObject(mutex, 0), static_cast<DWORD>(WAIT_TIMEOUT)); });
  other.join();
  CloseHandle(mutex);
}
#endif

}  // namespace
}  // namespace teamgen::platform
