// The message window: its system pictures, the three window types with the layout values
// S182-S195, the tint, the nine-slice frame, the fade, the name plate, the click-wait icon, the
// panic screen, and the quick buttons' state (their work is in quick_buttons.h).
#pragma once

#include <array>
#include <cstdint>

#include "platform/ansi_string.h"

namespace scene {

using platform::AnsiString;

constexpr int kQuickButtons = 16;
constexpr int kBacklogParts = 8;
constexpr int32_t kWindowLevelFull = 65535;

// One quick button: -1 absent, 0 normal, 1 hover, 2 pressed; pictures by state.
struct QuickButton {
  int32_t state = -1;
  std::array<int32_t, 3> images{-1, -1, -1};  // normal, hover, pressed soft images
  std::array<int32_t, 3> graphs{-1, -1, -1};
  int32_t width = 0;
  int32_t height = 0;
  int32_t zoom = 0;  // percent added to the size while hovered
};

struct MessageWindowState {
  int32_t WindowPartsImage = -1;  // the nine-slice source
  int32_t ClickIconImage = -1;
  int32_t ClickIconGraph = -1;
  int32_t NamePlateImage = -1;
  int32_t NamePlateGraph = -1;
  std::array<int32_t, kBacklogParts> BacklogPartImages{-1, -1, -1, -1, -1, -1, -1, -1};
  int32_t ChoiceFrameImage = -1;
  int32_t ChoiceFrameHoverImage = -1;
  int32_t WindowImage = -1;         // window type 0 ("sys_tw", tinted) or the type 2 picture
  int32_t WindowOverlayImage = -1;  // "sys_tw2"
  int32_t WindowOverlayGraph = -1;
  int32_t WindowFaceImage = -1;     // "sys_tw_face"
  int32_t WindowFaceGraph = -1;
  int32_t WindowGraph = -1;
  AnsiString WindowPicture;         // the picture of window type 2 (CHG_TW)
  int32_t WindowWidth = 0;
  int32_t WindowHeight = 0;
  int32_t WindowPitchX = 0;
  int32_t WindowPitchY = 0;
  int32_t ClickIconFrameWidth = 0;
  int32_t ClickIconFrameHeight = 0;
  int32_t ClickIconCounter = 0;     // frames shown in the current icon frame
  int32_t ClickIconFrame = 0;
  int32_t WindowLevel = 0;          // 0 to 65535
  int32_t WindowFadeStep = 0;
  int32_t WindowFadeSteps = 0;      // steps left, 0 no fade
  int32_t WindowFadeTarget = 0;
  int32_t PanicGraph = -1;
  std::array<QuickButton, kQuickButtons> QuickButtons{};
  int32_t HoveredQuickButton = 0;   // 1-based, 0 none
};

extern MessageWindowState Window;

// Loads the system window pictures, selects window type 0 and ends the page.
void LoadWindowParts();
// Selects window type 0 (picture), 1 (full-screen text) or 2 (the CHG_TW picture).
void SetWindowType(int32_t type);
// Reloads "sys_tw" and tints it by G46-G49; remake also makes the window graph again.
void LoadWindowImage(int32_t remake);
// A w x h frame built from the nine-slice parts picture (caller frees it).
int32_t MakeFrameImage(int32_t w, int32_t h);
// Fades the window in or out over n / S16 frames (at once when under 2 or skipping).
void ShowWindowFade(int32_t n);
void HideWindowFade(int32_t n);
// The composer's window steps: fade, window, text, face, name plate, quick buttons.
void DrawMessageWindow();
void DrawClickWaitIcon();
void DrawPanicScreen();
// Called at page ends and window-type changes: nothing to do in this title.
void EmptyWindowHook();
// Frees every picture of the window (a new run or a test) and returns to the start values.
void ResetMessageWindow();

}  // namespace scene
