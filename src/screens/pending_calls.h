// Work of the system screens that the program calls and that is not built yet: each is a
// stand-in here until the screen's own definition replaces it (both together fail the link).
#pragma once

#include "platform/ansi_string.h"

namespace screens {

// The title's own hooks: once at start-up, and every frame in game mode 4.
void TitleInitHook();
void TitleFrameHook();
// The title's hook after a load or a graphics restore (nothing in this title).
void TitleRestoreHook();
// Graphs of the open screens made again by the graphics restore.
void RecreateSaveScreenTextures();
void RecreateDictionaryGraphs();
void RecreateMapSelectGraphs();
void DictionaryScrollStep();

// The save/load screen's work on yes in its panels (overwrite, delete, load, copy).
void ConfirmSaveLoadAction();
// Save/load screen (5): is_save 1 save, 0 load.
void OpenSaveLoadScreen(int is_save);
void CloseSaveLoadScreen();
void ClickSaveLoadScreen(int buttons);
void UpdateSaveLoadHover();
// Dictionary screen (6).
void CloseDictionaryScreen();
void DictionaryInput(int buttons);
void DictionaryRelease();
void DictionaryHover();
void DictionaryWheel();
// Map select, the title-specific screen (GameMode 4).
void PickMapArea(int buttons);
void TitleReleaseHook();
void HoverMapSelect();
void TitleWheelHook();
void EndMapSelect();

}  // namespace screens
