// The frame loop: the lag rule, the gates of a frame in their order, the script wait timer,
// skip and auto-mode waits, and the loop's clock handling across the 31-bit wrap.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <string>

#include "program/frame_loop.h"
#include "program/startup.h"
#include "core/game_config.h"
#include "platform/kit.h"
#include "resources/archives.h"
#include "script/command_handlers.h"
#include "script/compiled_format.h"
#include "script/compiler.h"
#include "script/makescr.h"
#include "script/script_slots.h"
#include "script/script_state.h"
#include "script/variables.h"

namespace program {
using namespace core;
namespace {

namespace kt = platform::kit_testing;

TEST(LagFrames, WholePeriodsUpToTheLimit) {
  struct Case { int elapsed; int lag; };
  const Case cases[] = {{0, 0},   {15, 0},  {16, 1},  {31, 1},   {47, 2},
                        {128, 8}, {143, 8}, {144, 0}, {5000, 0}};
  for (const Case& c : cases) EXPECT_EQ(ComputeLagFrames(c.elapsed), c.lag) << c.elapsed;
}

// A fresh play state for each test: script mode, nothing open, nothing waiting.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetUnitStates();  // no script, scene or screen left from an earlier test
    g.GameMode = core::kModeScript;
    kt::UseManualClock(1000);
  }
  void TearDown() override { kt::SetClockSource({}); }
};

TEST_F(FrameTest, WaitTimerCountsDownBySixteenPerFrameAndLagFrame) {
  g.WaitTimer = 100;
  const int expected[] = {84, 68, 52, 36, 20, 4, 0};
  for (int want : expected) {
    RunFrame();
    EXPECT_EQ(g.WaitTimer, want);
  }
  // The lag the loop measured before each frame (the composer consumes it in that frame).
  g.WaitTimer = 100;
  for (int want : {52, 4, 0}) {
    g.LagFrames = 2;
    RunFrame();
    EXPECT_EQ(g.WaitTimer, want);
  }
}

// Each gate stops the frame before the screen dispatch: the skip request that the script mode
// would act on stays untouched and PrevSystemScreen is not updated.
TEST_F(FrameTest, GatesStopTheFrameBeforeTheDispatch) {
  struct Case { const char* name; int wait_timer; int effect; int confirm; int screen; };
  const Case cases[] = {
      {"script wait", 50, 0, 0, 0}, {"effect wait", 0, 1, 0, 0}, {"panel open", 0, 0, 2, 0},
  };
  for (const Case& c : cases) {
    g.WaitTimer = c.wait_timer;
    g.EffectWait = c.effect;
    g.ConfirmActive = c.confirm;
    g.SystemScreen = core::kScreenSettings;
    g.PrevSystemScreen = core::kScreenNone;
    g.SkipHeld = 1;
    g.InputWait = core::kWaitClick;
    RunFrame();
    EXPECT_EQ(g.InputWait, core::kWaitClick) << c.name;
    EXPECT_EQ(g.PrevSystemScreen, core::kScreenNone) << c.name;
  }
}

TEST_F(FrameTest, SystemScreensOtherThanNoneAndPanicSkipTheScript) {
  for (int screen = 0; screen <= 7; ++screen) {
    g.GameMode = core::kModeScript;
    g.SystemScreen = screen;
    g.SkipHeld = 1;
    g.InputWait = core::kWaitClick;
    RunFrame();
    const bool script_ran = screen == 0 || screen == 7;
    EXPECT_EQ(g.InputWait, script_ran ? 0 : 2) << "screen " << screen;
    EXPECT_EQ(g.PrevSystemScreen, screen);
  }
}

TEST_F(FrameTest, SkipEndsClickWaitsOnlyInScriptMode) {
  g.SkipHeld = 1;
  g.InputWait = core::kWaitLineClick;
  RunFrame();
  EXPECT_EQ(g.InputWait, core::kWaitNone);
  g.GameMode = core::kModeChoices;  // choices act on input only
  g.InputWait = core::kWaitLineClick;
  RunFrame();
  EXPECT_EQ(g.InputWait, core::kWaitLineClick);
}

