// The single-instance lock: one holder at a time, kept in the user's settings folder; a lock
// file that cannot be made, a planted link or another user's file is no second instance.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/instance_lock.h"
#include "support/temp_folder.h"

namespace core {
namespace {

namespace fs = std::filesystem;

class InstanceLock : public ::testing::Test {
 protected:
  void SetUp() override { config_home.Set(home.path()); }
  test_files::TempFolder home;
  test_files::EnvironmentVariable config_home{"XDG_CONFIG_HOME"};
};

TEST_F(InstanceLock, OneHolderAtATime) {
  EXPECT_EQ(platform::InstanceLockPath("KYVE_LOCK_TEST"), home.Sub("kyve/KYVE_LOCK_TEST.lock"));
  const int first = platform::AcquireInstanceLock("KYVE_LOCK_TEST");
  ASSERT_GE(first, 0);
  EXPECT_EQ(fs::status(home.Sub("kyve")).permissions() & fs::perms::all, fs::perms::owner_all);
  // Another process finds it held.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0)
    ::_exit(platform::AcquireInstanceLock("KYVE_LOCK_TEST") == platform::kInstanceLockHeld ? 0 : 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(platform::AcquireInstanceLock("KYVE_LOCK_TEST"), platform::kInstanceLockHeld);
  const int other = platform::AcquireInstanceLock("KYVE_LOCK_OTHER");
  EXPECT_GE(other, 0);
  platform::ReleaseInstanceLock(first);
  platform::ReleaseInstanceLock(other);
  platform::ReleaseInstanceLock(platform::kInstanceLockUnavailable);  // ignored
  const int again = platform::AcquireInstanceLock("KYVE_LOCK_TEST");
  EXPECT_GE(again, 0);
  platform::ReleaseInstanceLock(again);
}

// The holder records itself, for a second start to say who runs the game; what a second start
// reads back is one line that cannot steer a terminal.
TEST_F(InstanceLock, TheHolderIsNamedInTheLock) {
  EXPECT_EQ(platform::InstanceLockHolder("KYVE_LOCK_TEST"), "");  // nothing there
  const int lock = platform::AcquireInstanceLock("KYVE_LOCK_TEST", "/games/one");
  ASSERT_GE(lock, 0);
  EXPECT_EQ(platform::InstanceLockHolder("KYVE_LOCK_TEST"),
            "process " + std::to_string(::getpid()) + " in /games/one");
  platform::ReleaseInstanceLock(lock);
  // A longer record of an earlier holder leaves nothing behind the new one.
  const int again = platform::AcquireInstanceLock("KYVE_LOCK_TEST");
  ASSERT_GE(again, 0);
  EXPECT_EQ(platform::InstanceLockHolder("KYVE_LOCK_TEST"), "process " + std::to_string(::getpid()));
  platform::ReleaseInstanceLock(again);
  ASSERT_TRUE(std::ofstream(home.Sub("kyve/PLANTED.lock")) << "a\x1b]0;b\x07" "c\x7f\nsecond line");
  EXPECT_EQ(platform::InstanceLockHolder("PLANTED"), "a?]0;b?c?");
}

// None of these is a running instance: the program is told the lock is unavailable and runs.
TEST_F(InstanceLock, UnusableLockFilesAreNotASecondInstance) {
  fs::create_directories(home.Sub("kyve"));
  ASSERT_TRUE(std::ofstream(home.Sub("victim")) << "x");
  fs::create_symlink(home.Sub("victim"), home.Sub("kyve/LINKED.lock"));
  EXPECT_EQ(platform::AcquireInstanceLock("LINKED"), platform::kInstanceLockUnavailable);
  fs::create_directory(home.Sub("kyve/FOLDER.lock"));
  EXPECT_EQ(platform::AcquireInstanceLock("FOLDER"), platform::kInstanceLockUnavailable);
  if (::geteuid() == 0) {  // only the superuser can hand a file to another user
    ASSERT_TRUE(std::ofstream(home.Sub("kyve/FOREIGN.lock")));
    ASSERT_EQ(::chown(home.Sub("kyve/FOREIGN.lock").c_str(), 65534, 65534), 0);
    EXPECT_EQ(platform::AcquireInstanceLock("FOREIGN"), platform::kInstanceLockUnavailable);
  }
  // A settings folder that cannot be made.
  config_home.Set(home.Sub("victim"));
  EXPECT_EQ(platform::AcquireInstanceLock("ANY"), platform::kInstanceLockUnavailable);
}

}  // namespace
}  // namespace core
