// Script slots and loading from a script archive: "NAME:LABEL", calls and returns with the
// call stack, jumps that fail, the eleventh call, labels and seeking by line.
#include "runtime_fixture.h"

#include <unistd.h>

#include <filesystem>

#include "resources/archives.h"
#include "script/compiler.h"
#include "script/engine_variables.h"
#include "script/makescr.h"
#include "writers/engine_archive_writer.h"

namespace script_test {
namespace {

using namespace script;

// A game folder holding a script archive (and an empty picture archive), opened for the test.
class SlotsTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "kyve-run-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    resources::CloseArchives();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void OpenScripts(const std::vector<writers::ScriptArchiveEntry>& scripts) {
    ASSERT_TRUE(writers::WriteScriptArchive(dir_ + "/kv_scr.kyv", scripts));
    ASSERT_TRUE(writers::WriteEngineArchive(dir_ + "/kv_gra.kyv", writers::kKindPicture, {}));
    resources::OpenArchivesIn(dir_, "");
  }
  std::string dir_;
};

// MAIN: V1 = 1, CALL SUB, V2 = 1, END.  SUB: a block around V3 = 1, then RETURN.
ScriptBuilder Main(const std::string& call_target = "SUB") {
  ScriptBuilder b;
  Assign(b, 1, 1, 0);
  b.Begin(kOpCall, 1).Str(call_target).End();
  Assign(b, 2, 1, 2);
  b.Op(kOpReturn, {}, 3);
  return b;
}
ScriptBuilder Sub(int32_t* start_label = nullptr) {
  ScriptBuilder b;
  b.Op(kOpBlankLine, {}, 0);
  int32_t label = b.Label("START", 1);
  if (start_label) *start_label = label;
  b.Begin(kOpBlockOpen, 2).Byte(0).U16(0).End();
  Assign(b, 3, 1, 3);
  b.Op(kOpReturn, {}, 4);
  return b;
}

TEST_F(SlotsTest, LoadScriptFindsLabelsWhateverTheirCase) {
  int32_t start_label = 0;
  ScriptBuilder sub = Sub(&start_label);
  OpenScripts({{"MAIN", Main().File(4), std::nullopt}, {"SUB", sub.File(5), std::nullopt}});
  struct Case { const char* text; int32_t pc; };
  for (const Case& c : {Case{"SUB:START", start_label}, Case{"sub:start", start_label}, Case{"SUB:", 0},
                        Case{"SUB:NOWHERE", 0}, Case{"SUB", 0}}) {
    SetS(script::kSPictureTint, 3);
    SetS(script::kSForcedAuto, 1);
    core::g.InputWait = core::kWaitClick;
    ASSERT_EQ(LoadScript(c.text, 0), 0) << c.text;
    EXPECT_EQ(Pc(), c.pc) << c.text;
    EXPECT_EQ(Script.Slots[0].name, "SUB");
    EXPECT_EQ(core::g.InputWait, core::kWaitNone);
    EXPECT_EQ(S(15), 0);
    EXPECT_EQ(S(20), 0);
  }
  // The second script's read-flag base is the first one's line count.
  EXPECT_EQ(resources::Res.ReadFlagBase, 4);
}

TEST_F(SlotsTest, CallAndReturnRestoreTheCaller) {
  OpenScripts({{"MAIN", Main().File(4), std::nullopt}, {"SUB", Sub().File(5), std::nullopt}});
  ASSERT_EQ(LoadScriptIntoSlot("main", 0), 0);
  Script.BlockDepth = 2;
  EXPECT_EQ(Step(), 0);  // V1 = 1
  EXPECT_EQ(Step(), 0);  // CALL
  EXPECT_EQ(Script.Slots[0].name, "SUB");
  EXPECT_EQ(Script.CallDepth, 1);
  EXPECT_EQ(S(800), 1);
  EXPECT_EQ(Script.CallerNames[0], "MAIN");
  RunToYield();          // the block inside SUB, then RETURN
  EXPECT_EQ(V(3), 1);
  EXPECT_EQ(Script.Slots[0].name, "MAIN");
  EXPECT_EQ(Script.CallDepth, 0);
  EXPECT_EQ(Script.BlockDepth, 2);
  RunToYield();          // V2 = 1, then END at depth 0
  EXPECT_EQ(V(2), 1);
  EXPECT_EQ(core::g.GameMode, core::kModeStopped);
}

