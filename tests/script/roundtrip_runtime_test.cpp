// Compile, load, run: a script source through the compiler and the interpreter, checked by
// the variables it leaves.
#include "runtime_fixture.h"

#include "script/compiler.h"
#include "script/makescr.h"

namespace script_test {
namespace {

using namespace script;

class RoundTripTest : public RuntimeTest {
 protected:
  void TearDown() override { ResetCompiler(); }

  void CompileAndLoad(std::string_view source) {
    ResetCompiler();  // keeps the game description's modes: these scripts are of mode 0
    Compiler.MessageWaitMode = core::kMessageWaitEveryLine;
    Compiler.SpeakerBracketMode = core::kBracketsPlain;
    StartCompilerRun("");
    ASSERT_EQ(CompileScriptText("RT", source), kCompileOk);
    ASSERT_TRUE(Compiler.errors.empty()) << Compiler.errors.front().text;
    ASSERT_EQ(LoadSlotFromBytes(0, "RT", BuildCmpFile(1)), 0);
  }
  // Runs until the script stops (its END at depth 0) or waits.
  void RunToStop() {
    for (int i = 0;
         i < 1000 && core::g.GameMode == core::kModeScript && core::g.InputWait == core::kWaitNone;
         ++i)
      Step();
  }
};

TEST_F(RoundTripTest, LoopsConditionsJumpsAndSwitch) {
  CompileAndLoad(
      "!V1 = 0\n"
      "@LOOP V1 < 5\n"
      "{\n"
      "!V1 = V1 + 1\n"
      "}\n"
      "@IF V1 = 5 !V2 = 7\n"
      "@GO SKIP\n"
      "!V3 = 99\n"
      ":SKIP\n"
      "@SWITCH\n"
      "{\n"
      "<(V2 = 1)one\n"
      "!V4 = 1\n"
      "<(V2 = 7)seven\n"
      "!V4 = 7\n"
      "<(V2 = 7)again\n"
      "!V4 = 70\n"
      "}\n"
      "!V5 = V4 * 2 + 1\n"
      "!B20 = 300\n");
  RunToStop();
  EXPECT_EQ(core::g.GameMode, core::kModeStopped);  // the appended END with an empty call stack
  EXPECT_EQ(V(1), 5);
  EXPECT_EQ(V(2), 7);
  EXPECT_EQ(V(3), 0);
  EXPECT_EQ(V(4), 7);
  EXPECT_EQ(V(5), 15);
  EXPECT_EQ(V(10020), 44);
  EXPECT_EQ(Script.BlockDepth, 0);
}

TEST_F(RoundTripTest, MessageLinesWaitForAClick) {
  CompileAndLoad("First line\n!V1 = 1\n=\n!V2 = 2\n");
  RunToStop();
  EXPECT_EQ(core::g.InputWait, core::kWaitLineClick);  // the page wait after the message line
  EXPECT_EQ(V(1), 0);
  core::g.InputWait = core::kWaitNone;
  RunToStop();
  EXPECT_EQ(V(1), 1);
  EXPECT_EQ(core::g.InputWait, core::kWaitClick);  // the '=' line
  core::g.InputWait = core::kWaitNone;
  RunToStop();
  EXPECT_EQ(V(2), 2);
  EXPECT_EQ(core::g.GameMode, core::kModeStopped);
}

}  // namespace
}  // namespace script_test