TEST_F(FrameTest, AutoModeEndsAClickWaitWhenItsCountRunsOut) {
  g.AutoMode = 1;
  g.AutoCount = 2;
  g.InputWait = core::kWaitLineClick;
  RunFrame();
  EXPECT_EQ(g.AutoCount, 1);
  EXPECT_EQ(g.InputWait, core::kWaitLineClick);
  RunFrame();
  EXPECT_EQ(g.AutoCount, 0);
  EXPECT_EQ(g.InputWait, core::kWaitNone);
  // Without auto mode the wait stays for a click.
  g.AutoMode = 0;
  g.AutoCount = 1;
  g.InputWait = core::kWaitClick;
  RunFrame();
  EXPECT_EQ(g.InputWait, core::kWaitClick);
  EXPECT_EQ(g.AutoCount, 1);
}

TEST_F(FrameTest, SoundWaitsEndWhenNothingPlays) {
  for (int wait = 3; wait <= 5; ++wait) {
    g.InputWait = wait;
    RunFrame();
    EXPECT_EQ(g.InputWait, core::kWaitNone) << wait;
  }
}

// Slot 0 holds `count` blank-line records, which never yield; the clock moves 1 ms per reading.
class InterpreterBudgetTest : public FrameTest {
 protected:
  static constexpr int kRecordSize = script::kRecordHeaderSize + 1;
  void LoadBlankLines(int count) { LoadRecords(count, script::kOpBlankLine); }
  void LoadRecords(int count, uint8_t opcode) {
    script::ResetScriptState();
    resources::CompiledScriptImage image;
    for (int i = 0; i < count; ++i) {
      image.code.insert(image.code.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8),
                                           1, opcode});
    }
    image.code.push_back(script::kCodeEndByte);
    script::InstallScript(0, "BUDGET", std::move(image));
  }
  void SteppingClock(uint32_t start) {
    auto now = std::make_shared<uint32_t>(start);
    kt::SetClockSource([now]() { return (*now)++; });
  }
  int RecordsRun() const { return script::Script.Slots[0].pc / kRecordSize; }
};

TEST_F(InterpreterBudgetTest, SlotZeroRunsUntilTenMillisecondsOfTheFrameAreUsed) {
  for (uint32_t start : {5000u, 0x7FFFFFF8u}) {  // the second start wraps inside the frame
    LoadBlankLines(1000);
    g.GameMode = core::kModeScript;
    SteppingClock(start);
    g.FrameStartTime = platform::GetMillisecondCount();
    RunFrame();
    EXPECT_GE(RecordsRun(), 5) << start;
    EXPECT_LE(RecordsRun(), 20) << start;
  }
}

// Comment records yield and ask to run again: a long run of them is bounded by the budget too.
TEST_F(InterpreterBudgetTest, StepsThatAskToRunAgainStopAtTheBudget) {
  LoadRecords(1000, script::kOpComment);
  g.GameMode = core::kModeScript;
  SteppingClock(7000);
  g.FrameStartTime = platform::GetMillisecondCount();
  RunFrame();
  EXPECT_GE(RecordsRun(), 5);
  EXPECT_LE(RecordsRun(), 20);
  EXPECT_EQ(g.RunAgain, 1);  // left for the next frame
}

TEST_F(InterpreterBudgetTest, SkipEndsThePageAndTheScriptRunsInTheSameFrame) {
  LoadBlankLines(1000);
  SteppingClock(100);
  g.FrameStartTime = platform::GetMillisecondCount();
  g.SkipHeld = 1;
  g.InputWait = core::kWaitLineClick;
  RunFrame();
  EXPECT_EQ(g.InputWait, core::kWaitNone);
  EXPECT_GT(RecordsRun(), 0);
  // A consumed gate (a script wait) runs no record.
  const int before = RecordsRun();
  g.WaitTimer = 32;
  RunFrame();
  EXPECT_EQ(RecordsRun(), before);
}