TEST_F(SlotsTest, MissingTargetsLeaveEverythingAsItWas) {
  ScriptBuilder jump;
  jump.Begin(kOpJmp).Byte(kJumpModeChain).Str("NOWHERE").End();
  Assign(jump, 1, 1);
  jump.Begin(kOpGo).Str("NOLABEL").End();
  Assign(jump, 2, 1);
  jump.Op(kOpBlankLine);
  OpenScripts({{"MAIN", Main("NOWHERE").File(4), std::nullopt}, {"JUMP", jump.File(3), std::nullopt}});

  ASSERT_EQ(LoadScriptIntoSlot("MAIN", 0), 0);
  Step();
  Step();  // CALL NOWHERE: no push, on after the record; S800 shows the attempted depth
  EXPECT_EQ(Script.Slots[0].name, "MAIN");
  EXPECT_EQ(Script.CallDepth, 0);
  EXPECT_EQ(S(800), 1);
  Step();
  EXPECT_EQ(V(2), 1);

  ASSERT_EQ(LoadScriptIntoSlot("JUMP", 0), 0);
  Script.BlockDepth = 3;
  Script.CallDepth = 2;
  Script.CallerNames[1] = "MAIN";
  RunToYield(4);
  EXPECT_EQ(Script.BlockDepth, 3);  // a failed jump keeps the open blocks and callers
  EXPECT_EQ(Script.CallDepth, 2);
  EXPECT_EQ(V(1), 1);
  EXPECT_EQ(V(2), 1);
  EXPECT_EQ(Script.Slots[0].name, "JUMP");

  EXPECT_EQ(LoadScriptIntoSlot("NOWHERE", 0), 1);
  EXPECT_EQ(Script.Slots[0].name, "JUMP");
  EXPECT_EQ(GotoLabel("NOLABEL"), 1);
}

// What stops the story, and a script or label that is not there (or cannot be read), is said
// on stderr in one line naming the script and its source line (counted from 1); play goes on
// as before, and a missing name is said once however often it is named.
TEST_F(SlotsTest, ScriptErrorsAreSaidOnStderrOnce) {
  ScriptBuilder jump;  // a damaged script, two jumps to one missing script, a missing label,
                       // then a stray close
  jump.Begin(kOpJmp, 3).Byte(kJumpModeJmp).Str("DAMAGED").End();
  jump.Begin(kOpJmp, 4).Byte(kJumpModeJmp).Str("NOSCRIPT").End();
  jump.Begin(kOpJmp, 5).Byte(kJumpModeJmp).Str("NOSCRIPT").End();
  jump.Begin(kOpGo, 6).Str("NOLABEL").End();
  Assign(jump, 1, 1, 7);
  jump.Begin(kOpBlockClose, 8).Byte(0).U16(0).End();
  ScriptBuilder back;  // RETURN with no call
  back.Op(kOpReturn, {}, 2);
  ScriptBuilder off;   // no RETURN at the end
  Assign(off, 2, 1, 0);
  std::vector<uint8_t> damaged = off.File(1);
  damaged.pop_back();  // its last text loses its NUL
  OpenScripts({{"JUMP", jump.File(9), std::nullopt}, {"BACK", back.File(3), std::nullopt},
               {"OFF", off.File(1), std::nullopt}, {"DAMAGED", damaged, std::nullopt}});
  struct Case { const char* script; std::vector<std::string> said; };
  const Case cases[] = {
      {"JUMP", {"kyve: script JUMP, line 4: script \"DAMAGED\" cannot be read from the game's "
                "archives; skipped\n",
                "kyve: script JUMP, line 5: no script named \"NOSCRIPT\" in the game; skipped\n",
                "kyve: script JUMP, line 7: no label named \"NOLABEL\" in the script JUMP (@GO "
                "reaches only its own script's labels); skipped\n",
                "kyve: script JUMP, line 9: a block closes where none is open; the script stops here\n"}},
      {"BACK", {"kyve: script BACK, line 3: RETURN or END with no CALL to return to; the script stops here\n"}},
      {"OFF", {"kyve: script OFF, line 1: the script runs off the end of its code; the script stops here\n"}},
  };
  for (const Case& c : cases) {
    ResetScriptState();
    core::g.GameMode = core::kModeScript;
    ASSERT_EQ(LoadScriptIntoSlot(c.script, 0), 0);
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 10 && core::g.GameMode == core::kModeScript; ++i) Step();
    const std::string said = ::testing::internal::GetCapturedStderr();
    std::string want;
    for (const std::string& line : c.said) want += line;
    EXPECT_EQ(said, want) << c.script;
    EXPECT_EQ(core::g.GameMode, core::kModeStopped) << c.script;
    EXPECT_EQ(V(1) + V(2), c.script == std::string("BACK") ? 0 : 1) << c.script;  // play went on
  }
}

