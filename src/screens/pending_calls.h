// Work of the system screens that the program calls and that is not built yet: each is a
// stand-in here until the screen's own definition replaces it (both together fail the link).
#pragma once

#include "platform/ansi_string.h"

namespace screens {

// The gallery definition and picture registry (start-up).
void BuildGalleryIndex();
// Graphs of the open screens made again by the graphics restore.
void RecreateConfigTextures();
void RecreateSaveScreenTextures();
void RecreateViewerTextures();
// Per-frame ticks of the open system screens.
void TickConfigScreen();

// The save/load screen's work on yes in its panels (overwrite, delete, load, copy).
void ConfirmSaveLoadAction();
// Settings screen (4).
void OpenConfigScreen();
void CloseConfigScreen(int cancel);
void ClickConfigScreen(int buttons);
void UpdateConfigHover();
// Save/load screen (5): is_save 1 save, 0 load.
void OpenSaveLoadScreen(int is_save);
void CloseSaveLoadScreen();
void ClickSaveLoadScreen(int buttons);
void UpdateSaveLoadHover();
// Gallery viewer (GameMode 5).
void ClickViewer(int buttons);
void ReleaseViewer();
void UpdateViewerHover();
void ViewerWheel();
void CloseViewer();

}  // namespace screens
