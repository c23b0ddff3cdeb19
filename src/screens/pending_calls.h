// Work of the system screens that the program calls and that is not built yet: each is a
// stand-in here until the screen's own definition replaces it (both together fail the link).
#pragma once

#include "platform/ansi_string.h"

namespace screens {

// The gallery definition and picture registry (start-up).
void BuildGalleryIndex();
// Graphs of the open screens made again by the graphics restore.
void RecreateViewerTextures();

// Gallery viewer (GameMode 5).
void ClickViewer(int buttons);
void ReleaseViewer();
void UpdateViewerHover();
void ViewerWheel();
void CloseViewer();

}  // namespace screens