// A command that asks for one more step, then a wait: the wait holds the script (the record
// after it does not run in the same frame).
TEST_F(FrameTest, AWaitAfterAOneMoreStepCommandHoldsTheScript) {
  const script::CommandTable wired = script::Commands;
  script::Commands = {};  // the frame loop alone is under test
  const char* commands[] = {"@CHAR 0,A,0,0",   "@DEL_CHAR 0",        "@POS_SPR 0,10,10,0",
                            "@TRANS_SPR 0,128", "@ZOOM_SPR 0,50,0",   "@OBJ_SET 0,OB,1,1,0",
                            "@OBJ_DEL 0",       "@FACE FC,0",         "@BGZOOM 1500,0,512,384"};
  struct Wait { const char* source; int32_t timer; int32_t input; };
  const Wait waits[] = {{"@SLEEP 500", 500, 0}, {"@CLICK", 0, 2}};
  for (const char* command : commands) {
    for (const Wait& w : waits) {
      ResetUnitStates();
      g.GameMode = core::kModeScript;
      g.FrameStartTime = platform::GetMillisecondCount();
      const std::string source = std::string(command) + "\n" + w.source + "\n!V1 = 1\n";
      script::ResetCompiler();
      script::StartCompilerRun("");
      ASSERT_EQ(script::CompileScriptText("WAIT", source), script::kCompileOk) << source;
      ASSERT_EQ(script::LoadSlotFromBytes(0, "WAIT", script::BuildCmpFile(1)), 0);
      RunFrame();
      EXPECT_EQ(script::GetVariable(1), 0) << source;
      EXPECT_EQ(g.WaitTimer, w.timer) << source;
      EXPECT_EQ(g.InputWait, w.input) << source;
    }
  }
  script::ResetCompiler();
  script::Commands = wired;
}

// The loop against the headless kit: the lag of each frame from a scripted clock.
class FrameLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    g = CoreState{};
    platform::SetDisplayMode(320, 240, 32, 60);
    ASSERT_EQ(platform::LibraryInitialize(), 0);
  }
  void TearDown() override {
    kt::SetClockSource({});
    platform::LibraryShutdown();
  }
  // The clock answers the given readings in turn, then keeps the last one.
  void ScriptClock(std::deque<uint32_t> readings) {
    auto queue = std::make_shared<std::deque<uint32_t>>(std::move(readings));
    kt::SetClockSource([queue]() {
      uint32_t v = queue->front();
      if (queue->size() > 1) queue->pop_front();
      return v;
    });
  }
};

TEST_F(FrameLoopTest, LagIsMeasuredFromTheFrameStartAcrossTheClockWrap) {
  struct Case { uint32_t start; uint32_t end; int lag; };
  const Case cases[] = {
      {1000, 1015, 0}, {1000, 1047, 2}, {0x7FFFFFF0u, 0x1Fu, 2}, {0x7FFFFFFFu, 0x8Fu, 0},
  };
  for (const Case& c : cases) {
    ScriptClock({c.start, c.end});
    const int frames = g.FrameCounter;
    ASSERT_TRUE(RunFrameLoopOnce());
    EXPECT_EQ(g.LagFrames, c.lag) << c.start << " -> " << c.end;
    EXPECT_EQ(g.FrameCounter, frames + 1);
  }
}

TEST_F(FrameLoopTest, ClosingTheWindowEndsTheLoopWithoutPresentingThatFrame) {
  ScriptClock({500});
  ASSERT_TRUE(RunFrameLoopOnce());
  const int64_t presented = kt::PresentedFrameCount();
  kt::InjectQuit();
  RunFrameLoop();
  EXPECT_EQ(g.FrameCounter, 1);
  EXPECT_EQ(kt::PresentedFrameCount(), presented);
}

TEST_F(FrameLoopTest, QuitRequestedRunsNoFrame) {
  g.QuitRequested = 1;
  RunFrameLoop();
  EXPECT_EQ(g.FrameCounter, 0);
}

TEST_F(FrameLoopTest, PumpFrameReturnsItsLagAndCountsNoFrame) {
  ScriptClock({2000, 2040});
  EXPECT_EQ(PumpFrame(), 2);
  EXPECT_EQ(g.LagFrames, 2);
  EXPECT_EQ(g.FrameCounter, 0);
}

}  // namespace
}  // namespace program
