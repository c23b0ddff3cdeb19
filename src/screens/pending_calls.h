// Work of the system screens that the program calls and that is not built yet: each is a
// stand-in here until the screen's own definition replaces it (both together fail the link).
#pragma once

namespace screens {

// The global save file (slot 0) read at start-up and written at shutdown.
void LoadSave(int slot);
void WriteSave(int slot);
// The confirmation texts of "_sys_mes" (start-up).
void LoadSystemMessages();
// The gallery definition and picture registry (start-up).
void BuildGalleryIndex();
// The window menu bar (start-up).
void BuildWindowMenu();
// The title's own hooks: once at start-up, and every frame in game mode 4.
void TitleInitHook();
void TitleFrameHook();
// Per-frame ticks of the credits roll and of the open system screens.
void TickStaffRoll();
void TickBacklogScreen();
void TickConfigScreen();
void DictionaryScrollStep();

}  // namespace screens
