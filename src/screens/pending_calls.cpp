// Stand-ins for the system screens not built yet: nothing is read, written or shown.
#include "screens/pending_calls.h"

namespace screens {

void BuildGalleryIndex() {}
void RecreateConfigTextures() {}
void RecreateSaveScreenTextures() {}
void RecreateViewerTextures() {}
void TickConfigScreen() {}
void ConfirmSaveLoadAction() {}
void OpenConfigScreen() {}
void CloseConfigScreen(int) {}
void ClickConfigScreen(int) {}
void UpdateConfigHover() {}
void OpenSaveLoadScreen(int) {}
void CloseSaveLoadScreen() {}
void ClickSaveLoadScreen(int) {}
void UpdateSaveLoadHover() {}
void ClickViewer(int) {}
void ReleaseViewer() {}
void UpdateViewerHover() {}
void ViewerWheel() {}
void CloseViewer() {}

}  // namespace screens
