// Stand-ins for the system screens not built yet: nothing is read, written or shown.
#include "screens/pending_calls.h"

namespace screens {

void BuildWindowMenu() {}
void TitleInitHook() {}
void TitleFrameHook() {}
void TitleRestoreHook() {}
void RecreateConfigTextures() {}
void RecreateSaveScreenTextures() {}
void RecreateDictionaryGraphs() {}
void RecreateMapSelectGraphs() {}
void TickStaffRoll() {}
void TickConfigScreen() {}
void DictionaryScrollStep() {}
void SetScreenMode(int) {}
void ConfirmSaveLoadAction() {}
void OpenConfigScreen() {}
void CloseConfigScreen(int) {}
void ClickConfigScreen(int) {}
void UpdateConfigHover() {}
void OpenSaveLoadScreen(int) {}
void CloseSaveLoadScreen() {}
void ClickSaveLoadScreen(int) {}
void UpdateSaveLoadHover() {}
void CloseDictionaryScreen() {}
void DictionaryInput(int) {}
void DictionaryRelease() {}
void DictionaryHover() {}
void DictionaryWheel() {}
void PickMapArea(int) {}
void TitleReleaseHook() {}
void HoverMapSelect() {}
void TitleWheelHook() {}
void EndMapSelect() {}
void ClickStaffRoll(int) {}

}  // namespace screens
