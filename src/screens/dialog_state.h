// The state of the confirmation panels (with the system message texts and the name entry) and
// of the right-click menu and top bar: one place for each, read by the panels, the menu and
// the graphics restore.
#pragma once

#include <array>
#include <cstdint>

#include "platform/ansi_string.h"

namespace screens {

// A picture of a panel: its soft image, kept for the graphics restore, and the graph drawn.
struct PanelPicture {
  int32_t soft = -1;
  int32_t graph = -1;
};

// The panel's pictures in load order: backdrop, panel, OK, yes and no buttons (normal and
// hovered), and the text image made for the open panel.
enum PanelPictureIndex {
  kPanelBack,
  kPanel,
  kOkButton,
  kOkButtonHover,
  kYesButton,
  kYesButtonHover,
  kNoButton,
  kNoButtonHover,
  kPanelText,
  kPanelPictureCount
};

struct DialogState {
  // The ten confirmation texts ("_sys_mes" replacing the defaults).
  std::array<platform::AnsiString, 10> SystemMessages;
  int32_t DialogHover = 0;      // 0 nothing, 1 yes, 2 no or OK
  int32_t NoticeFadeCount = 0;  // frames of the saved notice so far
  int32_t NameInputHandle = -1;
  platform::AnsiString PanelText;  // the open panel's text
  int32_t NameEntryToldWhy = 0;    // 1 once the name entry said why a character was refused
  std::array<PanelPicture, kPanelPictureCount> Pictures{};
  // Sizes of the panel (Wp × Hp) and of a button (Wb × Hb), and the positions on the game
  // screen (the drawing origin is added when drawn).
  int32_t PanelWidth = 0, PanelHeight = 0;
  int32_t ButtonWidth = 0, ButtonHeight = 0;
  int32_t PanelX = 0, PanelY = 0;
  int32_t YesX = 0, YesY = 0;
  int32_t NoX = 0, NoY = 0;
};

struct PopupState {
  // 0-5 the context menu, 6-11 the top bar; label 7 changes during a recollection.
  std::array<platform::AnsiString, 12> SystemMenuLabels;
  int32_t PopupKind = 0;   // 0 none, 1 context menu, 2 top bar
  int32_t PopupHover = 0;  // 0 nothing, else item 1-6
  std::array<int32_t, 6> PopupItemEnabled{};
  int32_t PopupX = 0, PopupY = 0;  // PopupPosition of the context menu
  int32_t Rows = 0;                // rows of the context menu (4 or 6), 6 items of the top bar
  int32_t OpenedOver = 0;          // the game mode whose screen it opened over (plain play: 1)
  int32_t Image = -1;
  int32_t Graph = -1;
};

extern DialogState Dialog;
extern PopupState Popup;

}  // namespace screens
