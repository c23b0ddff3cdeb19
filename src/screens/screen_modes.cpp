// The screen-mode switch: leaving and entering full screen with its fallbacks, the maximised
// mode's letterbox, MouseOffset and window scale, the refresh rate and CFG_SCR.
#include "screens/screen_modes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/configuration.h"
#include "core/game_config.h"
#include "platform/kit.h"
#include "platform/web_browser.h"
#include "screens/window_menu.h"
#include "script/command_handlers.h"
#include "script/engine_variables.h"
#include "script/variables.h"

namespace screens {

using core::g;

ScreenModeState Modes;

namespace {

constexpr int kWindowMargin = 64;  // room for the caption and the menu bar in window mode
constexpr int kMaxDisplayModes = 1000;
constexpr double kMaxSide = 65536.0;  // a letterbox side beyond any display

DisplaySize ScreenSize() { return {g.Config.ScreenWidth, g.Config.ScreenHeight}; }

// Before the first switch the display is the screen the kit started with.
DisplaySize CurrentDisplay() {
  if (Modes.DisplayWidth == 0) return ScreenSize();
  return {Modes.DisplayWidth, Modes.DisplayHeight};
}

void SetCurrentDisplay(DisplaySize size) {
  Modes.DisplayWidth = size.width;
  Modes.DisplayHeight = size.height;
}

DisplaySize DesktopNow() { return {platform::ScreenWidthGet(), platform::ScreenHeightGet()}; }

// Sets the display to the size at 32 bits, else at 16.
bool SetDisplay(DisplaySize size) {
  return platform::SetDisplayMode(size.width, size.height, 32, 60) == 0 ||
         platform::SetDisplayMode(size.width, size.height, 16, 60) == 0;
}

// A side grown by a ratio, rounded; absurd desktops give no absurd sizes.
int32_t Grown(int32_t side, double ratio) {
  return static_cast<int32_t>(std::clamp(side * ratio + 0.5, 1.0, kMaxSide));
}

// Back to the screen size at offset 0 when the display was larger.
void DisplayBackToScreenSize() {
  if (CurrentDisplay() == ScreenSize()) return;
  SetCurrentDisplay(ScreenSize());
  platform::MouseOffset = {0, 0};
  SetDisplay(ScreenSize());
}

void LeaveFullScreen() {
  const int result = platform::ChangeWindowMode(1);
  if (result == -1 || result == -2) {
    // Retried through the desktop mode the system started in.
    SetDisplay({g.DesktopWidth, g.DesktopHeight});
    platform::ChangeWindowMode(1);
    SetDisplay(ScreenSize());
  }
  DisplayBackToScreenSize();
}

// The window scale of window mode: 1, or smaller when the work area cannot hold the window.
double WindowModeScale() {
  const int work_area = platform::ScreenWorkAreaHeightGet();
  const int needed = g.Config.ScreenHeight + kWindowMargin;
  if (work_area > 0 && work_area < needed) return static_cast<double>(work_area) / needed;
  return 1.0;
}

void ApplyWindowScale(double scale) {
  g.WindowScale = scale;
  platform::SetWindowScale(scale, -1.0);
}

void Finish(int mode) {
  ReadRefreshRate();
  core::WriteGameSettingNumber("CFG_SCR", mode);
}

int ToWindow() {
  platform::SetWindowStyleIndex(0);
  if (g.ScreenMode == core::kFullScreen || g.ScreenMode == core::kFullScreenDesktop) LeaveFullScreen();
  if (g.ScreenMode == core::kMaximised) {
    if (CurrentDisplay() != ScreenSize()) {
      SetDisplay(ScreenSize());
      SetCurrentDisplay(ScreenSize());
    }
    platform::MouseOffset = {0, 0};
    ApplyWindowScale(WindowModeScale());
  }
  g.ScreenMode = core::kWindowed;
  BuildWindowMenu(1);
  script::Commands.RestoreGraphics(1);
  Finish(core::kWindowed);
  return 0;
}

int ToMaximised() {
  if (g.ScreenMode == core::kFullScreen || g.ScreenMode == core::kFullScreenDesktop) LeaveFullScreen();
  const DisplaySize screen = ScreenSize();
  const DisplaySize desktop = DesktopNow();
  const DisplaySize size = LetterboxSize(desktop.width, desktop.height);
  // A display that cannot be set leaves the one in use and its offset as they were.
  if (!SetDisplay(size)) return 1;
  SetCurrentDisplay(size);
  platform::MouseOffset = {size.width > screen.width ? (size.width - screen.width) / 2 : 0,
                           size.height > screen.height ? (size.height - screen.height) / 2 : 0};
  BuildWindowMenu(0);
  platform::SetMouseCursorVisible(1);
  g.ScreenMode = core::kMaximised;
  script::Commands.RestoreGraphics(1);
  const bool letterboxed = size.height > screen.height;
  const double scale = letterboxed ? static_cast<double>(desktop.height) / size.height
                                   : static_cast<double>(desktop.width) / size.width;
  ApplyWindowScale(scale > 0.0 ? scale : 1.0);
  platform::MoveMainWindow(0, 0);
  platform::SetWindowStyleIndex(4);
  Finish(core::kMaximised);
  return 0;
}

// Full screen at the display size: directly, or through the window and back.
bool EnterFullScreen(DisplaySize size) {
  if (platform::ChangeWindowMode(0) == 0) return SetDisplay(size);
  platform::ChangeWindowMode(1);
  if (DesktopNow() != size && !SetDisplay(size)) return false;
  return platform::ChangeWindowMode(0) == 0;
}

// The full screen failed: back to the window at the screen size, recorded as such.
int FullScreenFallback() {
  platform::SetDisplayMode(g.Config.ScreenWidth, g.Config.ScreenHeight, 32, 60);
  SetCurrentDisplay(ScreenSize());
  platform::MouseOffset = {0, 0};
  platform::ChangeWindowMode(1);
  platform::SetWindowStyleIndex(0);
  g.ScreenMode = core::kWindowed;
  script::Commands.RestoreGraphics(1);
  BuildWindowMenu(1);
  Finish(core::kWindowed);
  return 1;
}

int ToFullScreen(int mode) {
  DisplaySize size;
  // Chosen first: when no display mode fits, nothing changes.
  if (!ChooseFullScreenSize(&size)) return 1;
  if (g.ScreenMode == core::kMaximised) {
    if (CurrentDisplay() != ScreenSize()) {
      SetDisplay(ScreenSize());
      SetCurrentDisplay(ScreenSize());
    }
    platform::MouseOffset = {0, 0};
    ApplyWindowScale(1.0);
  }
  if (!EnterFullScreen(size)) return FullScreenFallback();
  SetCurrentDisplay(size);
  BuildWindowMenu(0);
  platform::SetMouseCursorVisible(1);
  g.ScreenMode = mode;
  script::Commands.RestoreGraphics(1);
  const DisplaySize screen = ScreenSize();
  platform::MouseOffset = {std::max(0, (size.width - screen.width) / 2),
                           std::max(0, (size.height - screen.height) / 2)};
  Finish(g.ScreenMode);
  return 0;
}

// WEB: a window first, so that the browser is seen; then the page, when the text is a web
// address (the script's text never reaches a shell or names a program).
void CommandWeb(const platform::AnsiString& address) {
  if (g.ScreenMode != core::kWindowed) SetScreenMode(core::kWindowed);
  if (!address.empty()) platform::OpenWebAddress(address);
}

}  // namespace

DisplaySize LetterboxSize(int32_t desktop_width, int32_t desktop_height) {
  const DisplaySize screen = ScreenSize();
  if (desktop_width <= 0 || desktop_height <= 0 || screen.width <= 0 || screen.height <= 0) return screen;
  const double desktop_aspect = static_cast<double>(desktop_width) / desktop_height;
  const double screen_aspect = static_cast<double>(screen.width) / screen.height;
  // Aspects within 4/100 of each other count as equal.
  const double difference = std::trunc((desktop_aspect - screen_aspect) * 100.0);
  if (std::fabs(difference) < 5.0) return screen;
  if (desktop_aspect > screen_aspect) return {Grown(screen.width, desktop_aspect / screen_aspect), screen.height};
  return {screen.width, Grown(screen.height, screen_aspect / desktop_aspect)};
}

bool ChooseFullScreenSize(DisplaySize* size) {
  const DisplaySize screen = ScreenSize();
  if (g.Settings.FullScreenX != 0) {
    *size = {g.Settings.FullScreenX, g.Settings.FullScreenY};
    return true;
  }
  if (screen == DisplaySize{800, 600}) {
    *size = screen;
    return true;
  }
  std::vector<platform::DisplayModeInfo> modes = platform::ListDisplayModes();
  if (modes.size() > kMaxDisplayModes) modes.resize(kMaxDisplayModes);
  const DisplaySize desktop = DesktopNow();
  const DisplaySize want = LetterboxSize(desktop.width, desktop.height);
  for (int bits : {32, 16}) {
    for (const platform::DisplayModeInfo& m : modes) {
      if (m.width != want.width || m.height != want.height || m.bits != bits) continue;
      *size = want;
      Modes.DisplayBits = bits;
      return true;
    }
  }
  // Else the smallest mode that holds the picture, below twice its size.
  DisplaySize best{2 * want.width, 2 * want.height};
  bool found = false;
  for (const platform::DisplayModeInfo& m : modes) {
    if (m.width < want.width || m.height < want.height || m.width >= best.width || m.height >= best.height) continue;
    best = {m.width, m.height};
    found = true;
  }
  if (!found) return false;
  *size = best;
  Modes.DisplayBits = 32;
  return true;
}

int SetScreenMode(int mode) {
  if (mode == g.ScreenMode) return 0;
  if (mode < core::kWindowed || mode > core::kFullScreenDesktop) return 1;
  const DisplaySize screen = ScreenSize();
  if (DesktopNow() == screen && (mode == core::kFullScreen || mode == core::kMaximised)) mode = core::kFullScreenDesktop;
  if (mode == core::kWindowed) return ToWindow();
  if (mode == core::kMaximised) return ToMaximised();
  return ToFullScreen(mode);
}

void ReadRefreshRate() {
  const int rate = platform::GetDisplayRefreshRate();
  // Several durations are divided by the rate: a display that reports none counts as 60.
  g.RefreshRate = rate > 0 ? std::min(rate, 1000) : 60;
  script::SetS(script::kSRefreshRate, g.RefreshRate);
}

void RegisterScreenModeCommands(script::CommandTable& table) {
  table.UpdateWindowMenuItems = UpdateWindowMenuItems;
  table.CommandWeb = CommandWeb;
}

}  // namespace screens
