// Stand-ins for the system screens not built yet: nothing is read, written or shown.
#include "screens/pending_calls.h"

namespace screens {

void BuildGalleryIndex() {}
void RecreateViewerTextures() {}
void ClickViewer(int) {}
void ReleaseViewer() {}
void UpdateViewerHover() {}
void ViewerWheel() {}
void CloseViewer() {}

}  // namespace screens
