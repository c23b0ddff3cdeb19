// The sixteen quick buttons on the message window: pictures, hover zoom, states and actions
// (skip, hide, backlog, auto, quick save and load, save, load, settings, voice replay,
// dictionary, end, panic).
#pragma once

#include <cstdint>

namespace scene {

// Loads "SYS_QB01A" to "SYS_QB16C"; a button without its "A" picture is absent.
void LoadQuickButtons();
void FreeQuickButtons();
// Draws the shown buttons, zoomed while hovered; dy moves them down.
void DrawQuickButtons(int32_t dy);
// Recomputes the states and the hovered button from the mouse and the game state.
void UpdateQuickButtonStates();
// Runs the hovered button's action; true when it did.
bool ClickQuickButton();
// Action n (1 to 16), also reached by keyboard shortcuts and the right-click menu.
void QuickButtonAction(int32_t n);
// Called on a mouse release in game mode 1: nothing to do in this title.
void QuickButtonReleaseHook();

}  // namespace scene
