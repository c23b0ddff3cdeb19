// Standing characters: layout mode (one to five at the game's layout centres, plain pictures or
// composites of the character set) and fixed mode (15 slots placed by the script, each with its
// own alpha and zoom), their blocking animations, and their layer in the composer.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/ansi_string.h"
#include "script/command_handlers.h"

namespace scene {

// Places the slots 0 to shown count - 1 in layout mode, then starts the transition (when the
// effect is not negative).
void ShowCharacters(int effect);
// The shown count as a caller restores it: -1 fixed mode, 0 to 5 layout mode.
void SetShownCharacterCount(int32_t count);
// What a page records of the characters: the shown count (-1 the fixed mode), the name of a
// slot (empty outside 0-14), and the script line of the last SPR command.
int32_t ShownCharacterCount();
platform::AnsiString CharacterSlotName(int slot);
int32_t CharacterLine();
// SPR: the script line, the names in slot order ("-" keeps a slot), the transition.
void SetCharacterLayout(int effect, const std::vector<platform::AnsiString>& names, int32_t line);
void MoveCharacter(int slot, int x, int y);
// Fixed mode: the plain picture `name` centred on x, y below the vertical placement.
void SetCharacter(int slot, std::string_view name, int x, int y);
// One slot 0-14, or 255 or -1 for all.
void DeleteCharacter(int slot);
void RebuildCharacters();
// Shows the characters again over fresh cache entries (a snapshot, a graphics restore) without
// undoing what the script did to them since: the animation variables S90-S119, every slot's
// alpha and zoom, the fixed slots' places and the layout slots' POS_SPR moves.
void ReshowCharacters();
// A save: puts into the S bank `bank` that the save writes (not the running game's), for
// ShowLoadedCharacters, the place, alpha, zoom and stacking of each fixed slot in fixed mode,
// and in layout mode where POS_SPR moved each shown slot.
void CarryCharacterPlaces(std::span<int32_t> bank);
// A load: the slots shown again from the names and the shown count the save held, faded and
// moved as its S bank says, and placed and stacked as the save carried them.
void ShowLoadedCharacters();
// Empties the body and part caches and drops the slots' entries into them (their names stay);
// starts the transition whatever the effect (0 captures the screen for a following one, -1
// does nothing).
void ClearCharacters(int effect);
bool CharactersShown();
// Whether a shown character draws this body (body true) or part entry of the caches.
bool CharacterEntryInUse(bool body, int index);
void SetCharacterAlpha(int slot, int alpha);
void SetCharacterZoom(int slot, int zoom);
// BRING: zooms of the layout slots in 256ths (256 + 64 per step, all 256 without values).
void BringCharacters(const std::vector<uint8_t>& steps);
// Moves or fades a layout slot (0-4) over `time` ms in nested frames: mode 0 in from the offset
// (x, y), 1 out to it, 2 a move to it.
void AnimateCharacter(int mode, int slot, int time, int x, int y);
// The characters between the object layers 1 and 2.
void DrawCharacterLayer();

// Fills the command entries of characters and the face.
void RegisterCharacterCommands(script::CommandTable& table);

}  // namespace scene
