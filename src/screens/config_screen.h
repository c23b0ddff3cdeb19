// The settings screen (SystemScreen 4): the game's regions as buttons and sliders over the user
// settings G46-G99 and the screen mode, the sample message window, OK, cancel and defaults.
#pragma once

#include <array>
#include <cstdint>

#include "platform/ansi_string.h"
#include "script/command_handlers.h"

namespace screens {

constexpr int kConfigSlots = 89;       // slots 0-88 of HotRect are the screen's regions
constexpr int kFirstBackedUpG = 46;    // the screen edits G46-G99
constexpr int kBackedUpGCount = 54;

// What cancel puts back: every setting the screen or its font chooser can change.
struct ConfigBackupState {
  std::array<int32_t, kBackedUpGCount> G{};  // G46-G99
  int32_t ScreenMode = 0;
  platform::AnsiString FontName;
  int32_t FontSizeBase = 0;
};

struct ConfigScreenState {
  // Soft images: background, selected look, hover look, knob, sample window picture; and the
  // graphs made from them, with the page text of the sample.
  int32_t BackgroundImage = -1, SelectedImage = -1, HoverImage = -1, KnobImage = -1, SampleImage = -1;
  int32_t BackgroundGraph = -1, SelectedGraph = -1, HoverGraph = -1, KnobGraph = -1, SampleGraph = -1;
  int32_t SamplePageGraph = -1;
  int32_t KnobWidth = 0;
  int32_t ConfigHover = 0;  // slot + 1 under the mouse, 0 none
  int32_t ConfigArrow = 0;  // 0 the region, 1 its left arrow, 2 its right arrow
  int32_t ConfigLock = 0;   // frames in which input is ignored after a screen-mode switch
  ConfigBackupState ConfigBackup;
};
extern ConfigScreenState ConfigScreen;

void OpenConfigScreen();
// 0 keeps the changes, 1 cancels them.
void CloseConfigScreen(int cancel);
void ClickConfigScreen(int buttons);
void UpdateConfigHover();
void TickConfigScreen();
void DrawConfigScreen();
void RecreateConfigTextures();
void ResetConfigDefaults();
// A slider's value for the mouse position (or one arrow step from `value`).
int32_t SliderValueFromMouse(int slot, int32_t value);

void RegisterConfigScreens();
void RegisterConfigCommands(script::CommandTable& table);

}  // namespace screens
