// The gallery viewer (game mode 5): one page of the gallery definition with its sets of
// entries, the CG view of a picture entry, scene recollection and the music room.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/ansi_string.h"
#include "screens/gallery_index.h"
#include "screens/character_viewer.h"
#include "script/command_handlers.h"
#include "sound/channels.h"

namespace screens {

using platform::AnsiString;

constexpr int kViewerEntries = 50;
constexpr int kViewerSets = 40;
constexpr int kViewerButtons = 6;     // NEXT, PREV, EXIT, PAUSE, PLAY, HIDE
constexpr int kViewerPageButtons = 10;
constexpr int kHighlightFull = 16;

enum ViewerType { kTypeCg = 0, kTypeScene = 1, kTypeList = 2, kTypeMusic = 3, kTypeCharacters = 4 };
enum ViewerButton { kButtonNext, kButtonPrev, kButtonExit, kButtonPause, kButtonPlay, kButtonHide };
enum EntryStateKind { kEntryNone = 0, kEntryLocked = 1, kEntryPartly = 2, kEntryUnlocked = 3 };

// Hover codes.
constexpr int kHoverButton = 51;
constexpr int kHoverPageButton = 60;
constexpr int kHoverSetButton = 70;
constexpr int kHoverArrows = 110;  // the character viewer's selector arrows

struct ViewerRect {
  bool given = false;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool Contains(int32_t x, int32_t y) const { return given && x1 <= x && x < x2 && y1 <= y && y < y2; }
};

struct ViewerEntry {
  AnsiString value;
  AnsiString thumbnail;
  AnsiString scene;    // TYPE 1: script and label
  AnsiString caption;  // TYPE 1
  int32_t EntryState = kEntryNone;
  int32_t seen = 0;
  int32_t pictures = 0;
};

struct ViewerSetData {
  AnsiString picture;
  std::array<ViewerEntry, kViewerEntries> entries;
};

// The three looks of the page picture and the other pictures of the open page.
struct PagePictures {
  std::array<int32_t, 3> images{-1, -1, -1};  // normal, selected, hovered
  std::array<int32_t, 3> graphs{-1, -1, -1};
  int32_t plate = -1, plate2 = -1;
  int32_t digits = -1, digitsGraph = -1;
  int32_t digitW = 0, digitH = 0;
  int32_t caption = -1, captionGraph = -1;
};

struct RecollectionReturn {
  AnsiString name;
  int32_t pc = 0;
  int32_t blockDepth = 0;
};

// The CG view of one entry of a CG page.
struct CgViewState {
  int32_t CgViewOpen = 0;      // 0 closed, else the grow step 1-16
  int32_t entry = 0;           // the open entry (1-50)
  int32_t CgPictureIndex = 0;  // the field shown or looked at next
  int32_t graph = -1;
  int32_t w = 0, h = 0;
  int32_t direction = 0;       // 0 plain, 1-4 scrolling, 6 fitted
  int32_t fit = 0;             // 1 "□", 2 "◎"
  int32_t ScrollPhase = 0;     // 0 not started, 1 scrolling, 2 at its end
  int32_t step = 0;
  int32_t cx = 0, cy = 0, zoom = 0;  // zoom in thousandths, 0 not set yet
};

struct GalleryViewerState {
  int32_t ViewerPage = 0;
  int32_t type = kTypeCg;
  int32_t setCount = 0;
  int32_t PictureFieldStart = 0;
  bool CompletionRule = true;
  // Settings a page keeps from the page opened before it when it omits them.
  AnsiString pageGra;
  int32_t music = 0;
  int32_t thumbW = 0, thumbH = 0;
  int32_t captionX = 0, captionY = 0;
  int32_t loop = 0;
  int32_t fadeType = 0;
  // Settings of this page only.
  std::array<ViewerRect, kViewerButtons> buttons{};
  std::array<ViewerRect, kViewerPageButtons> pageButtons{};
  std::array<ViewerRect, kViewerSets> setButtons{};
  std::array<ViewerRect, kViewerEntries> entryPos{};  // x1, y1 only
  int32_t entryCount = 0;
  int32_t perX = 0, perY = 0;
  int32_t perMX = -1, perMY = -1;
  int32_t seenCount = 0, total = 0;
  std::vector<ViewerSetData> sets = std::vector<ViewerSetData>(kViewerSets);
  int32_t ViewerSet = 0;
  std::array<int32_t, kViewerPages> ViewerSetMemory{};
  PagePictures pictures;
  int32_t ViewerHover = 0, lastHover = 0;
  int32_t ViewerHidden = 0;
  std::array<int32_t, kViewerEntries> entryGlow{};
  std::array<int32_t, kViewerButtons> buttonGlow{};
  std::array<int32_t, kViewerSets> setGlow{};
  std::array<int32_t, kViewerPageButtons> pageGlow{};
  int32_t musicNumber = 0;
  int32_t frames = 0;
  RecollectionReturn recollection;
  CharViewPage characterPage;  // TYPE 4: backgrounds, characters and the selector's layout
  void (*PlayBgm)(int n) = sound::PlayBgm;  // the music call the music room makes
  CgViewState cg;
};
extern GalleryViewerState Viewer;

void OpenViewer(int32_t page);
// Reads page n of the definition in script slot 1 (false when it or ":VIEW_0" is missing).
bool ReadViewerPage(int32_t page);
void CloseViewer();
void RenderViewerPage();
void RecreateViewerTextures();
int32_t HitTestViewer(int32_t x, int32_t y);
void UpdateViewerHover();
void ClickViewer(int buttons);
void ReleaseViewer();
void ViewerWheel();
void DrawViewer();
void DrawViewerNumber(int32_t value, int32_t digits, int32_t x, int32_t y);
void EndRecollection();

// The CG view (cg_view.cpp).
void OpenCgView(int32_t entry);
void CloseCgView();
void ShowNextCgImage();
int LoadViewerPicture(std::string_view name);
void DrawCgView();

// Fill the scene's hooks (drawing, seen marks, the name filter) and the command entries.
void RegisterGalleryScreens();
void RegisterGalleryCommands(script::CommandTable& table);

}  // namespace screens
