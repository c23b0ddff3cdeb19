// The script unit's state in one place: the four execution slots, the read position, the
// call stack, block and choice bookkeeping, and the variable banks.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/ansi_string.h"
#include "script/compiled_format.h"
#include "script/variables.h"

namespace script {

using platform::AnsiString;

constexpr int kSlotCount = 4;

struct ScriptSlot {
  std::vector<uint8_t> code;                        // the loaded code, at most kMaxCodeSize bytes
  int32_t CodeLength = 0;                           // == code.size(); reads stop there
  platform::StringList StringPool;
  platform::StringList LabelNames;
  std::array<int32_t, kMaxLabels> ScriptLabelOffsets{};
  int32_t pc = 0;                                   // offset of the next record to run
  AnsiString name;                                  // upper-cased name of the loaded script
  int32_t CurrentLine = 0;                          // line field of the record fetched last
  platform::StringList SourceLines;                 // never filled by the game
};

struct ScriptState {
  std::array<ScriptSlot, kSlotCount> Slots;
  int32_t ReadPosition = 0;   // cursor through the operands of the record being executed
  int32_t RecordEnd = 0;      // end of that record: operand reads never pass it

  // ScriptCallStack (slot 0 only).
  int32_t CallDepth = 0;
  std::array<AnsiString, kCallStackSize> CallerNames;
  std::array<int32_t, kCallStackSize> ReturnPcs{};
  std::array<int32_t, kCallStackSize + 1> SavedBlockDepths{};
  // The gallery's call depth when a recollection started (1 when a CALL reached the gallery):
  // the scene's RETURN back to it ends the recollection.
  int32_t RecollectionCallDepth = 0;

  int32_t BlockDepth = 0;     // open blocks, counted across calls
  int32_t IfSkip = 0;         // 0 normal, 1 skip the next record or block, 2 a block was skipped

  // ChoiceTable.
  std::array<std::array<AnsiString, kMaxChoiceItems>, kChoiceDepths> ChoiceTexts;
  std::array<std::array<int32_t, kMaxChoiceItems>, kChoiceDepths> ChoiceTargets{};
  std::array<int32_t, kChoiceDepths> ChoiceCounts{};
  std::array<int32_t, kChoiceDepths> ChoiceBlockEnds{};
  std::array<int32_t, kMaxChoiceItems> ChoiceVisible{};
  int32_t CancelTarget = 0;

  int32_t LastReadState = 0;
  AnsiString ThumbnailSource;

  // What was said on stderr about script errors this run, so that each is said once.
  std::set<std::string> ToldErrors;
  // Where missing names are said to be written while a NamesWrittenAt lives; empty otherwise.
  std::string NamesPlace;

  VariableBanks Vars;
};

extern ScriptState Script;

// Puts every field back to its start value (a test or a new run); the slots are emptied.
void ResetScriptState();

}  // namespace script
