// The right-click menu and the full-screen top bar: plain images drawn with the small font,
// drawn again whenever the hovered item changes.
#include "screens/popup_menu.h"

#include <algorithm>

#include "core/game_config.h"
#include "platform/kit.h"
#include "scene/small_font.h"
#include "scene/quick_buttons.h"
#include "scene/soft_image_ops.h"
#include "screens/dialog_state.h"
#include "screens/config_screen.h"
#include "screens/saveload_screen.h"
#include "screens/save_files.h"
#include "screens/screen_modes.h"
#include "screens/system_dialog.h"
#include "script/engine_variables.h"
#include "script/variables.h"

namespace screens {

using core::g;

PopupState Popup;

namespace {

constexpr int kContextMenu = 1;
constexpr int kTopBar = 2;

constexpr int kMenuWidth = 80;
constexpr int kRowHeight = 20;
constexpr int kBarHeight = 24;
constexpr int kBarItemWidth = 120;
constexpr int kItems = 6;

constexpr uint32_t kEnabledColour = 0xFF000000u;
constexpr uint32_t kDisabledColour = 0xFF808080u;
constexpr uint32_t kHoverTextColour = 0xFFFFFFFFu;
constexpr uint32_t kMenuHoverBar = 0xFF3030FFu;
constexpr uint32_t kTopBarHoverBar = 0xFF3030C0u;

// CP932 labels: 窓消, スキップ, オート, ログ, Ｑセーブ, Ｑロード, ゲーム終了, タイトルヘ, セーブ,
// ロード, 設定, ウィンドウ.
constexpr const char* kSystemMenuLabels[12] = {
    "\x91\x8B\x8F\xC1",
    "\x83\x58\x83\x4C\x83\x62\x83\x76",
    "\x83\x49\x81\x5B\x83\x67",
    "\x83\x8D\x83\x4F",
    "\x82\x70\x83\x5A\x81\x5B\x83\x75",
    "\x82\x70\x83\x8D\x81\x5B\x83\x68",
    "\x83\x51\x81\x5B\x83\x80\x8F\x49\x97\xB9",
    "\x83\x5E\x83\x43\x83\x67\x83\x8B\x83\x77",
    "\x83\x5A\x81\x5B\x83\x75",
    "\x83\x8D\x81\x5B\x83\x68",
    "\x90\xDD\x92\xE8",
    "\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45",
};
// 鑑賞終了: label 7 during a recollection.
constexpr const char* kEndViewingLabel = "\x8A\xD3\x8F\xDC\x8F\x49\x97\xB9";

int32_t S(int n) { return script::GetS(n); }

// The screen a game mode shows: plain play for the script, its choices and its click maps, else
// the mode's own (the map select, the gallery, the credits).
int32_t ScreenOfMode(int32_t mode) {
  return mode >= core::kModeScript && mode <= core::kModeClickMap ? core::kModeScript : mode;
}

// Items (0-5 of the open popup) that the save restriction S0 and unread text disable.
void ApplyDisableRules(int kind) {
  Popup.PopupItemEnabled.fill(1);
  const int restriction = S(script::kSSaveRestriction);
  if (kind == kContextMenu) {
    if (restriction >= 1) Popup.PopupItemEnabled[4] = 0;  // Ｑセーブ
    if (restriction >= 2 || !QuickSaveExists()) Popup.PopupItemEnabled[5] = 0;  // Ｑロード
    // Skipping needs a line read before, unless the skip setting skips unread text.
    if (S(script::kSLineRead) == 0 && script::GetG(script::kGSkipMode) < 2)
      Popup.PopupItemEnabled[1] = 0;
    return;
  }
  if (restriction >= 1) Popup.PopupItemEnabled[2] = 0;  // セーブ
  if (restriction >= 2) Popup.PopupItemEnabled[3] = 0;  // ロード
  if (restriction >= 3) Popup.PopupItemEnabled[4] = 0;  // 設定
}

uint32_t LabelColour(int item) {
  if (Popup.PopupHover == item + 1) return kHoverTextColour;
  return Popup.PopupItemEnabled[item] != 0 ? kEnabledColour : kDisabledColour;
}

// Clears (and frames) the image, the hovered item's bar and every label; then the graph.
void RenderPopup() {
  const int image = Popup.Image;
  platform::ClearSoftImageToColor(image, 192, 192, 192, 192);
  const int hovered = Popup.PopupHover - 1;
  if (Popup.PopupKind == kContextMenu) {
    scene::FrameRectSoftImage(image, 0, 0, kMenuWidth, kRowHeight * Popup.Rows + 2, kEnabledColour);
    if (hovered >= 0) {
      scene::FillRectSoftImage(image, 1, kRowHeight * hovered + 1, kMenuWidth - 1,
                               kRowHeight * hovered + kRowHeight + 1, kMenuHoverBar);
    }
    for (int i = 0; i < Popup.Rows; ++i) {
      scene::DrawSmallString(Popup.SystemMenuLabels[i], 8, kRowHeight * i + 4, image, LabelColour(i), 118);
    }
  } else {
    if (hovered >= 0) {
      scene::FillRectSoftImage(image, kBarItemWidth * hovered, 0, kBarItemWidth * hovered + kBarItemWidth,
                               kBarHeight, kTopBarHoverBar);
    }
    for (int i = 0; i < kItems; ++i) {
      scene::DrawSmallString(Popup.SystemMenuLabels[6 + i], kBarItemWidth * i + 16, 4, image,
                             LabelColour(i), 90);
    }
  }
  RecreatePopupTexture();
}

void SetHover(int item) {
  if (item != 0 && Popup.PopupItemEnabled[item - 1] == 0) item = 0;
  if (item == Popup.PopupHover) return;
  Popup.PopupHover = item;
  RenderPopup();
}

void HoverContextMenu() {
  const int x = g.MouseX - Popup.PopupX;
  const int y = g.MouseY - Popup.PopupY;
  const bool inside = x >= 0 && x < kMenuWidth && y >= 0 && y < kRowHeight * Popup.Rows;
  SetHover(inside ? y / kRowHeight + 1 : 0);
}

// The mouse's height below the game screen's top edge. A letterboxed display shows nothing
// outside the game screen, so the top bar stands on the picture's top edge, and the band above
// it (negative heights) opens the bar as the display's edge does.
int TopBarMouseY() { return g.RawMouseY - platform::MouseOffset.y; }

void HoverTopBar() {
  if (TopBarMouseY() >= kBarHeight) {
    ClosePopupMenu();
    return;
  }
  const int x = g.RawMouseX - platform::MouseOffset.x;
  if (x < 16 || x >= 736) return;
  const int item = x / kBarItemWidth + 1;
  SetHover(item <= kItems ? item : 0);
}

void ShowNotice(int message, int kind) {
  ShowSystemDialog(Dialog.SystemMessages[message], kind);
}

// The action of an item of the label table (0-11).
void RunItem(int label) {
  switch (label) {
    case 0: scene::QuickButtonAction(2); break;  // hide the window
    case 1: scene::QuickButtonAction(1); break;  // skip
    case 2: scene::QuickButtonAction(4); break;  // auto
    case 3: scene::QuickButtonAction(3); break;  // backlog
    case 4:
      // The notice says "saved" only when a save was written.
      if (S(script::kSPlayState) == script::kPlayGame && QuickSave())
        ShowNotice(kMessageSaved, kDialogSaved);
      break;
    case 5: QuickLoad(); break;
    case 6: ShowNotice(kMessageExit, kDialogExit); break;
    case 7:
      if (S(script::kSPlayState) == script::kPlayRecollection) {
        ShowNotice(kMessageEndRecollection, kDialogEndRecollection);
      } else {
        ShowNotice(kMessageTitle, kDialogTitle);
      }
      break;
    case 8: OpenSaveLoadScreen(kSaveMode); break;
    case 9: OpenSaveLoadScreen(kLoadMode); break;
    case 10: OpenConfigScreen(); break;
    case 11: SetScreenMode(core::kWindowed); break;
    default: break;
  }
}

// The right-click action of the setting G66 when no popup is open; false when not taken.
bool RightClickAction() {
  switch (script::GetG(script::kGRightClick)) {
    case 0: OpenPopupMenu(kContextMenu); return true;
    case 1: scene::QuickButtonAction(2); return true;   // hide the window
    case 2: scene::QuickButtonAction(1); return true;   // skip
    case 3: scene::QuickButtonAction(9); return true;   // settings
    case 4: scene::QuickButtonAction(16); return true;  // panic screen
    default: return false;
  }
}

bool PressOnContextMenu(int buttons) {
  const int hovered = Popup.PopupHover;
  ClosePopupMenu();
  if ((buttons & 2) != 0) return true;  // it only closed the menu
  if ((buttons & 1) == 0 || hovered == 0) return false;
  RunItem(hovered - 1);
  return true;
}

bool PressOnTopBar(int buttons) {
  const int hovered = Popup.PopupHover;
  if ((buttons & 2) != 0 || (buttons & 1) == 0 || hovered == 0) return false;
  ClosePopupMenu();
  RunItem(6 + hovered - 1);
  return true;
}

}  // namespace

void OpenPopupMenu(int kind) {
  ClosePopupMenu();
  Popup.PopupKind = kind;
  Popup.OpenedOver = ScreenOfMode(g.GameMode);
  ApplyDisableRules(kind);
  std::copy(std::begin(kSystemMenuLabels), std::end(kSystemMenuLabels), Popup.SystemMenuLabels.begin());
  if (S(script::kSPlayState) == script::kPlayRecollection)
    Popup.SystemMenuLabels[7] = kEndViewingLabel;
  const int w = g.Config.ScreenWidth;
  const int h = g.Config.ScreenHeight;
  if (kind == kContextMenu) {
    // Without a quick-save page the two quick-save items are left out.
    Popup.Rows = g.Config.Cfg[core::kCfgQuickSavePage] != 0 ? 6 : 4;
    const int height = kRowHeight * Popup.Rows + 2;
    Popup.Image = platform::NewArgbSoftImage(kMenuWidth, height);
    // The whole menu stays on the screen, its frame's bottom row included.
    Popup.PopupX = std::max(0, std::min(g.MouseX, w - kMenuWidth));
    Popup.PopupY = std::max(0, std::min(g.MouseY, h - height));
  } else {
    Popup.Rows = kItems;
    Popup.Image = platform::NewArgbSoftImage(w, kBarHeight);
  }
  Popup.PopupHover = 0;
  RenderPopup();
}

void ClosePopupMenu() {
  platform::FreeGraph(Popup.Graph);
  platform::FreeSoftImage(Popup.Image);
  Popup.Graph = -1;
  Popup.Image = -1;
  Popup.PopupKind = 0;
  Popup.PopupHover = 0;
}

void RecreatePopupTexture() {
  platform::FreeGraph(Popup.Graph);
  Popup.Graph = Popup.Image == -1 ? -1 : platform::GraphFromSoftImage(Popup.Image);
}

void RestorePopupMenu() {
  // The window has its menu bar: the top bar belongs to the full-screen modes.
  if (Popup.PopupKind == kTopBar && g.ScreenMode == core::kWindowed) {
    ClosePopupMenu();
    return;
  }
  // Every graph is gone: an open popup is drawn again, or it would be invisible and yet run the
  // item under the pointer at the next click.
  Popup.Graph = -1;
  RecreatePopupTexture();
}

void ClosePopupUnderScreen() {
  if (Popup.PopupKind == 0) return;
  const bool covered = g.SystemScreen != core::kScreenNone || g.ConfirmActive != kDialogNone;
  if (covered || ScreenOfMode(g.GameMode) != Popup.OpenedOver) ClosePopupMenu();
}

void DrawPopupMenu() {
  const platform::KitPoint o = platform::MouseOffset;
  if (Popup.PopupKind == kContextMenu) platform::BlitGraph(o.x + Popup.PopupX, o.y + Popup.PopupY, Popup.Graph, 0);
  if (Popup.PopupKind == kTopBar) platform::BlitGraph(o.x, o.y, Popup.Graph, 0);
}

void UpdatePopupMenuHover() {
  switch (Popup.PopupKind) {
    case kContextMenu: HoverContextMenu(); break;
    case kTopBar: HoverTopBar(); break;
    default:
      // No popup opens over a system screen or a panel.
      if (TopBarMouseY() < kBarHeight && g.ScreenMode != core::kWindowed && g.SystemScreen == core::kScreenNone &&
          g.ConfirmActive == kDialogNone) {
        OpenPopupMenu(kTopBar);
      }
      break;
  }
}

bool HandleRightClickMenu(int buttons) {
  if (g.MovieGraph != -1 || g.ConfirmActive != kDialogNone) return false;
  switch (Popup.PopupKind) {
    case kContextMenu: return PressOnContextMenu(buttons);
    case kTopBar: return PressOnTopBar(buttons);
    default:
      if (S(script::kSPlayState) == script::kPlayTitle || (buttons & 2) == 0 ||
          g.SystemScreen != core::kScreenNone)
        return false;
      return RightClickAction();
  }
}

}  // namespace screens
