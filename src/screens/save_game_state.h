// The running game as a slot save holds it: gathered before a write, checked and put back
// (scene rebuilt, script resumed) by a load.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "screens/save_format.h"
#include "script/compiled_format.h"

namespace screens {

// The 77 strings and the backlog of the game in play, the caption made from the clock.
SlotText CollectSlotText();
// S800-S850 and S196-S197 from the interpreter, scene and text state, before the banks go.
// `offering_choice`: the save is made as a choice or click map is offered, before the game
// mode shows it (the automatic save); its header has opened the last block, as while it is
// shown.
void FillEngineState(bool offering_choice);
// The W x H thumbnail in B, G, R, A order from the first source that applies.
std::vector<uint8_t> BuildThumbnail(int32_t width, int32_t height);
// Whether a parsed slot can be resumed: its engine-state values are in range.
bool SlotSaveResumable(const SlotSave& save);

// Where a resumable save goes on in the scripts as they are now. A save goes on exactly where
// it was made: in a script of its call chain whose code is the one the save marked, at the
// saved offsets; in one rebuilt since, where the record maps that kyve-make wrote moved the
// record it was made before, each caller's CALL and the ends of the choice blocks open there.
// A save without marks (an older engine's, or one made ten calls deep) goes on at its saved
// offsets while the record there still carries the saved line. Where a place is gone, or no
// map leads on, the save is refused: `refused` names the script and `why` says what is wrong.
struct ResumePlan {
  AnsiString refused;            // empty: the save goes on
  bool script_missing = false;   // the refusing script is gone from the game
  std::string why;               // else what keeps the save from its place there
  int32_t pc = 0;                // where the save's own script goes on
  std::array<int32_t, script::kCallStackSize> return_pcs{};
  std::array<int32_t, script::kChoiceDepths> choice_ends{};
};
ResumePlan PlanResume(const SlotSave& save);
// Tears the running game down and puts the saved one in its place, going on as `plan` says.
void RestoreGame(const SlotSave& save, const ResumePlan& plan);

// The check a load makes of a slot file: a regular file read whole, of this game's slot size,
// whose text block reads and whose script and positions this game can resume. `save` then
// holds it, its spans into `bytes`. When the file cannot be read, errno says why; a save whose
// own script the game lacks is kScriptMissing (`save` names the script).
enum class SlotFileCheck { kLoadable, kMissing, kUnreadable, kNotLoadable, kScriptMissing };
SlotFileCheck CheckSlotFile(const std::string& path, std::vector<uint8_t>& bytes, SlotSave& save);

// What stderr says of a save whose script `name` the game lacks.
std::string NeedsScript(const AnsiString& name);

}  // namespace screens
