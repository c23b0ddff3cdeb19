// Stand-ins for the system screens not built yet: nothing is read, written or shown.
#include "screens/pending_calls.h"

namespace screens {

void TitleInitHook() {}
void TitleFrameHook() {}
void TitleRestoreHook() {}
void RecreateSaveScreenTextures() {}
void RecreateDictionaryGraphs() {}
void RecreateMapSelectGraphs() {}
void DictionaryScrollStep() {}
void ConfirmSaveLoadAction() {}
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

}  // namespace screens
