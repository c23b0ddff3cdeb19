// The running game as a slot save holds it: gathered before a write, checked and put back
// (scene rebuilt, script resumed) by a load.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screens/save_format.h"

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
// Whether a parsed slot can be resumed: engine-state ranges and the script it names is there.
bool SlotSaveResumable(const SlotSave& save);
// The first script of a resumable save whose place no longer fits it: the scripts were rebuilt
// since the save. Its own place fits when a record of its saved line still starts there, or
// the line is known and can be sought; a caller's return place fits when it still follows the
// CALL the save names (an older save names none: a record start must be there). A script that
// is gone fits nowhere. Empty when every place fits.
AnsiString ScriptChangedUnderSave(const SlotSave& save);
// Tears the running game down and puts the saved one in its place.
void RestoreGame(const SlotSave& save);

// The check a load makes of a slot file: a regular file read whole, of this game's slot size,
// whose text block reads and whose script and positions this game can resume. `save` then
// holds it, its spans into `bytes`. When the file cannot be read, errno says why.
enum class SlotFileCheck { kLoadable, kMissing, kUnreadable, kNotLoadable };
SlotFileCheck CheckSlotFile(const std::string& path, std::vector<uint8_t>& bytes, SlotSave& save);

}  // namespace screens
