// The save/load screen (SystemScreen 5): pages of slot panels with captions and thumbnails,
// page tabs and arrows, delete, copy and move, and the latest mark.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "screens/dialog_state.h"

namespace screens {

// SaveHover codes besides the page tabs (1-20) and the slot panels (100 + i).
enum SaveHoverCode {
  kHoverDelete = 21,
  kHoverClose = 22,
  kHoverPreviousPage = 23,
  kHoverNextPage = 24,
  kHoverCopy = 25,
  kHoverMove = 26,
  kHoverSaveMode = 27,
  kHoverLoadMode = 28,
  kHoverPanel = 100,
};

// SaveSubMode: what a click on a slot panel does.
enum SaveSubModeCode {
  kSubNormal = 0,
  kSubDelete = 1,
  kSubCopySource = 2,
  kSubMoveSource = 3,
  kSubCopyTarget = 4,
  kSubMoveTarget = 5,
};

// The screen's pictures, each a soft image and its graph.
enum SaveScreenPictureIndex {
  kSaveBackground,
  kSaveSelectedLook,
  kSaveSlotFrame,
  kSaveSlotFrameHover,
  kSaveHoverLook,
  kSavePreview,
  kSaveLatestMark,
  kSavePictureCount
};

constexpr int kMaxSavePages = 20;  // the tab codes

// Values of SaveLoadMode.
constexpr int32_t kLoadMode = 0;
constexpr int32_t kSaveMode = 1;

struct SaveLoadScreenState {
  int32_t SaveLoadMode = kLoadMode;  // kSaveMode or kLoadMode
  int32_t SavePage = 0;
  int32_t SavePageMemory = 0;
  int32_t LoadPageMemory = 0;
  int32_t SaveHover = 0;
  int32_t SaveSubMode = 0;
  int32_t CopySource = 0;
  int32_t PanelKind = 0;        // the confirmation panel this screen opened last
  int32_t PageCount = 1;        // pages the screen shows, within the tabs and scanned slots
  int32_t PanelCount = 0;       // panels a page shows
  std::array<PanelPicture, kSavePictureCount> Pictures{};
  std::vector<PanelPicture> Panels;  // one Cfg[111] × Cfg[112] image per panel of a page
};
extern SaveLoadScreenState SaveScreen;

void OpenSaveLoadScreen(int is_save);
void CloseSaveLoadScreen();
void LoadSavePage(int32_t page);
void RenderSaveSlot(int32_t i);
void RecreateSaveScreenTextures();
void DrawSaveLoadScreen();
void UpdateSaveLoadHover();
// bit value 1 the left button, 2 the right one (Esc counts as a right click).
void ClickSaveLoadScreen(int buttons);
// Yes in the overwrite, delete, load and overwrite-copy panels.
void ConfirmSaveLoadAction();
// Fills the preview from the slot's file: false (preview cleared) when there is no thumbnail;
// slot 0 leaves the preview as it was.
bool LoadSlotThumbnail(int32_t slot);

// The lines of a slot's title (the caption after its first 20 bytes): at most ten, split at
// "\N" and, when `wrap` is not 0, cut after `wrap` bytes at a character boundary.
std::vector<platform::AnsiString> SplitSlotTitle(std::string_view caption, int32_t wrap);

// Fills the composer's and the quick buttons' entries.
void RegisterSaveLoadScreens();

}  // namespace screens
