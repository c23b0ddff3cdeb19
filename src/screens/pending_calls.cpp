// Stand-ins for the system screens not built yet: nothing is read, written or shown.
#include "screens/pending_calls.h"

namespace screens {

void BuildGalleryIndex() {}
void TitleInitHook() {}
void TitleFrameHook() {}
void TitleRestoreHook() {}
void RecreateDictionaryGraphs() {}
void RecreateMapSelectGraphs() {}
void RecreateViewerTextures() {}
void DictionaryScrollStep() {}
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

}  // namespace screens
