// Stand-ins for the system screens not built yet: nothing is read, written or shown.
#include "screens/pending_calls.h"

namespace screens {

void LoadSave(int) {}
void WriteSave(int) {}
void LoadSystemMessages() {}
void BuildGalleryIndex() {}
void BuildWindowMenu() {}
void TitleInitHook() {}
void TitleFrameHook() {}
void TickStaffRoll() {}
void TickConfigScreen() {}
void DictionaryScrollStep() {}
void SetScreenMode(int) {}
std::array<platform::AnsiString, 10> SystemMessages;
void ShowSystemDialog(const platform::AnsiString&, int) {}
void ClickSystemDialog(int) {}
void UpdateSystemDialogHover() {}
bool HandleRightClickMenu(int) { return false; }
void UpdatePopupMenuHover() {}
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
void ClickViewer(int) {}
void ReleaseViewer() {}
void UpdateViewerHover() {}
void ViewerWheel() {}
void CloseViewer() {}
void ClickStaffRoll(int) {}

}  // namespace screens
