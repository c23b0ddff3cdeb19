// Screen modes: a window (0), full screen (1), maximised (2: a borderless window over the
// desktop, the game picture scaled and letterboxed) and full screen at the desktop's own size
// (3, as 1). The switch keeps MouseOffset, the window scale and S16 up to date and stores the
// mode as CFG_SCR.
#pragma once

#include <cstdint>

namespace script {
struct CommandTable;
}

namespace screens {

// The display mode in use: the screen size in window mode, larger when letterboxed or when
// full screen had to take a bigger mode; DisplayBits the depth chosen for full screen.
struct ScreenModeState {
  int32_t DisplayWidth = 0;
  int32_t DisplayHeight = 0;
  int32_t DisplayBits = 32;
};
extern ScreenModeState Modes;

struct DisplaySize {
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const DisplaySize&) const = default;
};

// The screen size grown to the desktop's aspect when the two aspects differ by 5/100 or more
// (pillarbox when the desktop is wider, else letterbox).
DisplaySize LetterboxSize(int32_t desktop_width, int32_t desktop_height);

// The full-screen display size: FS_X × FS_Y when set; 800 × 600 for such a screen; else the
// display mode of exactly the letterbox size (32 bits first, then 16), else the smallest mode
// at least that size and below twice it. False when none fits.
bool ChooseFullScreenSize(DisplaySize* size);

// 0 when done or already in that mode, 1 when refused (a full screen fell back to the window).
int SetScreenMode(int mode);

// S16 := the display's refresh rate in Hz, kept within 1 to 1000 since durations are divided
// by it.
void ReadRefreshRate();

// UpdateWindowMenuItems and WEB go through the command table.
void RegisterScreenModeCommands(script::CommandTable& table);

}  // namespace screens
