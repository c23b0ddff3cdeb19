// The step loop of blocking animations: it runs its own frames, so a quit signal must end it
// there, as the frame loop ends on one.
#include "scene/frame_pump.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/quit_signals.h"

namespace scene {
namespace {

int frames_run = 0;

// A frame of the animation; a hang-up arrives during the third.
int32_t FrameWithHangUp() {
  if (++frames_run == 3) ::raise(SIGHUP);
  return 0;
}

TEST(AnimationSteps, AQuitSignalEndsABlockingAnimationAfterItsFrame) {
  // The flag stays raised for the rest of a process: the animation runs in a child of its own.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    platform::InstallQuitSignals();
    FramePump = FrameWithHangUp;
    int64_t shown = 0;
    RunAnimationSteps(1000, [&](int64_t) { ++shown; });
    ::_exit(shown == 3 && frames_run == 3 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace scene
