// The interpreter step: conditionals and their skip quirks, loops, switch and choice headers,
// message records with read flags, waits and gates, engine-variable commands, and refusal of
// malformed code (bad offsets, records past the code, nesting faults).
#include "runtime_fixture.h"
#include "script/engine_variables.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

#include "support/case_names.h"

namespace script_test {
namespace {

using namespace script;
using writers::Tokens;

std::vector<uint8_t> Cond(int var, uint8_t cmp, int32_t value) {
  return Tokens({Vt(var), Op(cmp), Ct(value), Op(kTokEnd)});
}
const std::vector<uint8_t> kTrue = Cond(0, kTokEqual, 0);
const std::vector<uint8_t> kFalse = Cond(0, kTokEqual, 1);

int32_t If(ScriptBuilder& b, const std::vector<uint8_t>& cond, uint8_t opcode = kOpIf) {
  return b.Begin(opcode).Bytes(cond).End();
}
int32_t OpenBlock(ScriptBuilder& b, uint8_t kind) { return b.Begin(kOpBlockOpen).Byte(kind).U16(0).End(); }
// Closes the block opened at `open`: the open record's end offset is the position after this.
void CloseBlock(ScriptBuilder& b, int32_t open, uint8_t kind, uint16_t target = 0) {
  b.Begin(kOpBlockClose).Byte(kind).U16(target).End();
  b.PatchU16(ScriptBuilder::OperandAt(open, 1), static_cast<uint16_t>(b.Here()));
}
void End(ScriptBuilder& b) { b.Op(kOpReturn); }

struct Item {
  std::string text;
  std::vector<uint8_t> cond;
  int32_t body_value;
};

// A choice header with its block: every item's body stores its value in V`target`.
// Returns the end of each item record in `item_ends`.
void BuildChoice(ScriptBuilder& b, uint8_t opcode, const std::vector<uint8_t>& pre,
                 const std::vector<Item>& items, int target, std::vector<int32_t>* item_ends = nullptr) {
  b.Begin(opcode).Bytes(pre).Byte(static_cast<uint8_t>(items.size()));
  std::vector<int32_t> fields;
  for (size_t i = 0; i <= items.size(); ++i) {
    fields.push_back(b.Here());
    b.U16(0);
  }
  b.End();
  int32_t open = OpenBlock(b, kBlockPlain);
  for (size_t i = 0; i < items.size(); ++i) {
    b.Begin(kOpChoiceItem);
    if (items[i].text.empty()) b.NoStr(); else b.Str(items[i].text);
    b.PatchU16(fields[i], static_cast<uint16_t>(b.Bytes(items[i].cond).End()));
    if (item_ends) item_ends->push_back(b.Here());
    Assign(b, target, items[i].body_value);
  }
  b.PatchU16(fields.back(), static_cast<uint16_t>(b.Here()));
  CloseBlock(b, open, kBlockPlain);
}

class InterpreterTest : public RuntimeTest {};

// Rows of a table, each a test with a fresh runtime.
template <typename Case>
class InterpreterCases : public RuntimeTest, public ::testing::WithParamInterface<Case> {};

// A false IF before a single record skips it and leaves IfSkip 0, so the ELSE skips too.
TEST_F(InterpreterTest, AFalseIfSkipsOneRecordAndItsElseToo) {
  ScriptBuilder b;
  If(b, kFalse);
  Assign(b, 1, 1);
  b.Op(kOpElse);
  Assign(b, 2, 1);
  Assign(b, 3, 1);
  End(b);
  Install(b);
  RunToYield();
  EXPECT_EQ(V(1), 0);
  EXPECT_EQ(V(2), 0);
  EXPECT_EQ(V(3), 1);
}

// A false IF before a block skips the block and the ELSE body runs.
TEST_F(InterpreterTest, AFalseIfSkipsItsBlockAndTheElseRuns) {
  ScriptBuilder b;
  If(b, kFalse);
  int32_t open = OpenBlock(b, kBlockIf);
  Assign(b, 1, 1);
  CloseBlock(b, open, kBlockIf);
  b.Op(kOpElse);
  Assign(b, 2, 1);
  End(b);
  Install(b);
  RunToYield();
  EXPECT_EQ(V(1), 0);
  EXPECT_EQ(V(2), 1);
  EXPECT_EQ(Script.BlockDepth, 0);
}

// A true IF runs its block; the ELSE skips its body.
TEST_F(InterpreterTest, ATrueIfRunsItsBlockAndTheElseSkipsItsBlock) {
  ScriptBuilder b;
  If(b, kTrue);
  int32_t open = OpenBlock(b, kBlockIf);
  Assign(b, 1, 1);
  CloseBlock(b, open, kBlockIf);
  b.Op(kOpElse);
  int32_t else_open = OpenBlock(b, kBlockIf);
  Assign(b, 2, 1);
  CloseBlock(b, else_open, kBlockIf);
  Assign(b, 3, 1);
  End(b);
  Install(b);
  RunToYield();
  EXPECT_EQ(V(1), 1);
  EXPECT_EQ(V(2), 0);
  EXPECT_EQ(V(3), 1);
  EXPECT_EQ(Script.IfSkip, 2);
}

TEST_F(InterpreterTest, BlankAndCommentRecordsAreIfBodies) {
  ScriptBuilder b;
  If(b, kFalse);
  b.Op(kOpBlankLine);
  Assign(b, 1, 1);
  If(b, kFalse);
  b.Begin(kOpComment).Str("; NOTE").End();
  Assign(b, 2, 1);
  b.Begin(kOpComment).Str("; NOTE").End();
  Assign(b, 3, 1);
  End(b);
  Install(b);
  EXPECT_EQ(RunToYield(), 7);  // up to the comment that runs
  EXPECT_EQ(core::g.RunAgain, 1);
  EXPECT_EQ(V(1), 1);
  EXPECT_EQ(V(2), 1);
  EXPECT_EQ(V(3), 0);
}

TEST_F(InterpreterTest, LoopRetestsAtEveryPass) {
  ScriptBuilder b;
  int32_t loop = If(b, Cond(1, kTokLess, 5), kOpLoop);
  int32_t open = OpenBlock(b, kBlockLoop);
  b.Op(kOpExpressionStatement, Tokens({Vt(1), Op(kTokEqual), Vt(1), Op(kTokAdd), Ct(1), Op(kTokEnd)}));
  CloseBlock(b, open, kBlockLoop, static_cast<uint16_t>(loop));
  // A loop whose condition is false at once never runs its block.
  If(b, kFalse, kOpLoop);
  int32_t open2 = OpenBlock(b, kBlockLoop);
  Assign(b, 2, 1);
  CloseBlock(b, open2, kBlockLoop, static_cast<uint16_t>(loop));
  End(b);
  Install(b);
  RunToYield();
  EXPECT_EQ(V(1), 5);
  EXPECT_EQ(V(2), 0);
  EXPECT_EQ(Script.BlockDepth, 0);
  EXPECT_EQ(core::g.GameMode, core::kModeStopped);  // the END at depth 0
}

struct SwitchCase {
  int32_t v1;
  int32_t expected;
};
using InterpreterSwitch = InterpreterCases<SwitchCase>;

TEST_P(InterpreterSwitch, TakesTheFirstTrueItem) {
  const SwitchCase& c = GetParam();
  SetVariable(1, c.v1);
  ScriptBuilder b;
  BuildChoice(b, kOpSwitch, {},
              {{"A", Cond(1, kTokEqual, 1), 10}, {"B", Cond(1, kTokEqual, 2), 20},
               {"C", {kTokEnd}, 30}, {"D", std::vector<uint8_t>(std::begin(kAlwaysTrueCondition),
                                                                std::end(kAlwaysTrueCondition)), 40}},
              2);
  Assign(b, 3, 1);
  End(b);
  Install(b);
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(Script.BlockDepth, 1);
  RunToYield();
  EXPECT_EQ(V(2), c.expected) << "V1 = " << c.v1;
  EXPECT_EQ(V(3), 1);
  EXPECT_EQ(Script.BlockDepth, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, InterpreterSwitch,
                         ::testing::Values(SwitchCase{1, 10}, SwitchCase{2, 20}, SwitchCase{9, 40}),
                         [](const ::testing::TestParamInfo<SwitchCase>& row) {
                           return "S1Is" + std::to_string(row.param.v1);
                         });

TEST_F(InterpreterTest, SelectOffersShownItemsAndKeepsCancelApart) {
  ScriptBuilder b;
  std::vector<int32_t> ends;
  BuildChoice(b, kOpSelect, {0xFF, 0xFF},
              {{"Yes", kTrue, 1}, {"cancel", kTrue, 2}, {"No", kFalse, 3}, {"Maybe", {kTokEnd}, 4}}, 2,
              &ends);
  Assign(b, 3, 1);
  End(b);
  Install(b);
  Script.BlockDepth = 2;  // a header counts on from the open blocks
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(Script.BlockDepth, 3);
  EXPECT_EQ(S(801), 3);
  EXPECT_EQ(Script.ChoiceCounts[3], 2);
  EXPECT_EQ(Script.ChoiceTexts[3][0], "Yes");
  EXPECT_EQ(Script.ChoiceTexts[3][1], "Maybe");
  EXPECT_EQ(Script.ChoiceTargets[3][1], ends[3]);
  EXPECT_EQ(Script.CancelTarget, ends[1]);
  EXPECT_EQ((std::vector<int32_t>(Script.ChoiceVisible.begin(), Script.ChoiceVisible.begin() + 4)),
            (std::vector<int32_t>{1, 0, 0, 1}));
  // Picking "Maybe" runs its body and closes the block.
  Script.Slots[0].pc = Script.ChoiceTargets[3][1];
  RunToYield();
  EXPECT_EQ(V(2), 4);
  EXPECT_EQ(V(3), 1);
  EXPECT_EQ(Script.BlockDepth, 2);
}

// A SELECT or CLICKMAP without items, or with none its conditions let through, has nothing to
// wait on: the script goes on after the choice (through an empty block's records when it has
// one, past every item's body otherwise), at the depth it had. A SELECT first waits for the
// click that ends its page, as a pick does, so the line before it and the line after it are
// not one page; a click map, whose pick leaves the page, leaves it too.
struct ItemlessHeaderCase {
  const char* what;
  std::function<void(ScriptBuilder&)> build;
  bool page_wait = false;
};
using InterpreterItemlessHeaders = InterpreterCases<ItemlessHeaderCase>;

TEST_P(InterpreterItemlessHeaders, GoOn) {
  const ItemlessHeaderCase& c = GetParam();
  ScriptBuilder b;
  c.build(b);
  Assign(b, 50, 1);
  b.Op(kOpStop);
  End(b);
  Install(b);
  ::testing::internal::CaptureStderr();
  RunToYield();
  EXPECT_EQ(core::g.InputWait, c.page_wait ? core::kWaitLineClick : core::kWaitNone) << c.what;
  if (c.page_wait) {
    EXPECT_EQ(V(50), 0) << c.what;
    core::g.InputWait = core::kWaitNone;  // the click
    RunToYield();
  }
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(V(50), 1) << c.what;
  EXPECT_EQ(V(1), 0) << c.what;  // no item's body ran
  EXPECT_EQ(core::g.GameMode, core::kModeScript) << c.what;
  EXPECT_EQ(Script.BlockDepth, 0) << c.what;
  EXPECT_EQ(Script.CancelTarget, 0) << c.what;
  EXPECT_NE(said.find("kyve: script TEST, line "), std::string::npos) << c.what << ": " << said;
  EXPECT_NE(said.find("a choice with no items"), std::string::npos) << c.what << ": " << said;
}

// A choice header with no items and no block: its end field names the next line's record.
std::function<void(ScriptBuilder&)> BracelessHeader(uint8_t opcode) {
  return [opcode](ScriptBuilder& b) {
    b.Begin(opcode).Bytes({0xFF, 0xFF}).Byte(0);
    const int32_t end_field = b.Here();
    b.U16(0).End();
    b.PatchU16(end_field, static_cast<uint16_t>(b.Here()));  // the next line's record
  };
}

INSTANTIATE_TEST_SUITE_P(
    Table, InterpreterItemlessHeaders,
    ::testing::Values(
        ItemlessHeaderCase{"SELECT without its block", BracelessHeader(kOpSelect), true},
        ItemlessHeaderCase{"CLICKMAP without its block", BracelessHeader(kOpClickMap)},
        ItemlessHeaderCase{"SELECT with an empty block",
                           [](ScriptBuilder& b) {
                             BuildChoice(b, kOpSelect, {0xFF, 0xFF}, {}, 1);
                           },
                           true},
        ItemlessHeaderCase{"SELECT with every item hidden",
                           [](ScriptBuilder& b) {
                             BuildChoice(b, kOpSelect, {0xFF, 0xFF},
                                         {{"A", kFalse, 7}, {"B", kFalse, 8}}, 1);
                           },
                           true},
        ItemlessHeaderCase{"CLICKMAP with every item hidden", [](ScriptBuilder& b) {
                             BuildChoice(b, kOpClickMap, {0xFF, 0xFF}, {{"A", kFalse, 7}}, 1);
                           }},
        ItemlessHeaderCase{"CLICKMAP with only a cancel item (a map has no cancel)",
                           [](ScriptBuilder& b) {
                             BuildChoice(b, kOpClickMap, {0xFF, 0xFF}, {{"CANCEL", kTrue, 7}}, 1);
                           }}),
    [](const ::testing::TestParamInfo<ItemlessHeaderCase>& row) {
      return case_names::Words(row.param.what);
    });

TEST_F(InterpreterTest, PreselectAndBreakGoStraightToTheBody) {
  ScriptBuilder b;
  b.Op(kOpBlankLine);
  std::vector<int32_t> ends;
  // SELECT preselect 2: the second item's body runs at once, then BREAK leaves the block.
  b.Begin(kOpSelect).Var(55102).Byte(2);
  int32_t f0 = b.Here() - 0;
  b.U16(0).U16(0).U16(0).End();
  int32_t open = OpenBlock(b, kBlockPlain);
  b.PatchU16(f0, static_cast<uint16_t>(b.Begin(kOpChoiceItem).Str("A").Bytes(kTrue).End()));
  Assign(b, 1, 1);
  b.PatchU16(f0 + 2, static_cast<uint16_t>(b.Begin(kOpChoiceItem).Str("B").Bytes(kTrue).End()));
  Assign(b, 2, 1);
  b.Op(kOpBreak);
  Assign(b, 2, 99);
  b.PatchU16(f0 + 4, static_cast<uint16_t>(b.Here()));
  CloseBlock(b, open, kBlockPlain);
  Assign(b, 3, 1);
  End(b);
  Install(b);
  RunToYield();
  EXPECT_EQ(V(1), 0);
  EXPECT_EQ(V(2), 1);
  EXPECT_EQ(V(3), 1);
  EXPECT_EQ(Script.BlockDepth, 0);
}

// A BREAK inside a block nested in a choice body has no choice end at its depth: it stops the
// script instead of jumping to an end an earlier choice left there.
TEST_F(InterpreterTest, BreakInABlockNestedInAChoiceBodyStopsTheScript) {
  ScriptBuilder b;
  b.Begin(kOpSelect).Var(55101).Byte(1);  // preselects the item
  const int32_t fields = b.Here();
  b.U16(0).U16(0).End();
  const int32_t open = OpenBlock(b, kBlockPlain);
  b.PatchU16(fields, static_cast<uint16_t>(b.Begin(kOpChoiceItem).Str("A").Bytes(kTrue).End()));
  If(b, kTrue);
  const int32_t inner = OpenBlock(b, kBlockPlain);
  b.Op(kOpBreak);
  CloseBlock(b, inner, kBlockPlain);
  b.PatchU16(fields + 2, static_cast<uint16_t>(b.Here()));
  CloseBlock(b, open, kBlockPlain);
  const int32_t after = b.Here();
  Assign(b, 3, 1);
  End(b);
  Install(b);
  Script.ChoiceBlockEnds[2] = after;  // left by an earlier choice at that depth
  RunToYield();
  EXPECT_EQ(core::g.GameMode, core::kModeStopped);
  EXPECT_EQ(V(3), 0);
}

// Faults that would write past the choice table or leave the depth negative stop the script.
struct NestingFaultCase {
  const char* what;
  std::function<void(ScriptBuilder&)> build;
  int32_t block_depth;
  int32_t depth_after;
};
using InterpreterNestingFaults = InterpreterCases<NestingFaultCase>;

TEST_P(InterpreterNestingFaults, StopTheScript) {
  const NestingFaultCase& c = GetParam();
  ScriptBuilder b;
  c.build(b);
  Assign(b, 50, 1);
  Install(b);
  Script.BlockDepth = c.block_depth;
  EXPECT_EQ(Step(), 1) << c.what;
  EXPECT_EQ(core::g.GameMode, core::kModeStopped) << c.what;
  EXPECT_EQ(Script.BlockDepth, c.depth_after) << c.what;
}

std::vector<Item> TwentyOneItems() {
  std::vector<Item> items;
  for (int i = 0; i < 21; ++i) items.push_back({"X", kTrue, i});
  return items;
}

INSTANTIATE_TEST_SUITE_P(
    Table, InterpreterNestingFaults,
    ::testing::Values(
        NestingFaultCase{"21 items", [](ScriptBuilder& b) { BuildChoice(b, kOpSelect, {0xFF, 0xFF}, TwentyOneItems(), 1); }, 0, 0},
        NestingFaultCase{"preselect past the items",
                         [](ScriptBuilder& b) { BuildChoice(b, kOpSelect, {0x3E, 0xD7}, {{"A", kTrue, 1}}, 1); }, 0, 0},  // 55102
        NestingFaultCase{"header at depth 9", [](ScriptBuilder& b) { BuildChoice(b, kOpSwitch, {}, {{"A", kTrue, 1}}, 1); }, 9, 9},
        NestingFaultCase{"close at depth 0", [](ScriptBuilder& b) { b.Begin(kOpBlockClose).Byte(0).U16(0).End(); }, 0, 0},
        NestingFaultCase{"break outside the table", [](ScriptBuilder& b) { b.Op(kOpBreak); }, 12, 12},
        NestingFaultCase{"break at depth 0", [](ScriptBuilder& b) { b.Op(kOpBreak); }, 0, 0},
        NestingFaultCase{"item outside the table",
                         [](ScriptBuilder& b) {
                           b.Begin(kOpChoiceItem).NoStr().Byte(kTokEnd).End();
                         },
                         -3, -3}),
    [](const ::testing::TestParamInfo<NestingFaultCase>& row) {
      return case_names::Words(row.param.what);
    });

// Run outside a choice block, a choice item and a BREAK stop the story: stderr says which.
TEST_F(InterpreterTest, AStrayItemOrBreakIsNamed) {
  struct Case {
    uint8_t opcode;
    const char* said;
  };
  const Case cases[] = {
      {kOpChoiceItem, "kyve: script TEST, line 1: a choice item (<) outside a choice block: no "
                      "@SELECT, @SWITCH or @CLICKMAP lists it; the script stops here\n"},
      {kOpBreak, "kyve: script TEST, line 1: @BREAK outside a choice block; the script stops here\n"},
  };
  for (const Case& c : cases) {
    ScriptBuilder b;
    if (c.opcode == kOpBreak) {
      b.Op(kOpBreak);
    } else {
      b.Begin(kOpChoiceItem).NoStr().Byte(kTokEnd).End();
    }
    Install(b);
    core::g.GameMode = core::kModeScript;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.said);
    EXPECT_EQ(core::g.GameMode, core::kModeStopped);
  }
}

TEST_F(InterpreterTest, EndAtDepthZeroStopsAtOnce) {
  ScriptBuilder b;
  End(b);
  Assign(b, 1, 1);
  Install(b);
  Script.ThumbnailSource = "THUMB";
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(core::g.GameMode, core::kModeStopped);
  EXPECT_EQ(V(1), 0);
  EXPECT_EQ(Script.ThumbnailSource, "");
}

// Offsets and lengths from the code are checked when they are used: nothing outside the
// code runs and nothing stale past its end is executed.
struct MalformedCase {
  const char* what;
  std::vector<uint8_t> code;
  int steps;
};
using InterpreterMalformedCode = InterpreterCases<MalformedCase>;

TEST_P(InterpreterMalformedCode, StopsInsteadOfRunningStrayBytes) {
  const MalformedCase& c = GetParam();
  std::vector<uint8_t> code = c.code;
  if (code.back() != 0 || code.size() == 1) code.push_back(0);
  ASSERT_EQ(LoadSlotFromBytes(0, "BAD", writers::BuildCompiledFile(code, {}, {}, {})), 0);
  Script.BlockDepth = 1;
  Script.ChoiceBlockEnds[1] = 0x7000;
  int result = 0;
  for (int i = 0; i < c.steps; ++i) result = Step();
  EXPECT_EQ(result, 1) << c.what;
  EXPECT_EQ(core::g.GameMode, core::kModeStopped) << c.what;
  EXPECT_EQ(V(1), 0) << c.what;
}

// `head` followed by the record "V1 = 1".
std::vector<uint8_t> ThenAssign(std::vector<uint8_t> head) {
  const uint8_t assign[] = {0, 0, 7, kOpExpressionStatement, 0, 1, kTokEqual, kTokConst8, 1, kTokEnd};
  head.insert(head.end(), std::begin(assign), std::end(assign));
  return head;
}

INSTANTIATE_TEST_SUITE_P(
    Table, InterpreterMalformedCode,
    ::testing::Values(
        MalformedCase{"the end byte", {0}, 1},
        MalformedCase{"a record longer than the code", {0, 0, 40, kOpBlankLine, 0}, 1},
        MalformedCase{"a record of length 0", {0, 0, 0, kOpBlankLine, 0}, 1},
        MalformedCase{"a block end past the code",
                      ThenAssign({0, 0, 1, kOpIf, /*no tokens*/ 0, 0, 4, kOpBlockOpen, 0, 0xF0, 0xFF}), 3},
        MalformedCase{"a loop target past the code", ThenAssign({0, 0, 4, kOpBlockClose, kBlockLoop, 0x00, 0xF0}), 2},
        MalformedCase{"a break to a stale block end", {0, 0, 1, kOpBreak, 0}, 2}),
    [](const ::testing::TestParamInfo<MalformedCase>& row) {
      return case_names::Words(row.param.what);
    });

TEST_F(InterpreterTest, OperandsStayInsideTheirRecord) {
  ScriptBuilder b;
  b.Op(kOpTwSet);               // no operand: S14 reads 0, not the next record's bytes
  b.Begin(kOpSaveThmb).U16(500).End();  // a pool index past the pool gives an empty text
  b.Op(kOpSpeakerNumber, {200});
  b.Op(kOpObj, {3, 0x3E});      // a count with a cut variable
  Assign(b, 1, 7);
  End(b);
  Install(b);
  SetS(script::kSWindowShown, 5);
  Script.ThumbnailSource = "OLD";
  RunToYield();
  EXPECT_EQ(S(14), 0);
  EXPECT_EQ(Script.ThumbnailSource, "");
  EXPECT_EQ(V(1), 7);
}

// A message of line 3 and a page wait; `after` is where the message record ends.
ScriptBuilder MessageScript(int32_t* after) {
  ScriptBuilder b;
  b.Begin(kOpMessage, 3).Str("Hello").End();
  *after = b.Here();
  b.Op(kOpPageWait, {}, 4);
  return b;
}

TEST_F(InterpreterTest, MessageRecordsKeepReadFlags) {
  int32_t after = 0;
  Install(MessageScript(&after));
  resources::Res.ReadFlagBase = 100;
  core::g.SkipHeld = 1;

  EXPECT_EQ(Step(), 1);  // unread: skipping stops
  EXPECT_EQ(Pc(), after);
  EXPECT_EQ(S(802), after);
  EXPECT_EQ(S(809), 0);
  EXPECT_EQ(core::g.SkipHeld, 0);
  EXPECT_EQ(TestReadFlag(103), 1);

  // Read before: with skip mode 1 the standing skip request comes back and the frame runs on.
  Script.Slots[0].pc = 0;
  SetG(script::kGSkipMode, 1);
  core::g.SkipUnread = 1;
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(S(809), 1);
  EXPECT_EQ(core::g.SkipHeld, 1);
  EXPECT_EQ(core::g.RunAgain, 1);
}

// Read flags off, and a bit past the array: nothing stored, nothing out of bounds.
using InterpreterReadFlagBase = InterpreterCases<int32_t>;

TEST_P(InterpreterReadFlagBase, OffOrPastTheArrayStoresNothing) {
  const int32_t base = GetParam();
  int32_t after = 0;
  Install(MessageScript(&after));
  resources::Res.ReadFlagBase = base;
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(S(809), base < 0 ? 1 : 0);
  EXPECT_TRUE(std::all_of(Script.Vars.ReadLineBits.begin(), Script.Vars.ReadLineBits.end(),
                          [](uint8_t v) { return v == 0; }));
}

INSTANTIATE_TEST_SUITE_P(Table, InterpreterReadFlagBase, ::testing::Values(-1, 524287),
                         [](const ::testing::TestParamInfo<int32_t>& row) {
                           return "Base" + case_names::Number(row.param);
                         });

// In the credits roll a line is only handed to the roll.
TEST_F(InterpreterTest, AMessageInTheCreditsRollMarksNothingRead) {
  int32_t after = 0;
  Install(MessageScript(&after));
  core::g.GameMode = core::kModeCredits;
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(Pc(), after);
  EXPECT_EQ(TestReadFlag(3), 0);
}

struct WaitCase {
  const char* what;
  std::vector<uint8_t> record;  // opcode and operands
  int32_t skip_held;
  int result;
  int32_t input_wait;
  int32_t wait_timer;
  bool stays;  // the pc stays on the record
};
using InterpreterWaits = InterpreterCases<WaitCase>;

TEST_P(InterpreterWaits, AndYields) {
  const WaitCase& c = GetParam();
  ScriptBuilder b;
  b.Op(c.record[0], std::vector<uint8_t>(c.record.begin() + 1, c.record.end()));
  int32_t after = b.Here();
  End(b);
  Install(b);
  core::g.SkipHeld = c.skip_held;
  core::g.RunAgain = 1;
  EXPECT_EQ(Step(), c.result) << c.what;
  EXPECT_EQ(core::g.InputWait, c.input_wait) << c.what;
  EXPECT_EQ(core::g.WaitTimer, c.wait_timer) << c.what;
  EXPECT_EQ(Pc(), c.stays ? 0 : after) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, InterpreterWaits,
                         ::testing::Values(WaitCase{"page wait", {kOpPageWait}, 0, 1, 1, 0, false},
                                           WaitCase{"click wait", {kOpClickWait}, 0, 1, 2, 0, false},
                                           WaitCase{"CLICK", {kOpClick}, 0, 1, 2, 0, false},
                                           WaitCase{"SLEEP", {kOpSleep, 0xF4, 0x01}, 0, 1, 0, 500, false},
                                           WaitCase{"SLEEP while skipping", {kOpSleep, 0xF4, 0x01}, 1, 1, 0, 0, false},
                                           WaitCase{"UNTIL while skipping", {kOpUntil, 0}, 1, 0, 0, 0, false},
                                           WaitCase{"UNTIL, nothing playing", {kOpUntil, 1}, 0, 1, 0, 0, false},
                                           WaitCase{"STOP", {kOpStop}, 1, 1, 0, 0, false},
                                           WaitCase{"VSYNC", {kOpVsync}, 0, 1, 0, 0, false},
                                           WaitCase{"GAME", {kOpGame}, 0, 1, 0, 0, false},
                                           WaitCase{"MAINTENANCE", {kOpMaintenance, 0}, 0, 1, 0, 0, false},
                                           WaitCase{"WHIPPER", {kOpWhipper, 0}, 0, 1, 0, 0, true}),
                         [](const ::testing::TestParamInfo<WaitCase>& row) {
                           return case_names::Words(row.param.what);
                         });

TEST_F(InterpreterTest, SleepWithEffectsOffSetsNoTimer) {
  ScriptBuilder b;
  b.Op(kOpSleep, {0xF4, 0x01});
  Install(b);
  SetG(script::kGEffectsOff, 1);
  Step();
  EXPECT_EQ(core::g.WaitTimer, 0);
}

struct EffectGateCase {
  int32_t s12;
  int32_t effect_wait;
  bool runs;
};
using InterpreterEffectGate = InterpreterCases<EffectGateCase>;

TEST_P(InterpreterEffectGate, LetsTheRecordRunOrEndsTheRun) {
  const EffectGateCase& c = GetParam();
  ScriptBuilder b;
  Assign(b, 1, 1);
  Install(b);
  SetS(12, c.s12);
  core::g.EffectWait = c.effect_wait;
  EXPECT_EQ(Step(), c.runs ? 0 : 1);
  EXPECT_EQ(V(1), c.runs ? 1 : 0) << c.s12 << "/" << c.effect_wait;
}

INSTANTIATE_TEST_SUITE_P(Table, InterpreterEffectGate,
                         ::testing::Values(EffectGateCase{0, 0, true}, EffectGateCase{0, 3, false},
                                           EffectGateCase{1, 3, true}, EffectGateCase{1, 2, false},
                                           EffectGateCase{1, 1, false}, EffectGateCase{2, 1, true},
                                           EffectGateCase{-5, 2, true}),
                         [](const ::testing::TestParamInfo<EffectGateCase>& row) {
                           const auto& c = row.param;
                           return "S12Is" + case_names::Number(c.s12) + "EffectWait" +
                                  std::to_string(c.effect_wait);
                         });

TEST_F(InterpreterTest, S10EndsTheRunAfterEveryRecord) {
  ScriptBuilder b;
  Assign(b, 1, 1);
  Install(b);
  SetS(10, 1);
  EXPECT_EQ(Step(), 1);
}

TEST_F(InterpreterTest, EngineVariableCommands) {
  ScriptBuilder b;
  b.Begin(kOpObj).Byte(3).Var(55102).Var(55200).Var(55150).End();   // object 2, fields 1 and 2
  b.Begin(kOpObj).Byte(2).Var(55140).Var(55001).End();              // object 40: no such object
  b.Begin(kOpObjOffset).Byte(1).Var(55107).Var(55108).End();
  b.Begin(kOpObjOffset).Byte(250).Var(55107).Var(55108).End();      // past the S bank: nothing
  b.Op(kOpTwSet, {1});
  b.Op(kOpSaveCtrl, {3});
  b.Begin(kOpTitle).Str("Chapter").End();
  b.Begin(kOpSaveThmb).Str("THUMB01").End();
  b.Op(kOpGameClr);
  Install(b);
  RunToYield();
  EXPECT_EQ(S(217), 100);
  EXPECT_EQ(S(218), 50);
  EXPECT_EQ(S(420), 1);
  EXPECT_EQ(S(421), 7);
  EXPECT_EQ(S(422), 8);
  EXPECT_EQ(S(14), 1);
  EXPECT_EQ(S(0), 3);
  EXPECT_EQ(core::g.Config.Names[9], "Chapter");
  EXPECT_EQ(Script.ThumbnailSource, "THUMB01");
  EXPECT_EQ(TestEFlag(999), 1);
}

// Object mode: up to 3 is stored (below 2 runs on); above 3 clears every object record.
TEST_F(InterpreterTest, ObjectModeIsStoredUpToThreeAndClearsEveryObjectAbove) {
  ScriptBuilder m;
  m.Op(kOpObjMode, {1});
  m.Op(kOpObjMode, {9});
  Install(m);
  SetS(script::kSObjectRecords, 5);
  SetS(455, 5);
  Step();
  EXPECT_EQ(S(199), 1);
  EXPECT_EQ(core::g.RunAgain, 1);
  Step();
  EXPECT_EQ(S(199), 0);
  EXPECT_EQ(S(200), 0);
  EXPECT_EQ(S(455), 0);
}

// Every command that another unit carries out is decoded within its record and passed on:
// the record after it runs, also when the record is cut to its opcode. A row is an opcode and
// whether its record is cut.
using InterpreterEveryCommand = InterpreterCases<std::tuple<int, bool>>;

TEST_P(InterpreterEveryCommand, IsDecodedWithinItsRecord) {
  const auto [op, cut] = GetParam();
  const OpcodeInfo info = GetOpcodeInfo(static_cast<uint8_t>(op));
  ScriptBuilder b;
  b.Begin(static_cast<uint8_t>(op));
  for (int k = 0; !cut && info.name && info.operands[k] != OperandKind::kEnd; ++k) {
    switch (info.operands[k]) {
      case OperandKind::kByte: case OperandKind::kTransition: b.Byte(0); break;
      case OperandKind::kWord: case OperandKind::kOffset: b.Word(0); break;
      case OperandKind::kString: b.Str("NAME"); break;
      case OperandKind::kVariable: b.Var(55101); break;
      case OperandKind::kExpression: b.Byte(kTokEnd); break;
      case OperandKind::kStringList: b.Byte(2).Str("A").NoStr(); break;
      case OperandKind::kByteList: b.Byte(2).Byte(1).Byte(2); break;
      case OperandKind::kVariableList: b.Byte(2).Var(55101).Var(55102); break;
      case OperandKind::kWatchMode: b.Byte(3).Var(1); break;
      default: break;
    }
  }
  b.End();
  Assign(b, 1, 1);
  Install(b);
  for (int i = 0; i < 3 && V(1) == 0; ++i) {
    // a command may start an effect that the frame loop would end
    core::g.EffectWait = core::kEffectNone;
    Step();
  }
  EXPECT_EQ(V(1), 1) << "opcode " << op << (cut ? " cut" : "");
  EXPECT_EQ(core::g.GameMode, core::kModeScript) << "opcode " << op;
}

// Opcodes 15-255 but those that move the script itself.
std::vector<int> CommandOpcodes() {
  const uint8_t flow[] = {kOpJmp, kOpCall, kOpGo, kOpIf, kOpElse, kOpReturn, kOpSelect, kOpClickMap,
                          kOpLoop, kOpSwitch, kOpBreak, kOpWhipper};
  std::vector<int> ops;
  for (int op = 15; op <= 255; ++op)
    if (std::find(std::begin(flow), std::end(flow), op) == std::end(flow)) ops.push_back(op);
  return ops;
}

INSTANTIATE_TEST_SUITE_P(Table, InterpreterEveryCommand,
                         ::testing::Combine(::testing::ValuesIn(CommandOpcodes()), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& row) {
                           return "Opcode" + std::to_string(std::get<0>(row.param)) +
                                  (std::get<1>(row.param) ? "Cut" : "");
                         });

}  // namespace
}  // namespace script_test
