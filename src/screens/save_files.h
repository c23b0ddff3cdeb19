// Save files: the global file (slot 0) and the slot files, their automatic and quick rotations,
// and what the save/load screen needs of them (captions, thumbnails, copy, move, delete).
// Every write goes to a temporary file beside the target and is renamed over it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ansi_string.h"
// The slot layout and the save files' names, which the callers of these use too.
#include "screens/save_folder.h"
#include "script/command_handlers.h"

namespace screens {

// Slot 0 rewrites the global file; a slot from 1 up rewrites it and then writes the slot
// (only while a game is in play, S1 = 1). True when every file was written.
bool WriteSave(int slot);
// Slot 0 reads the global file (start-up); a slot from 1 up loads that game and rebuilds the
// scene. A slot file that is not sound is refused with the game untouched: false.
bool LoadSave(int slot);
// Saves into the first slot of the automatic (or quick) page, the older saves moved one on.
// The automatic save is made by a choice or click map as it is offered.
bool AutoSave();
bool QuickSave();
// Loads the newest quick save; nothing without a quick-save page, and with no quick save on it
// the game stays as it is and a short notice says so.
void QuickLoad();
// Whether the quick-save page holds a save to load.
bool QuickSaveExists();

// For the save/load screen. The caption of a slot (empty when there is none), read from the
// start of its file only.
platform::AnsiString ReadSlotCaption(int slot);
// A new W x H soft image of the slot's thumbnail (the caller frees it), or -1.
int ReadSlotThumbnail(int slot);
// Fills SlotCaptions and SlotExists for the slots the screen can show.
void RefreshSlotCache();
bool DeleteSlot(int slot);
// The target is replaced only once the copy is whole; a move carries LATEST_SAVE along.
bool CopySlot(int from, int to);
bool MoveSlot(int from, int to);
// Two existing slot files exchange names through a parked name in the save folder; the latest
// mark follows its file. False (names as they were) when a step fails.
bool SwapSlots(int a, int b);
// After the slot's file was deleted: when it was the latest save, there is none (LATEST_SAVE 0).
void ForgetLatestSlot(int slot);
int32_t LatestSaveSlot();

// LOAD, GAMECLR and EXITGAME, the graphics restore, and the quick save hooks.
void RegisterSaveCommands(script::CommandTable& table);
void RegisterSaveHooks();

}  // namespace screens
