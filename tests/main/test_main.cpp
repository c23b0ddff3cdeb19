// The main of every unit test program: tests run headless, on SDL's dummy video and audio
// drivers unless the environment names others. Every test starts where a run of the program
// starts, whatever the tests before it left: each unit's state at its start values and the
// kit's test settings (clock, desktop, display modes, refusals, vertical blank) at their
// defaults, so that the tests hold in any order.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/kit.h"
#include "program/startup.h"

namespace {

class FreshStart : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    namespace kt = platform::kit_testing;
    program::ResetUnitStates();
    kt::SetClockSource({});
    kt::SetHeadlessDesktop(1920, 1080, 1040);
    kt::SetHeadlessDisplayModes({});
    kt::RefuseDisplayDepths(0);
    kt::RefuseWindowModeChanges(0);
    kt::SimulateVsync(0);
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStart);
  return RUN_ALL_TESTS();
}