TEST_F(SlotsTest, JumpForgetsCallersAndTheEleventhCallIsRefused) {
  ScriptBuilder recur;
  recur.Begin(kOpCall).Str("RECUR").End();
  Assign(recur, 1, 1);
  recur.Op(kOpReturn);
  ScriptBuilder chain;
  chain.Begin(kOpJmp).Byte(kJumpModeJmp).Str("RECUR").End();
  OpenScripts({{"RECUR", recur.File(3), std::nullopt}, {"CHAIN", chain.File(1), std::nullopt}});

  ASSERT_EQ(LoadScriptIntoSlot("RECUR", 0), 0);
  for (int i = 0; i < 10; ++i) Step();
  EXPECT_EQ(Script.CallDepth, 10);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Step(), 0);  // the eleventh call: refused and said, on after the record
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "kyve: script RECUR, line 1: a CALL nested more than 10 deep; skipped, the script "
            "goes on\n");
  EXPECT_EQ(Script.CallDepth, 10);
  EXPECT_EQ(V(1), 0);
  Step();
  EXPECT_EQ(V(1), 1);

  // JMP inside a call empties the call stack and the open blocks.
  Script.BlockDepth = 4;
  ASSERT_EQ(LoadScriptIntoSlot("CHAIN", 0), 0);
  Step();
  EXPECT_EQ(Script.CallDepth, 0);
  EXPECT_EQ(Script.BlockDepth, 0);
  EXPECT_EQ(Script.Slots[0].name, "RECUR");
}

TEST_F(SlotsTest, GoLeavesTheBlocksOfTheCurrentScript) {
  ScriptBuilder b;
  b.Begin(kOpGo).Str("there").End();
  Assign(b, 1, 1);
  int32_t there = b.Label("THERE");
  Assign(b, 2, 1);
  Install(b);
  Script.CallDepth = 1;
  Script.SavedBlockDepths[1] = 2;
  Script.BlockDepth = 5;
  Step();
  EXPECT_EQ(Pc(), there);
  EXPECT_EQ(Script.BlockDepth, 2);
  EXPECT_EQ(GotoLabel("THERE"), 0);
  EXPECT_EQ(Pc(), there);
}

TEST_F(SlotsTest, SeekToLineStopsAtTheFirstRecordAtOrAfterTheLine) {
  ScriptBuilder b;
  b.Op(kOpBlankLine, {}, 0);
  int32_t r2 = b.Op(kOpBlankLine, {}, 2);
  int32_t r5 = b.Op(kOpBlankLine, {}, 5);
  Install(b);
  struct Case { int32_t line; int32_t pc; };
  const int32_t end_byte = Script.Slots[0].CodeLength - 1;
  for (const Case& c : {Case{0, 0}, Case{1, r2}, Case{2, r2}, Case{3, r5}, Case{9, end_byte}}) {
    SeekToLine(c.line);
    EXPECT_EQ(Pc(), c.pc) << c.line;
  }
}

// Source lines run to 65535: a place made past line 32767 holds its line by the same unsigned
// lines. A place holds its line where a record of it starts, or where a message line of it
// ends; nowhere inside a record.
TEST_F(SlotsTest, APlaceHoldsItsLineAtItsRecordOrAfterItsMessage) {
  ScriptBuilder b;
  int32_t r3 = b.Op(kOpBlankLine, {}, 3);
  int32_t r40000 = b.Begin(kOpMessage, 40000).Str("TEXT").End();
  int32_t r40002 = b.Op(kOpBlankLine, {}, 40002);
  Install(b);
  const auto code = std::span<const uint8_t>(Script.Slots[0].code);
  struct Case { int32_t pc, line; bool holds; };
  for (const Case& c : {Case{r40000, 40000, true}, Case{r3, 3, true}, Case{r40002, 40002, true},
                        Case{r40002, 40000, true}, Case{r3, 40000, false},
                        Case{r40002, 3, false}, Case{r40000 + 1, 40000, false}}) {
    EXPECT_EQ(PlaceHoldsLine(code, c.pc, c.line), c.holds) << c.pc << " " << c.line;
  }
  SeekToLine(32768);
  EXPECT_EQ(Pc(), r40000);
}

TEST_F(SlotsTest, MalformedFilesAreRefusedAndLeaveTheSlot) {
  ScriptBuilder b;
  Assign(b, 1, 1);
  Install(b, "KEEP");
  std::vector<uint8_t> good = b.File();
  std::vector<std::vector<uint8_t>> bad = {
      {}, std::vector<uint8_t>(good.begin(), good.begin() + 12),
      std::vector<uint8_t>(good.begin(), good.end() - 1),  // a pool text without its NUL
      writers::BuildCompiledFile(std::vector<uint8_t>(60001, 0), {}, {}, {}),
  };
  for (const auto& file : bad) EXPECT_EQ(LoadSlotFromBytes(0, "BAD", file), 1);
  EXPECT_EQ(Script.Slots[0].name, "KEEP");
  Step();
  EXPECT_EQ(V(1), 1);
}

}  // namespace
}  // namespace script_test
