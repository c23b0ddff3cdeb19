// The single-instance lock: one holder at a time, released on demand, and a runtime folder
// that cannot hold the file falls back to the temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/instance_lock.h"
#include "support/temp_folder.h"

namespace core {
namespace {

TEST(InstanceLock, OneHolderAtATime) {
  test_files::TempFolder runtime;
  ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  EXPECT_EQ(platform::InstanceLockPath("KYVE_LOCK_TEST"), runtime.Sub("KYVE_LOCK_TEST.lock"));
  const int first = platform::AcquireInstanceLock("KYVE_LOCK_TEST");
  ASSERT_GE(first, 0);
  EXPECT_EQ(platform::AcquireInstanceLock("KYVE_LOCK_TEST"), -1);
  const int other = platform::AcquireInstanceLock("KYVE_LOCK_OTHER");
  EXPECT_GE(other, 0);
  platform::ReleaseInstanceLock(first);
  platform::ReleaseInstanceLock(other);
  platform::ReleaseInstanceLock(-1);  // ignored
  const int again = platform::AcquireInstanceLock("KYVE_LOCK_TEST");
  EXPECT_GE(again, 0);
  platform::ReleaseInstanceLock(again);
}

TEST(InstanceLock, AMissingRuntimeFolderFallsBackToTheTemporaryFolder) {
  test_files::TempFolder runtime;
  ::setenv("XDG_RUNTIME_DIR", runtime.Sub("gone").c_str(), 1);
  const int first = platform::AcquireInstanceLock("KYVE_LOCK_FALLBACK");
  ASSERT_GE(first, 0);
  EXPECT_EQ(platform::AcquireInstanceLock("KYVE_LOCK_FALLBACK"), -1);
  platform::ReleaseInstanceLock(first);
  ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace core
