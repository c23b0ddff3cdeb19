// Script slots and script loading. A failed load never changes a slot, the call stack or the
// open blocks; label and line lookups only ever set offsets that the fetch checks again.
#include "script/script_slots.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/game_config.h"
#include "platform/ansi_string.h"
#include "script/engine_variables.h"
#include "script/script_error.h"
#include "script/script_state.h"
#include "script/variables.h"

namespace script {
namespace {


bool ValidSlot(int slot) { return slot >= 0 && slot < kSlotCount; }

// Offset of a label of slot `slot`, or -1 when the script has no such label.
int32_t FindLabel(int slot, std::string_view label) {
  const ScriptSlot& s = Script.Slots[slot];
  int index = s.LabelNames.IndexOf(label);
  if (index < 0 || index >= kMaxLabels) return -1;
  return s.ScriptLabelOffsets[index];
}

}  // namespace

void InstallScript(int slot, std::string_view name, resources::CompiledScriptImage&& image) {
  if (!ValidSlot(slot)) return;
  ScriptSlot& s = Script.Slots[slot];
  s.code = std::move(image.code);
  s.CodeLength = static_cast<int32_t>(s.code.size());
  s.StringPool.items = std::move(image.strings);
  s.LabelNames.items = std::move(image.label_names);
  // Offsets past the loaded labels keep older values; only named labels are ever looked up.
  for (size_t i = 0; i < image.label_offsets.size() && i < s.ScriptLabelOffsets.size(); ++i)
    s.ScriptLabelOffsets[i] = image.label_offsets[i];
  s.pc = 0;
  s.name = platform::UpperCase(name);
}

int LoadSlotFromBytes(int slot, std::string_view name, std::span<const uint8_t> file) {
  resources::CompiledScriptImage image;
  if (!ValidSlot(slot) || !resources::ParseCompiledScript(file, image)) return 1;
  InstallScript(slot, name, std::move(image));
  return 0;
}

int LoadScriptIntoSlot(std::string_view name, int slot) {
  if (!ValidSlot(slot)) return resources::kScriptMissing;
  platform::AnsiString upper = platform::UpperCase(name);
  resources::CompiledScriptImage image;
  if (const int result = resources::LoadScriptFromArchive(upper, slot, image); result != 0) {
    platform::AnsiString report(kErrScriptPrefix);
    report.append(name);
    report.append(kErrMissingSuffix);
    ReportScriptError(kRunTimeError, report);
    return result;
  }
  InstallScript(slot, upper, std::move(image));
  return 0;
}

int LoadScript(std::string_view text, int is_call) {
  platform::AnsiString upper = platform::UpperCase(text);
  SetS(kSPictureTint, 0);  // picture tint
  SetS(kSForcedAuto, 0);  // forced auto mode
  // An eleventh nested call (or a depth a save file got wrong) is refused.
  if (is_call && (Script.CallDepth < 0 || Script.CallDepth >= kCallStackSize)) {
    ReportScriptError(kRunTimeError, kErrReturnNesting);
    TellRecordSkipped("a CALL nested more than " + std::to_string(kCallStackSize) + " deep");
    return 1;
  }

  platform::AnsiString name = upper;
  platform::AnsiString label;
  bool has_label = false;
  if (size_t colon = upper.find(':'); colon != platform::AnsiString::npos) {
    name = upper.substr(0, colon);
    label = upper.substr(colon + 1);
    has_label = true;
  }

  ScriptSlot& s0 = Script.Slots[0];
  const platform::AnsiString caller = s0.name;
  const int32_t return_pc = s0.pc;
  if (const int result = LoadScriptIntoSlot(name, 0); result != 0) {
    // A failed call still shows its depth in S800 until the next call or save.
    if (is_call) SetS(kSCallDepth, Script.CallDepth + 1);
    platform::AnsiString report(kErrScriptPrefix);
    report += "(" + name + ")";
    report.append(kErrMissingSuffix);
    ReportScriptError(kRunTimeError, report);
    if (result == resources::kScriptUnreadable) {
      TellUnreadableName("script", name);
    } else {
      TellMissingName("script", name);
    }
    return 1;
  }

  if (is_call) {
    Script.CallerNames[Script.CallDepth] = caller;
    Script.ReturnPcs[Script.CallDepth] = return_pc;
    ++Script.CallDepth;
    Script.SavedBlockDepths[Script.CallDepth] = Script.BlockDepth;
    SetS(kSCallDepth, Script.CallDepth);
  } else {
    Script.BlockDepth = 0;
    Script.CallDepth = 0;
  }

  // A label the script does not define starts it from the top.
  int32_t offset = has_label ? FindLabel(0, label) : 0;
  ContinueAt(offset < 0 ? 0 : offset);
  core::g.InputWait = core::kWaitNone;
  return 0;
}

int GotoLabel(std::string_view label) {
  int32_t offset = FindLabel(0, label);
  if (offset < 0) {
    platform::AnsiString report(kErrLabelPrefix);
    report.append(label);
    ReportScriptError(kRunTimeError, report);
    return 1;
  }
  Script.Slots[0].pc = offset;
  return 0;
}

namespace {

// The first record whose line is `line` or more; the end of the code when there is none.
int32_t FirstRecordFrom(std::span<const uint8_t> code, int32_t line) {
  const int32_t pc = WalkRecords(code, [&](int32_t at) { return RecordLine(code, at) < line; });
  return std::min(pc, static_cast<int32_t>(code.size()));
}

}  // namespace

void SeekToLine(int32_t line) { Script.Slots[0].pc = FirstRecordFrom(Script.Slots[0].code, line); }

void ContinueAt(int32_t pc) {
  ScriptSlot& s = Script.Slots[0];
  s.pc = pc;
  s.CurrentLine = std::max(RecordLine(s.code, pc), 0);
  SetS(kSResumePosition, pc);
}

ScriptText ScriptTextOf(int slot) {
  if (!ValidSlot(slot)) return {};
  const ScriptSlot& s = Script.Slots[slot];
  return {s.code, s.StringPool.items, s.LabelNames.items};
}

const platform::AnsiString& PoolText(int slot, int32_t index) {
  static const platform::AnsiString kEmpty;
  if (!ValidSlot(slot)) return kEmpty;
  const platform::StringList& pool = Script.Slots[slot].StringPool;
  if (index < 0 || index >= pool.Count()) return kEmpty;
  return pool.items[static_cast<size_t>(index)];
}

}  // namespace script
