// The interpreter step. Every record is read through a cursor bounded by the record; every
// offset taken from the code (labels, block ends, choice targets, return addresses) is checked
// when it is fetched, and running off the end of the code stops the script.
#include "script/interpreter.h"

#include <vector>

#include "core/game_config.h"
#include "script/engine_variables.h"
#include "script/game_reset.h"
#include "platform/ansi_string.h"
#include "resources/resources_state.h"
#include "script/command_handlers.h"
#include "script/compiled_format.h"
#include "script/expression.h"
#include "script/script_error.h"
#include "script/script_slots.h"
#include "script/script_state.h"
#include "script/variables.h"

namespace script {
namespace {

// Engine variables the step keeps or reads.
constexpr int kSEndEveryStep = 10;
constexpr int kSEffectGate = 12;
constexpr int kSObjectMode = 199;
constexpr int kObjectCount = 32;
constexpr int kSObjectExtra = 400;       // S400 + 20 * m
constexpr int kEClear = 999;

using core::kModeCredits;
using core::kModeStopped;

// Operands of one record; a read past the record's end gives 0 (a string gives -1, a
// variable the empty code) and never moves past it.
struct Cursor {
  const uint8_t* code;
  int32_t pos;
  int32_t end;

  uint8_t Byte() { return pos < end ? code[pos++] : 0; }
  uint16_t U16(uint16_t missing = 0) {
    if (end - pos < 2) { pos = end; return missing; }
    uint16_t v = static_cast<uint16_t>(code[pos] | (code[pos + 1] << 8));
    pos += 2;
    return v;
  }
  int16_t Word() { return static_cast<int16_t>(U16()); }
  int32_t String() { return static_cast<int16_t>(U16(0xFFFF)); }
  uint16_t Variable() { return U16(kCodeNone); }
  bool AtEndToken() const { return pos < end && code[pos] == kTokEnd; }
};

core::CoreState& Core() { return core::g; }
int32_t& S(int n) { return Script.Vars.S[static_cast<size_t>(n)]; }
int32_t G(int n) { return Script.Vars.G[static_cast<size_t>(n)]; }

// Stops the interpreter after a nesting fault: nothing is shown in the game, the game mode
// becomes 0, and stderr says why.
void NestingError(std::string_view why) {
  ReportScriptError(kRunTimeError, kErrBlockNesting);
  TellScriptStopped(why);
  Core().GameMode = kModeStopped;
}

bool EffectGateHolds() {
  const int32_t wait = Core().EffectWait;
  switch (S(kSEffectGate)) {
    case 0: return wait != core::kEffectNone;
    case 1: return wait == core::kEffectUntilDone || wait == core::kEffectClickEnds;
    default: return false;
  }
}

// The recorded end of the choice block at the current depth, or -1 where none is recorded.
// No choice header records an end at depth 0, and a plain block clears its depth's entry, so a
// BREAK or item outside a choice body is a nesting error rather than a jump back to the
// script's start or to an end an earlier choice left.
int32_t ChoiceBlockEnd() {
  if (Script.BlockDepth <= 0 || Script.BlockDepth >= kChoiceDepths) return -1;
  const int32_t end = Script.ChoiceBlockEnds[static_cast<size_t>(Script.BlockDepth)];
  return end > 0 ? end : -1;
}

struct Step {
  int slot;
  int32_t start;   // the record's first byte
  int32_t end;     // the record's end
  int32_t next;    // where the slot goes on
  Cursor in;
};

// Runs work that may put slot 0 somewhere else itself (a loaded save, the end of a scene
// recollection): the slot first moves past the record, and the step leaves it wherever that
// work put it instead of moving it back to this record's end.
template <typename Work>
void RunMovingSlotZero(Step& st, Work&& work) {
  Script.Slots[0].pc = st.end;
  work();
  if (st.slot == 0) st.next = Script.Slots[0].pc;
}

// One item of a choice header: its record's end and whether its record is a ChoiceItem.
struct ChoiceItemRecord {
  int32_t offset = 0;
  int32_t end = 0;
  bool valid = false;
};

ChoiceItemRecord ReadChoiceItemRecord(const ScriptSlot& s, int32_t offset) {
  ChoiceItemRecord item;
  item.offset = offset;
  if (offset < 0 || offset + 4 > s.CodeLength) return item;
  const uint8_t* code = s.code.data();
  int32_t end = offset + kRecordHeaderSize + code[offset + kRecordLengthOffset];
  if (end > s.CodeLength || code[offset + kRecordOpcodeOffset] != kOpChoiceItem) return item;
  item.end = end;
  item.valid = true;
  return item;
}

// The page waits for a click, which ends it. Yields.
int WaitForPageEnd() {
  Commands.StartPageWaitAuto();
  Core().InputWait = core::kWaitLineClick;
  return 1;
}

// A SELECT or CLICKMAP with nothing to pick is said and skipped. A SELECT stands where the
// page wait after its question was left out: its page waits for a click and ends, as a pick
// would end it, so the line before the choice and the line after it are not one page.
// Returns the step's result.
int SkipChoice(uint8_t opcode, std::string_view what) {
  ReportScriptError(kRunTimeError, kErrNoChoiceItems);
  TellRecordSkipped(what);
  return opcode == kOpSelect ? WaitForPageEnd() : 0;
}

// SELECT, CLICKMAP and SWITCH. Returns the step's result.
int RunChoiceHeader(Step& st, uint8_t opcode) {
  ScriptSlot& s = Script.Slots[static_cast<size_t>(st.slot)];
  Commands.DismissNamePlate();

  int32_t preselect = 0;
  int32_t map_name = -1;
  if (opcode == kOpSelect) {
    uint16_t code = st.in.Variable();
    if (code != kCodeNone) preselect = GetOperandValue(code);
  } else if (opcode == kOpClickMap) {
    map_name = st.in.String();
  }
  const int count = st.in.Byte();
  ChoiceItemRecord items[kMaxChoiceItems];
  for (int i = 0; i < count && i < kMaxChoiceItems; ++i)
    items[i] = ReadChoiceItemRecord(s, st.in.U16());
  if (count > kMaxChoiceItems) st.in.pos = st.in.end;
  const int32_t block_end = st.in.U16();
  st.next = st.end;

  // A SELECT or CLICKMAP without items (a header without its block) would wait for ever on
  // nothing to pick: it is reported and the script goes on after it, no block opened.
  if (count == 0 && opcode != kOpSwitch)
    return SkipChoice(opcode, "a choice with no items (its { } block is missing)");
  Script.CancelTarget = 0;
  if (Script.BlockDepth + 1 >= kChoiceDepths || Script.BlockDepth < 0 || count > kMaxChoiceItems ||
      (opcode != kOpSwitch && preselect != 0 && (preselect < 1 || preselect > count))) {
    NestingError("a choice nested too deep, with too many items or a preselect out of range");
    return 1;
  }
  const int depth = ++Script.BlockDepth;
  S(kSBlockDepth) = depth;

  int shown = 0;
  int match = -1;
  for (int i = 0; i < count; ++i) {
    Script.ChoiceVisible[static_cast<size_t>(i)] = 0;
    if (!items[i].valid) continue;
    Cursor item{s.code.data(), items[i].offset + kRecordHeaderSize + 1, items[i].end};
    const platform::AnsiString& text = PoolText(st.slot, item.String());
    Script.ChoiceVisible[static_cast<size_t>(i)] = 1;
    bool enter = item.AtEndToken();  // an empty condition: offered without a test
    if (!enter) {
      enter = EvaluateTokens(item.code, item.pos, item.end, kConditionMode) != 0;
      if (enter && opcode == kOpSwitch && match < 0) match = i;
      if (!enter) Script.ChoiceVisible[static_cast<size_t>(i)] = 0;
    }
    if (!enter) continue;
    Script.ChoiceTexts[static_cast<size_t>(depth)][static_cast<size_t>(shown)] = text;
    Script.ChoiceTargets[static_cast<size_t>(depth)][static_cast<size_t>(shown)] = items[i].end;
    ++shown;
    if (platform::UpperCase(text) == "CANCEL") {
      Script.ChoiceVisible[static_cast<size_t>(i)] = 0;
      Script.CancelTarget = items[i].end;
      --shown;
    }
  }
  Script.ChoiceBlockEnds[static_cast<size_t>(depth)] = block_end;

  if (opcode == kOpSwitch) {
    st.next = match >= 0 ? items[match].end : block_end;
    return 0;
  }
  if (preselect != 0) {
    const ChoiceItemRecord& chosen = items[preselect - 1];
    st.next = chosen.valid ? chosen.end : block_end;
    return 0;
  }
  // Every item hidden by its condition leaves nothing to pick (a SELECT's cancel item still
  // answers a right click; a click map has none): as with no items, it is said and the script
  // goes on after the choice.
  if (shown == 0 && (opcode == kOpClickMap || Script.CancelTarget == 0)) {
    Script.CancelTarget = 0;
    st.next = block_end;
    return SkipChoice(opcode, "a choice with no items shown (every condition is false)");
  }
  Script.ChoiceCounts[static_cast<size_t>(depth)] = shown;
  if (opcode == kOpSelect) {
    Commands.ShowChoices();
  } else {
    Commands.ShowClickMap(PoolText(st.slot, map_name));
  }
  return 1;
}

// A message line: read flags, skipping, then the hand-over to the text engine. Yields.
int RunMessage(Step& st) {
  core::CoreState& core = Core();
  const platform::AnsiString text = Commands.SubstituteNameVariables(PoolText(st.slot, st.in.String()));
  st.next = st.end;
  if (core.GameMode == kModeCredits) {
    Commands.AddStaffRollLine(text);
    return 1;
  }
  S(kSResumePosition) = st.end;
  int32_t color = S(kSTextColor);
  const int32_t base = resources::Res.ReadFlagBase;
  if (base < 0) {
    S(kSLineRead) = 1;
  } else {
    // A bit past the array counts as unread and is not stored.
    const int64_t wide = static_cast<int64_t>(Script.Slots[static_cast<size_t>(st.slot)].CurrentLine) + base;
    const int32_t bit = wide > INT32_MAX ? -1 : static_cast<int32_t>(wide);
    if (TestReadFlag(bit)) {
      if (G(kGReadLineColor) != 0) color = S(kSReadTextColor);
      S(kSLineRead) = 1;
      if (G(kGSkipMode) == 1) core.SkipHeld = core.SkipUnread;
    } else {
      S(kSLineRead) = 0;
      if (G(kGSkipMode) < 2) core.SkipHeld = 0;  // skipping stops at an unread line
    }
    if (S(kSLineRead) != Script.LastReadState) {
      Commands.UpdateQuickButtonStates();
      Script.LastReadState = S(kSLineRead);
    }
    SetReadFlag(bit);
  }
  if (core.SkipHeld != 0) core.RunAgain = 1;
  Commands.HandOverMessageLine(text, color);
  return 1;
}

// JMP, CHAIN, CALL and the returns. Loading replaces the slot's code: nothing of the record
// is read after a load.
int RunJump(Step& st, uint8_t opcode) {
  if (opcode == kOpJmp) {
    const uint8_t mode = st.in.Byte();
    const platform::AnsiString target = PoolText(st.slot, st.in.String());
    st.next = st.end;
    if (mode == kJumpModeJmp) {
      Commands.ReloadSystemGraphics(0);
      Commands.RestoreGraphics(1);
    }
    if (S(kSPlayState) == kPlayRecollection) {
      RunMovingSlotZero(st, [] { Commands.EndRecollection(); });
      return 1;
    }
    if (LoadScript(target, 0) == 0) st.next = Script.Slots[0].pc;
    return S(kSEndEveryStep) != 0;
  }
  // CALL
  const platform::AnsiString target = PoolText(st.slot, st.in.String());
  st.next = st.end;
  Script.Slots[0].pc = st.end;
  if (LoadScript(target, 1) == 0) st.next = Script.Slots[0].pc;
  return S(kSEndEveryStep) != 0;
}

int RunReturn(Step& st) {
  core::CoreState& core = Core();
  st.next = st.end;
  if (Script.CallDepth == Script.RecollectionCallDepth + 1 && S(kSPlayState) == kPlayRecollection) {
    RunMovingSlotZero(st, [] { Commands.EndRecollection(); });
    return 1;
  }
  Script.ThumbnailSource.clear();
  if (Script.CallDepth <= 0 || Script.CallDepth > kCallStackSize) {
    ReportScriptError(kRunTimeError, kErrReturnNesting);
    TellScriptStopped("RETURN or END with no CALL to return to");
    core.GameMode = kModeStopped;
    return 1;  // nothing after the END runs
  }
  Script.BlockDepth = Script.SavedBlockDepths[static_cast<size_t>(Script.CallDepth)];
  --Script.CallDepth;
  const size_t d = static_cast<size_t>(Script.CallDepth);
  // Nothing sensible to return to without the caller.
  if (const int result = LoadScriptIntoSlot(Script.CallerNames[d], 0); result != 0) {
    NestingError(result == resources::kScriptUnreadable
                     ? "RETURN to a caller whose script cannot be read"
                     : "RETURN to a caller whose script is gone");
    return 1;
  }
  ContinueAt(Script.ReturnPcs[d]);
  st.next = Script.ReturnPcs[d];
  return 1;
}

int Continue(const Step& st) { return S(kSEndEveryStep) != 0; }

// Commands of the scene, text, sound and screen units: decoded here, carried out by them.
// Returns the step's result.
int RunCommand(Step& st, uint8_t opcode) {
  core::CoreState& core = Core();
  Cursor& in = st.in;
  const int slot = st.slot;
  switch (opcode) {
    case kOpBg:
    case kOpBgKeep: {
      const int32_t t = in.Byte();
      const platform::AnsiString& name = PoolText(slot, in.String());
      if (core.GameMode == kModeCredits) {
        Commands.SetStaffRollPicture(name);
        return 1;
      }
      Commands.CommandBg(opcode == kOpBgKeep, t, name);
      return t != 0 ? 1 : Continue(st);
    }
    case kOpSpr: {
      const int32_t t = in.Byte();
      std::vector<platform::AnsiString> names(in.Byte());
      for (auto& name : names) name = PoolText(slot, in.String());
      Commands.CommandSpr(t, names, Script.Slots[static_cast<size_t>(slot)].CurrentLine);
      return Continue(st);
    }
    case kOpClearChars: Commands.CommandClearCharacters(in.Byte()); return Continue(st);
    case kOpCv: Commands.CommandVoice(PoolText(slot, in.String())); return Continue(st);
    case kOpSe: Commands.CommandSe(PoolText(slot, in.String())); return Continue(st);
    case kOpSeLoop: {
      platform::AnsiString name = PoolText(slot, in.String());
      if (name == "0") name.clear();
      Commands.CommandLoopSe(name, in.Byte());
      return Continue(st);
    }
    case kOpSeOff: Commands.CommandStopLoopSe(in.Byte()); return Continue(st);
    case kOpMusic: Commands.CommandMusic(in.Word()); return Continue(st);
    case kOpShake: {
      const uint8_t kind = in.Byte();
      const int16_t amplitude = in.Word();
      Commands.CommandShake(kind, amplitude, in.Word());
      return Continue(st);
    }
    case kOpWinOpen: Commands.CommandWindowOpen(in.Word()); return 1;
    case kOpWinClose: Commands.CommandWindowClose(in.Word()); return 1;
    case kOpBring: {
      const uint8_t speed = in.Byte();
      std::vector<uint8_t> zooms(in.Byte());
      for (auto& z : zooms) z = in.Byte();
      Commands.CommandBring(speed, zooms);
      return Continue(st);
    }
    case kOpTitle:
      core.Config.Names[9] = PoolText(slot, in.String());
      Commands.ReloadSystemGraphics(0);
      return Continue(st);
    case kOpSaveCtrl:
      S(kSSaveRestriction) = in.Byte();
      Commands.UpdateWindowMenuItems(0);
      return Continue(st);
    case kOpMask: {
      const int32_t index = in.String();
      Commands.CommandMask(PoolText(slot, index), index != -1);
      return 1;
    }
    case kOpMap: Commands.CommandMapSelect(PoolText(slot, in.String())); return 1;
    case kOpGameClr:
      SetEFlag(kEClear);
      Commands.CommandGameClear();
      return 1;
    case kOpExitGame: Commands.CommandExitGame(); return 1;
    case kOpLoad: {
      const uint8_t n = in.Byte();
      RunMovingSlotZero(st, [n] { Commands.CommandLoad(n); });
      return 1;
    }
    case kOpSetName: Commands.CommandSetName(); return 1;
    case kOpConfig: Commands.CommandConfig(); return 1;
    case kOpViewer: Commands.CommandViewer(in.Byte()); return 1;
    case kOpOvr: {
      const int32_t t = in.Byte();
      Commands.CommandOvr(t, PoolText(slot, in.String()));
      return Continue(st);
    }
    case kOpObjSet: {
      const uint8_t n = in.Byte();
      const platform::AnsiString name = platform::UpperCase(PoolText(slot, in.String()));
      const int16_t x = in.Word();
      const int16_t y = in.Word();
      Commands.CommandSetObject(n, name, x, y, in.Byte());
      core.RunAgain = 1;
      return Continue(st);
    }
    case kOpObjDel:
      Commands.CommandDeleteObject(in.Byte());
      core.RunAgain = 1;
      return Continue(st);
    case kOpObjAnim: {
      const uint8_t kind = in.Byte();
      const uint8_t n = in.Byte();
      const int16_t a = in.Word(), b = in.Word(), c = in.Word(), d = in.Word();
      Commands.CommandAnimateObject(kind, n, a, b, c, d);
      return Continue(st);
    }
    case kOpAnim: Commands.CommandMovie(PoolText(slot, in.String())); return 1;
    case kOpMakeMask: Commands.CommandMakeMask(in.Byte()); return Continue(st);
    case kOpWeb: Commands.CommandWeb(PoolText(slot, in.String())); return 1;
    case kOpFace: {
      const uint8_t mode = in.Byte();
      Commands.CommandFace(mode, PoolText(slot, in.String()));
      if (mode == 0) core.RunAgain = 1;
      return Continue(st);
    }
    case kOpScroll: {
      const platform::AnsiString name = PoolText(slot, in.String());
      const uint8_t a = in.Byte();
      Commands.CommandScroll(name, a, in.Byte());
      return Continue(st);
    }
    case kOpRollMode: {
      const uint8_t on = in.Byte();
      const int16_t a = in.Word(), b = in.Word();
      Commands.CommandRollMode(on, a, b, in.Byte());
      return Continue(st);
    }
    case kOpGraEntry: Commands.CommandMarkCgSeen(PoolText(slot, in.String())); return Continue(st);
    case kOpUpdate: Commands.CommandUpdate(in.Byte()); return 1;
    case kOpInSpr:
    case kOpOutSpr:
    case kOpMovSpr: {
      const uint8_t n = in.Byte();
      const int16_t a = in.Word(), b = in.Word(), c = in.Word();
      Commands.CommandAnimateCharacter(opcode - kOpInSpr, n, a, b, c);
      return 1;
    }
    case kOpCls: Commands.CommandClearPage(); return 1;
    case kOpPosSpr: {
      const uint8_t n = in.Byte();
      const int16_t a = in.Word(), b = in.Word(), c = in.Word();
      Commands.CommandMoveCharacter(n, a, b, c);
      core.RunAgain = 1;
      return Continue(st);
    }
    case kOpMfade: {
      const int16_t speed = in.Word();
      const platform::AnsiString& name = PoolText(slot, in.String());
      if (core.SkipHeld != 0) return Continue(st);
      Commands.CommandRuleFade(speed, name);
      return 1;
    }
    case kOpChar: {
      const uint8_t n = in.Byte();
      const platform::AnsiString& name = PoolText(slot, in.String());
      const int16_t x = in.Word();
      Commands.CommandSetCharacter(n, name, x, in.Word());
      core.RunAgain = 1;
      return Continue(st);
    }
    case kOpDelChar:
      Commands.CommandDeleteCharacter(in.Byte());
      core.RunAgain = 1;
      return Continue(st);
    case kOpMemClr:
      Commands.ReloadSystemGraphics(0);
      Commands.RestoreGraphics(1);
      return Continue(st);
    case kOpMulti: Commands.CommandMultiSound(PoolText(slot, in.String())); return Continue(st);
    case kOpChgTw: {
      const platform::AnsiString& name = PoolText(slot, in.String());
      std::vector<int16_t> layout(10);
      for (auto& v : layout) v = in.Word();
      Commands.CommandChangeWindow(name, layout);
      return Continue(st);
    }
    case kOpTwMode: Commands.CommandWindowType(in.Byte()); return Continue(st);
    case kOpTransSpr: {
      const uint8_t n = in.Byte();
      Commands.CommandCharacterAlpha(n, in.Byte());
      core.RunAgain = 1;
      return Continue(st);
    }
    case kOpZoomSpr: {
      const uint8_t n = in.Byte();
      const int16_t zoom = in.Word();
      in.Word();  // carried, not used
      Commands.CommandCharacterZoom(n, zoom);
      core.RunAgain = 1;
      return Continue(st);
    }
    case kOpDict: Commands.CommandDictionary(in.Word()); return Continue(st);
    case kOpLpseFo: {
      const int16_t time = in.Word();
      Commands.CommandFadeOutLoopSe(in.Byte(), time);
      return Continue(st);
    }
    case kOpBgZoom: {
      const int16_t a = in.Word(), b = in.Word(), c = in.Word(), d = in.Word();
      Commands.CommandBgZoom(a, b, c, d);
      if (b == 0) core.RunAgain = 1;
      return Continue(st);
    }
    case kOpLpseFi: {
      const platform::AnsiString& name = PoolText(slot, in.String());
      const int16_t time = in.Word();
      Commands.CommandFadeInLoopSe(name, in.Byte(), time);
      return Continue(st);
    }
    case kOpLpseXf: {
      const platform::AnsiString& name = PoolText(slot, in.String());
      Commands.CommandCrossfadeLoopSe(name, in.Word());
      return Continue(st);
    }
    default:  // no effect (NoOperation, XFADE, SPECIAL, unknown opcodes): skipped whole
      return Continue(st);
  }
}

// Records that the script engine carries out itself. Returns the step's result.
int RunRecord(Step& st, uint8_t opcode) {
  core::CoreState& core = Core();
  Cursor& in = st.in;
  switch (opcode) {
    case kOpMessage: return RunMessage(st);
    case kOpComment:
      core.RunAgain = 1;
      return 1;
    case kOpBlankLine:
      if (core.GameMode == kModeCredits) Commands.AddStaffRollLine(platform::AnsiString());
      return Continue(st);
    case kOpPageWait: return WaitForPageEnd();
    case kOpClickWait:
      core.InputWait = core::kWaitClick;
      Commands.StartClickWaitAuto(true);
      return 1;
    case kOpExpressionStatement:
      EvaluateTokens(in.code, in.pos, in.end, kAssignmentMode);
      return Continue(st);
    case kOpLabelMark:
    case kOpSyntaxError:
    case kOpDbgMode:
      return Continue(st);
    case kOpWatch: {  // a debugging aid with no visible effect
      const uint8_t mode = in.Byte();
      if (mode != kWatchOn && mode != kWatchOff) in.Variable();  // the watched variable
      return Continue(st);
    }
    case kOpBlockOpen: {
      in.Byte();
      const int32_t block_end = in.U16();
      if (Script.IfSkip == 1) {
        st.next = block_end;
        Script.IfSkip = 2;
      } else {
        ++Script.BlockDepth;
        if (Script.BlockDepth > 0 && Script.BlockDepth < kChoiceDepths)
          Script.ChoiceBlockEnds[static_cast<size_t>(Script.BlockDepth)] = 0;
      }
      return Continue(st);
    }
    case kOpBlockClose: {
      const uint8_t kind = in.Byte();
      const int32_t target = in.U16();
      if (Script.BlockDepth <= 0) {
        // A close without an open block stays at depth 0 and stops the script at once.
        Script.BlockDepth = 0;
        S(kSBlockDepth) = 0;
        NestingError("a block closes where none is open");
        return 1;
      }
      --Script.BlockDepth;
      S(kSBlockDepth) = Script.BlockDepth;
      if (kind == kBlockLoop) st.next = target;
      return Continue(st);
    }
    case kOpChoiceItem:
    case kOpBreak: {
      // The end of the choice body that is running: on to the block's close.
      const int32_t block_end = ChoiceBlockEnd();
      if (block_end < 0) {
        NestingError(opcode == kOpBreak
                         ? "@BREAK outside a choice block"
                         : "a choice item (<) outside a choice block: no @SELECT, @SWITCH or "
                           "@CLICKMAP lists it");
        return 1;
      }
      st.next = block_end;
      return Continue(st);
    }
    case kOpSpeakerNumber: {
      const uint8_t n = in.Byte();
      const platform::AnsiString name = n < core.Config.Names.size() ? core.Config.Names[n] : "";
      Commands.SetSpeaker(name, name);
      return Continue(st);
    }
    case kOpSpeakerText: {
      const platform::AnsiString& text = PoolText(st.slot, in.String());
      Commands.SetSpeaker(Commands.SubstituteNameVariables(text), text);
      return Continue(st);
    }
    case kOpJmp:
    case kOpCall: return RunJump(st, opcode);
    case kOpGo: {
      const platform::AnsiString& label = PoolText(st.slot, in.String());
      const ScriptSlot& s = Script.Slots[static_cast<size_t>(st.slot)];
      const int index = s.LabelNames.IndexOf(label);
      if (index < 0 || index >= kMaxLabels) {
        platform::AnsiString report(kErrLabelPrefix);
        report += label;
        ReportScriptError(kRunTimeError, report);
        TellMissingLabel(s.name, label);
        return Continue(st);
      }
      st.next = s.ScriptLabelOffsets[static_cast<size_t>(index)];
      // The blocks of the current script are left.
      const int32_t depth = Script.CallDepth;
      Script.BlockDepth = depth > 0 && depth <= kCallStackSize
                              ? Script.SavedBlockDepths[static_cast<size_t>(depth)] : 0;
      return Continue(st);
    }
    case kOpIf:
    case kOpLoop:
      Script.IfSkip = EvaluateTokens(in.code, in.pos, in.end, kConditionMode) ? 0 : 1;
      return Continue(st);
    case kOpElse:
      Script.IfSkip = Script.IfSkip == 2 ? 0 : 1;
      return Continue(st);
    case kOpReturn: return RunReturn(st);
    case kOpStop:
      core.SkipHeld = 0;
      return 1;
    case kOpSelect:
    case kOpClickMap:
    case kOpSwitch: return RunChoiceHeader(st, opcode);
    case kOpSleep: {
      const int16_t ms = in.Word();
      if (core.SkipHeld == 0 && G(kGEffectsOff) == 0) core.WaitTimer = ms;
      if (core.GameMode == kModeCredits) Commands.HoldStaffRoll();
      return 1;
    }
    case kOpUntil: {
      const uint8_t k = in.Byte();
      if (core.SkipHeld != 0) return Continue(st);
      if (k == 0 && (Commands.IsVoicePlaying() || Commands.IsSePlaying())) core.InputWait = core::kWaitVoiceAndSound;
      if (k == 1 && Commands.IsVoicePlaying()) core.InputWait = core::kWaitVoice;
      if (k == 2 && Commands.IsSePlaying()) core.InputWait = core::kWaitSound;
      return 1;
    }
    case kOpGameInit:
      ResetGameVariables();
      return Continue(st);
    case kOpWhipper:
      st.next = st.start;  // the script stays on this record
      return 1;
    case kOpObjMode: {
      const uint8_t m = in.Byte();
      if (m < 2) core.RunAgain = 1;
      if (m <= 3) {
        S(kSObjectMode) = m;
      } else {
        Commands.CommandClearObjects();
        for (int i = 0; i < kObjectCount * kSObjectRecordSize; ++i) S(kSObjectRecords + i) = 0;
        S(kSObjectMode) = 0;
      }
      return Continue(st);
    }
    case kOpObjOffset: {
      const int32_t base = kSObjectExtra + 20 * in.Byte();
      const int32_t a = GetOperandValue(in.Variable());
      const int32_t b = GetOperandValue(in.Variable());
      if (GetS(base) == 0) SetS(base, 1);
      SetS(base + 1, a);
      SetS(base + 2, b);
      return Continue(st);
    }
    case kOpObj: {
      const int n = in.Byte();
      int32_t object = 0;
      for (int i = 0; i < n; ++i) {
        const int32_t value = GetOperandValue(in.Variable());
        if (i == 0) {
          object = value;
        } else if (object >= 0 && object < kObjectCount && i < kSObjectRecordSize) {
          S(ObjectVariable(object, i)) = value;
        }
      }
      return Continue(st);
    }
    case kOpMaintenance:  // the maintenance tool never runs inside the game
    case kOpGame:
      return 1;
    case kOpTwSet:
      S(kSWindowShown) = in.Byte();
      return Continue(st);
    case kOpVsync:
      core.RunAgain = 0;
      return 1;
    case kOpClick:
      core.InputWait = core::kWaitClick;
      Commands.StartClickWaitAuto(false);
      return 1;
    case kOpSaveThmb:
      Script.ThumbnailSource = PoolText(st.slot, in.String());
      return Continue(st);
    default: return RunCommand(st, opcode);
  }
}

// Running off the end of the code, or a record that does not fit in it, stops the script
// instead of executing whatever bytes lie there.
int StopAtBadCode() {
  ReportScriptError(kRunTimeError, kErrBlockNesting);
  TellScriptStopped("the script runs off the end of its code");
  Core().GameMode = kModeStopped;
  return 1;
}

}  // namespace

int ExecuteScriptStep(int slot_number) {
  if (slot_number < 0 || slot_number >= kSlotCount) return 1;
  if (Commands.IsTypingLine() || EffectGateHolds() || Commands.IsWindowFading()) return 1;

  ScriptSlot& s = Script.Slots[static_cast<size_t>(slot_number)];
  const int32_t start = s.pc;
  if (start < 0 || start > s.CodeLength - 4) return StopAtBadCode();
  const uint8_t* code = s.code.data();
  const int32_t length = code[start + kRecordLengthOffset];
  const int32_t end = start + kRecordHeaderSize + length;
  if (length == 0 || end > s.CodeLength) return StopAtBadCode();

  S(kSResumePosition) = start;
  s.CurrentLine = code[start] | (code[start + 1] << 8);
  const uint8_t opcode = code[start + kRecordOpcodeOffset];

  if (Script.IfSkip == 1 && opcode != kOpBlockOpen) {
    Script.IfSkip = 0;
    s.pc = end;
    return 0;
  }

  Step st{slot_number, start, end, end, Cursor{code, start + kRecordHeaderSize + 1, end}};
  Script.RecordEnd = end;
  const int result = RunRecord(st, opcode);
  // A load may have replaced the slot's contents, never the slot itself.
  s.pc = st.next;
  Script.ReadPosition = st.next;
  return result;
}

}  // namespace script
