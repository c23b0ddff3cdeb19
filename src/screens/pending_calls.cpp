// Stand-ins for the system screens not built yet: nothing is read, written or shown.
#include "screens/pending_calls.h"

namespace screens {

void LoadSave(int) {}
void WriteSave(int) {}
void BuildGalleryIndex() {}
void BuildWindowMenu() {}
void TitleInitHook() {}
void TitleFrameHook() {}
void TickStaffRoll() {}
void TickBacklogScreen() {}
void DictionaryScrollStep() {}
void SetScreenMode(int) {}
bool QuickSave() { return false; }
void QuickLoad() {}
void ConfirmSaveLoadAction() {}
void OpenBacklogScreen() {}
void CloseBacklogScreen() {}
void ClickBacklogScreen(int) {}
void ReleaseBacklogScreen() {}
void UpdateBacklogHover() {}
void WheelBacklogScreen() {}
void EnterBacklogReplay() {}
void LeaveBacklogReplay() {}
void ClickBacklogReplay(int) {}
void WheelBacklogReplay() {}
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
