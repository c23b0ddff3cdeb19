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
// Makes the popup's graph again from its image.
void RecreatePopupTexture();
// After every graph was freed (a screen-mode switch, a jump that restores the graphics): the
// open popup is drawn again, the top bar closed when the window came back.
void RestorePopupMenu();
// Only one popup, over the screen it opened on: a system screen or a panel that opened (by a
// key, the wheel, the window menu or the script), or another game mode's screen that the script
// moved play to (the gallery, the credits, the map select, or back to plain play), closes the
// menu or the bar, which would else stay drawn over it (or unseen under the credits) and take
// its next click.
void ClosePopupUnderScreen();

}  // namespace screens
