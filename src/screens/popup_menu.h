// The right-click menu (six message-window actions at the mouse) and the top bar of the
// full-screen modes (six system items): opening with the disable rules, hover, drawing and
// the press that chooses an item.
#pragma once

namespace screens {

// 1 the context menu at the mouse, 2 the top bar.
void OpenPopupMenu(int kind);
void ClosePopupMenu();
// The composer's draw of the open popup (nothing when none is open).
void DrawPopupMenu();
// Mouse moves: the top bar opens at the top edge of a full-screen mode; the hovered item.
void UpdatePopupMenuHover();
// A mouse press (bit value 1 left, 2 right); true when the press was taken here.
bool HandleRightClickMenu(int buttons);
// Makes the popup's graph again from its image (graphics restore).
void RecreatePopupTexture();

}  // namespace screens
