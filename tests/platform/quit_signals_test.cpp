// The quit signals: each one raises the flag the frame loop polls instead of ending the
// program at once (which would lose the global save). Each signal is raised in a child process
// of its own, since the flag stays raised.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "platform/quit_signals.h"

namespace platform {
namespace {

TEST(QuitSignals, EachQuitSignalRaisesTheFlag) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      InstallQuitSignals();
      const bool before = QuitSignalled();
      ::raise(signal);
      ::_exit(!before && QuitSignalled() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "signal " << signal << " ended the program";
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << "signal " << signal;
  }
}

}  // namespace
}  // namespace platform
