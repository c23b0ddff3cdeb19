// The save/load screen: its pictures (looks over a snapshot of the scene), the slot panels of
// the shown page, hover and clicks, and the yes actions of its panels.
#include "screens/saveload_screen.h"

#include <algorithm>

#include "core/configuration.h"
#include "core/game_config.h"
#include "platform/kit.h"
#include "resources/archives.h"
#include "resources/picture_loader.h"
#include "scene/message_text.h"
#include "scene/message_window.h"
#include "scene/screen_hooks.h"
#include "scene/small_font.h"
#include "scene/snapshot.h"
#include "scene/soft_image_ops.h"
#include "scene/text_images.h"
#include "scene/transitions.h"
#include "screens/save_files.h"
#include "screens/save_format.h"
#include "screens/screens_state.h"
#include "screens/system_dialog.h"
#include "screens/window_menu.h"
#include "script/command_handlers.h"
#include "script/engine_variables.h"
#include "script/variables.h"
#include "sound/channels.h"

namespace screens {

SaveLoadScreenState SaveScreen;

namespace {

using core::g;
using platform::AnsiString;

constexpr int kScreenSlots = 100;   // slots 1 to 100 are scanned
constexpr int kSeOpen = 5;
constexpr int kSeClose = 6;
constexpr int kTitleLines = 10;
constexpr size_t kTitleStart = 20;  // date, time and line break come first
constexpr int kDefaultPitch = 21;
constexpr int kBlinkBit = 8;
constexpr int kTabHoverOpacity = 150;

// Pictures of a mode: background, selected look, hover look, slot frame, hovered slot frame.
struct ModePictures {
  const char* background;
  const char* selected;
  const char* hover;
  const char* frame;
  const char* frame_hover;
};
constexpr ModePictures kSavePictures{"sys_sv1", "sys_sv2", "sys_sv_on", "sys_sv3", "sys_sv4"};
constexpr ModePictures kLoadPictures{"sys_ld1", "sys_ld2", "sys_ld_on", "sys_ld3", "sys_ld4"};
constexpr const char* kLatestMark = "sys_sv_latest";

SaveLoadScreenState& S() { return SaveScreen; }
SaveSlots& Slots() { return State.saves; }
using core::Cfg;
bool SaveMode() { return S().SaveLoadMode == kSaveMode; }

struct Point {
  int32_t x = 0, y = 0;
};

bool Inside(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return left <= g.MouseX && g.MouseX < right && top <= g.MouseY && g.MouseY < bottom;
}
// The rectangle (left, top, right, bottom) at Cfg[first] … Cfg[first + 3].
bool InsideRect(int first) { return Inside(Cfg(first), Cfg(first + 1), Cfg(first + 2), Cfg(first + 3)); }

// Columns and rows never divide by zero, whatever the description holds.
Point PanelPosition(int32_t i) {
  const int32_t columns = std::max(Cfg(core::kCfgSaveColumns), 1),
                rows = std::max(Cfg(core::kCfgSaveRows), 1);
  const int32_t c = Cfg(173) == 0 ? i % columns : i / rows;
  const int32_t r = Cfg(173) == 0 ? i / columns : i % rows;
  return {Cfg(113) + c * Cfg(115), Cfg(114) + r * Cfg(116)};
}

Point TabPosition(int32_t p) { return {Cfg(121) + p * Cfg(123), Cfg(122) + p * Cfg(124)}; }

int32_t SlotOfPanel(int32_t i) { return S().SavePage * Slots().SlotsPerPage + i + 1; }

bool SlotShown(int32_t n) {
  return n >= 1 && n <= kScreenSlots && Slots().SlotExists[static_cast<size_t>(n - 1)] != 0;
}

AnsiString CaptionOf(int32_t n) {
  if (n < 1 || n > kScreenSlots) return {};
  return Slots().SlotCaptions[static_cast<size_t>(n - 1)];
}

// The quick-save and auto-save pages (counted from 1 in the description; 0 none).
bool RotationPage(int32_t page) {
  return (Cfg(core::kCfgAutoSavePage) != 0 && page == Cfg(core::kCfgAutoSavePage) - 1) ||
         (Cfg(core::kCfgQuickSavePage) != 0 && page == Cfg(core::kCfgQuickSavePage) - 1);
}

// Pages and panels the screen can show: at most 20 tabs, and only slots it scans.
void ComputeScreenLayout() {
  ComputeSlotLayout();
  const int32_t per_page = Slots().SlotsPerPage;  // at least 1
  S().PanelCount = std::min(per_page, kScreenSlots);
  const int32_t pages = std::min({Slots().TotalSlots / per_page, kMaxSavePages, kScreenSlots / S().PanelCount});
  S().PageCount = std::max(pages, 1);
}

int32_t PageInRange(int32_t page) { return page >= 0 && page < S().PageCount ? page : 0; }

void FreePicture(PanelPicture& p) {
  platform::FreeGraph(p.graph);
  platform::FreeSoftImage(p.soft);
  p = PanelPicture{};
}

void RemakeGraph(PanelPicture& p) {
  platform::FreeGraph(p.graph);
  p.graph = p.soft == -1 ? -1 : platform::GraphFromSoftImage(p.soft);
}

void ReplacePicture(SaveScreenPictureIndex index, int soft) {
  FreePicture(S().Pictures[index]);
  S().Pictures[index].soft = soft;
}

// The picture blended over the scene as it stands; -1 when the picture is missing.
int OverScene(const char* name, int snapshot) {
  const int picture = resources::LoadImage(name);
  if (picture == -1) return -1;
  const int out = scene::DuplicateSoftImage(snapshot);
  scene::BlendSoftImage(out, 0, 0, picture);
  platform::FreeSoftImage(picture);
  return out;
}

const ModePictures& PicturesOfMode() { return SaveMode() ? kSavePictures : kLoadPictures; }

int LoadFrame(const char* name, const char* fallback) {
  return resources::ImageExists(name) ? resources::LoadImage(name) : resources::LoadImage(fallback);
}

// The pictures of the mode shown: background, selected look (over the scene at opening, alone
// on a mode switch), hover look and the slot frames, which show how an empty slot reads.
constexpr SaveScreenPictureIndex kModeLooks[] = {kSaveBackground, kSaveSelectedLook, kSaveHoverLook,
                                                 kSaveSlotFrame, kSaveSlotFrameHover};
void LoadModeLooks(bool over_scene) {
  const ModePictures& names = PicturesOfMode();
  const int snapshot = over_scene ? scene::CaptureSceneSnapshot() : -1;
  auto look = [&](const char* name) { return over_scene ? OverScene(name, snapshot) : resources::LoadImage(name); };
  ReplacePicture(kSaveBackground, look(names.background));
  ReplacePicture(kSaveSelectedLook, look(names.selected));
  ReplacePicture(kSaveHoverLook, resources::LoadImage(names.hover));
  ReplacePicture(kSaveSlotFrame, LoadFrame(names.frame, kSavePictures.frame));
  ReplacePicture(kSaveSlotFrameHover, LoadFrame(names.frame_hover, kSavePictures.frame_hover));
}

// A side from the description within 1 and the screen's, so that no size it holds can ask for
// more memory than a screen.
int32_t PanelSide(int32_t value, int32_t screen) { return std::clamp(value, 1, std::max(screen, 1)); }

void LoadPictures() {
  LoadModeLooks(true);
  // A thumbnail size no slot file can hold gives a one-pixel preview that stays clear.
  const bool usable =
      SlotFileSize(Cfg(core::kCfgThumbnailWidth), Cfg(core::kCfgThumbnailHeight)) != 0;
  ReplacePicture(kSavePreview,
                 platform::NewArgbSoftImage(usable ? Cfg(core::kCfgThumbnailWidth) : 1,
                                            usable ? Cfg(core::kCfgThumbnailHeight) : 1));
  platform::ClearSoftImageToColor(S().Pictures[kSavePreview].soft, 0, 0, 0, 0);
  ReplacePicture(kSaveLatestMark, resources::ImageExists(kLatestMark) ? resources::LoadImage(kLatestMark) : -1);
  const int32_t w = PanelSide(Cfg(core::kCfgSavePanelWidth), g.Config.ScreenWidth),
                h = PanelSide(Cfg(core::kCfgSavePanelHeight), g.Config.ScreenHeight);
  S().Panels.assign(static_cast<size_t>(S().PanelCount), PanelPicture{});
  for (PanelPicture& panel : S().Panels) {
    panel.soft = platform::NewArgbSoftImage(w, h);
    platform::ClearSoftImageToColor(panel.soft, 0, 0, 0, 0);
  }
}

void Blit(int32_t x, int32_t y, int32_t graph, int trans) {
  if (graph == -1) return;
  platform::BlitGraph(platform::MouseOffset.x + x, platform::MouseOffset.y + y, graph, trans);
}

// The rectangle (left, top, right, bottom) of a look drawn at its own place.
void BlitCut(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t graph) {
  if (graph == -1) return;
  platform::BlitGraphRect(platform::MouseOffset.x + left, platform::MouseOffset.y + top, left, top,
                          right - left, bottom - top, graph, 1);
}
void BlitCutRect(int first, int32_t graph) { BlitCut(Cfg(first), Cfg(first + 1), Cfg(first + 2), Cfg(first + 3), graph); }

int32_t HoverLookGraph() {
  const int32_t hover = S().Pictures[kSaveHoverLook].graph;
  return hover != -1 ? hover : S().Pictures[kSaveSelectedLook].graph;
}

// The rectangle's first Cfg index of a button code 21-28.
int ButtonRect(int32_t code) {
  constexpr int kRects[] = {134, 130, 146, 150, 138, 142, 154, 158};
  return kRects[code - kHoverDelete];
}

// Text of a panel: the small font limited to the panel, or outlined glyphs of a size.
void DrawPanelText(std::string_view text, Point at, int32_t image, int32_t size, uint32_t colour) {
  if (text.empty()) return;
  if (size == 0) {
    scene::DrawSmallString(text, at.x, at.y, image, colour, Cfg(core::kCfgSavePanelWidth) - at.x);
  } else {
    scene::DrawOutlinedString(text, at.x, at.y, image, colour, size, size * 13 / 10);
  }
}

// A place from the description, or the default text origin moved down when both are 0.
Point TextPlace(int x_index, int y_index, int32_t down) {
  if (Cfg(x_index) == 0 && Cfg(y_index) == 0) return {Cfg(117), Cfg(118) + down};
  return {Cfg(x_index), Cfg(y_index)};
}

void DrawCaption(const AnsiString& caption, int32_t image) {
  const uint32_t colour = static_cast<uint32_t>(script::GetS(SaveMode() ? 37 : 36));
  const std::string_view text = caption;
  DrawPanelText(text.substr(0, 10), TextPlace(163, 166, 21), image, Cfg(169), colour);
  if (text.size() > 11) DrawPanelText(text.substr(11, 8), TextPlace(164, 167, 42), image, Cfg(169), colour);
  const Point origin = TextPlace(162, 165, 0);
  const int32_t pitch = Cfg(175) == 0 ? kDefaultPitch : Cfg(175);
  const std::vector<AnsiString> lines = SplitSlotTitle(caption, Cfg(174));
  for (size_t k = 0; k < lines.size(); ++k) {
    const Point at{origin.x, origin.y + static_cast<int32_t>(k) * pitch};
    DrawPanelText(lines[k], at, image, Cfg(168), colour);
  }
}

size_t CharLength(std::string_view text, size_t i) {
  return platform::IsLeadByte(text[i]) && i + 1 < text.size() ? 2 : 1;
}

// The separator "\N" found on character boundaries (a trail byte 0x5C is no backslash).
size_t FindTitleSeparator(std::string_view text) {
  for (size_t i = 0; i < text.size(); i += CharLength(text, i)) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'N') return i;
  }
  return std::string_view::npos;
}

// The longest head of whole characters within `wrap` bytes; one character at least.
size_t WrapCut(std::string_view line, size_t wrap) {
  size_t i = 0;
  while (i < line.size() && i + CharLength(line, i) <= wrap) i += CharLength(line, i);
  return i == 0 ? CharLength(line, 0) : i;
}

void ClearPreview() {
  PanelPicture& preview = S().Pictures[kSavePreview];
  platform::ClearSoftImageToColor(preview.soft, 0, 0, 0, 0);
  RemakeGraph(preview);
}

// The kind is kept for the yes action, which comes once the panel has closed.
void ShowPanel(int message, int kind) {
  S().PanelKind = kind;
  ShowSystemDialog(Dialog.SystemMessages[static_cast<size_t>(message)], kind);
}

// A save into slot n of panel i: the panel shows it, and the saved notice is the quick save's
// alone.
void SaveIntoPanel(int32_t n, int32_t i) {
  WriteSave(n);
  RenderSaveSlot(i);
}

void RememberPage(int32_t page, bool for_saving) {
  if (for_saving) S().SavePageMemory = page;
  S().LoadPageMemory = page;
}

void StepPage(int32_t delta) {
  const int32_t last = S().PageCount - 1;
  int32_t page = S().SavePage + delta;
  if (page < 0) page = last;
  if (page > last) page = 0;
  LoadSavePage(page);
  RememberPage(page, page < 8);
}

void SwitchMode(int32_t mode) {
  S().SaveSubMode = kSubNormal;
  if (S().SaveLoadMode == mode) return;
  S().SaveLoadMode = mode;
  S().CopySource = 0;
  LoadModeLooks(false);
  for (auto index : kModeLooks) RemakeGraph(S().Pictures[index]);
  LoadSavePage(S().SavePage);
}

void ClickPanelNormal(int32_t n, int32_t i) {
  if (!SaveMode()) {
    ShowPanel(kMessageLoad, kDialogLoad);
  } else if (RotationPage(S().SavePage)) {
    ShowPanel(kMessageCannotSave, kDialogCannotSave);
  } else if (SlotShown(n)) {
    ShowPanel(kMessageOverwriteSave, kDialogOverwriteSave);
  } else {
    SaveIntoPanel(n, i);
  }
}

void EndSlotAction() {
  S().CopySource = 0;
  S().SaveSubMode = kSubNormal;
  LoadSavePage(S().SavePage);
}

void ClickPanel(int32_t i) {
  const int32_t n = SlotOfPanel(i);
  switch (S().SaveSubMode) {
    case kSubNormal: ClickPanelNormal(n, i); break;
    case kSubDelete: ShowPanel(kMessageDelete, kDialogDelete); break;
    case kSubCopySource:
    case kSubMoveSource:
      S().CopySource = SlotShown(n) ? n : 0;
      S().SaveSubMode = SlotShown(n) ? S().SaveSubMode + 2 : kSubNormal;
      break;
    case kSubCopyTarget:
      if (SlotShown(n)) {
        ShowPanel(kMessageOverwriteCopy, kDialogOverwriteCopy);
      } else {
        CopySlot(S().CopySource, n);
        EndSlotAction();
      }
      break;
    case kSubMoveTarget:
      if (SlotShown(n)) {
        SwapSlots(S().CopySource, n);
      } else {
        MoveSlot(S().CopySource, n);
      }
      EndSlotAction();
      break;
    default: break;
  }
}

void ClickButton(int32_t hover) {
  switch (hover) {
    case kHoverDelete: S().SaveSubMode = kSubDelete; S().CopySource = 0; break;
    case kHoverCopy: S().SaveSubMode = kSubCopySource; S().CopySource = 0; break;
    case kHoverMove: S().SaveSubMode = kSubMoveSource; S().CopySource = 0; break;
    case kHoverClose: CloseSaveLoadScreen(); break;
    case kHoverPreviousPage: StepPage(-1); break;
    case kHoverNextPage: StepPage(1); break;
    case kHoverSaveMode: SwitchMode(kSaveMode); break;
    case kHoverLoadMode: SwitchMode(kLoadMode); break;
    default: break;
  }
}

bool PanelTaken(int32_t i) {
  const Point at = PanelPosition(i);
  if (!Inside(at.x, at.y, at.x + Cfg(core::kCfgSavePanelWidth),
              at.y + Cfg(core::kCfgSavePanelHeight)))
    return false;
  const int32_t n = SlotOfPanel(i);
  LoadSlotThumbnail(n);
  return SaveMode() || SlotShown(n) || S().SaveSubMode >= kSubCopyTarget;
}

void HoverPanels() {
  S().SaveHover = 0;
  for (int32_t i = 0; i < S().PanelCount; ++i) {
    if (PanelTaken(i)) {
      S().SaveHover = kHoverPanel + i;
      return;
    }
  }
  LoadSlotThumbnail(0);
}

void HoverTabs() {
  for (int32_t p = 0; p < S().PageCount; ++p) {
    const Point at = TabPosition(p);
    if (Inside(at.x, at.y, at.x + Cfg(119), at.y + Cfg(120))) {
      S().SaveHover = p + 1;
      return;
    }
  }
}

// Whether a button is on the screen: some only when the description places them.
bool ButtonShown(int32_t code) {
  switch (code) {
    case kHoverPreviousPage:
    case kHoverNextPage: return Cfg(146) > 0;
    case kHoverCopy: return Cfg(138) > 0;
    case kHoverMove: return Cfg(142) > 0;
    case kHoverSaveMode: return Cfg(154) > 0 && script::GetS(script::kSSaveRestriction) == 0;
    case kHoverLoadMode: return Cfg(158) > 0;
    default: return true;
  }
}

void DrawPanels() {
  const auto& pic = S().Pictures;
  for (int32_t i = 0; i < S().PanelCount; ++i) {
    const Point at = PanelPosition(i);
    const int32_t n = SlotOfPanel(i);
    Blit(at.x, at.y, pic[S().SaveHover == kHoverPanel + i ? kSaveSlotFrameHover : kSaveSlotFrame].graph, 1);
    if (SlotShown(n)) Blit(at.x, at.y, S().Panels[static_cast<size_t>(i)].graph, 1);
    if (n == Slots().LatestSlot) Blit(at.x + Cfg(171), at.y + Cfg(172), pic[kSaveLatestMark].graph, 1);
  }
}

void DrawSubModeButton() {
  const bool blink_on = (g.FrameCounter & kBlinkBit) != 0;
  const int32_t selected = S().Pictures[kSaveSelectedLook].graph;
  switch (S().SaveSubMode) {
    case kSubDelete: if (blink_on) BlitCutRect(134, selected); break;
    case kSubCopySource: BlitCutRect(138, selected); break;
    case kSubMoveSource: BlitCutRect(142, selected); break;
    case kSubCopyTarget: if (blink_on) BlitCutRect(138, selected); break;
    case kSubMoveTarget: if (blink_on) BlitCutRect(142, selected); break;
    default: break;
  }
}

}  // namespace

std::vector<AnsiString> SplitSlotTitle(std::string_view caption, int32_t wrap) {
  std::string_view rest = caption.size() > kTitleStart ? caption.substr(kTitleStart) : std::string_view();
  std::vector<AnsiString> lines;
  while (!rest.empty() && static_cast<int>(lines.size()) < kTitleLines) {
    const size_t separator = FindTitleSeparator(rest);
    std::string_view line = rest.substr(0, separator);
    size_t next = separator == std::string_view::npos ? rest.size() : separator + 2;
    // A cut line goes on with its own rest; the text after its separator follows on later lines.
    if (wrap > 0 && line.size() > static_cast<size_t>(wrap)) {
      next = WrapCut(line, static_cast<size_t>(wrap));
      line = line.substr(0, next);
    }
    lines.emplace_back(line == "(null)" ? std::string_view() : line);
    rest.remove_prefix(next);
  }
  return lines;
}

void OpenSaveLoadScreen(int is_save) {
  if (g.SystemScreen != core::kScreenNone ||
      (is_save == 1 && script::GetS(script::kSSaveRestriction) != 0))
    return;
  sound::PlaySystemSe(kSeOpen);
  ComputeScreenLayout();
  Slots().LatestSlot = core::ReadGameSettingNumber("LATEST_SAVE", 0, 0, kScreenSlots);
  if (S().SavePageMemory == 0) {
    const int32_t page = PageInRange(core::ReadGameSettingNumber("LATEST_SAVE_PAGE", 0, INT32_MIN, INT32_MAX));
    S().SavePageMemory = page;
    S().LoadPageMemory = page;
  }
  scene::StartTransition(2);
  g.SystemScreen = core::kScreenSaveLoad;
  scene::FlushMessageText();
  g.SkipHeld = 0;
  UpdateWindowMenuItems(3);
  S().SaveLoadMode = is_save == 1 ? kSaveMode : kLoadMode;
  LoadPictures();
  RefreshSlotCache();
  if (!SlotShown(Slots().LatestSlot)) Slots().LatestSlot = 0;
  LoadSavePage(PageInRange(SaveMode() ? S().SavePageMemory : S().LoadPageMemory));
  RecreateSaveScreenTextures();
  S().SaveSubMode = kSubNormal;
  S().CopySource = 0;
  S().SaveHover = 0;
}

void CloseSaveLoadScreen() {
  sound::PlaySystemSe(kSeClose);
  for (PanelPicture& p : S().Pictures) FreePicture(p);
  for (PanelPicture& p : S().Panels) FreePicture(p);
  S().Panels.clear();
  S().SaveHover = 0;
  S().SaveSubMode = kSubNormal;
  g.SystemScreen = core::kScreenNone;
  UpdateWindowMenuItems(0);
}

void LoadSavePage(int32_t page) {
  S().SavePage = PageInRange(page);
  // A save records the page shown, which the arrows may take past the remembered one.
  Slots().ScreenPage = S().SavePage;
  RefreshSlotCache();
  for (int32_t i = 0; i < S().PanelCount; ++i) RenderSaveSlot(i);
}

void RenderSaveSlot(int32_t i) {
  if (i < 0 || i >= static_cast<int32_t>(S().Panels.size())) return;
  PanelPicture& panel = S().Panels[static_cast<size_t>(i)];
  platform::ClearSoftImageToColor(panel.soft, 0, 0, 0, 0);
  const int32_t n = SlotOfPanel(i);
  const AnsiString caption = CaptionOf(n);
  if (!caption.empty() && caption != "(null)") {
    DrawCaption(caption, panel.soft);
    if (Cfg(129) != 0) {
      LoadSlotThumbnail(n);
      scene::BlitSoftImage(panel.soft, Cfg(127), Cfg(128), S().Pictures[kSavePreview].soft);
    }
  }
  // Made anew even when empty, so that no earlier caption shows.
  RemakeGraph(panel);
}

void RecreateSaveScreenTextures() {
  for (PanelPicture& p : S().Pictures) RemakeGraph(p);
  for (PanelPicture& p : S().Panels) RemakeGraph(p);
}

void DrawSaveLoadScreen() {
  const auto& pic = S().Pictures;
  const int32_t selected = pic[kSaveSelectedLook].graph;
  platform::SetBlendMode(1, 255);
  Blit(0, 0, pic[kSaveBackground].graph, 0);
  DrawPanels();
  const Point tab = TabPosition(S().SavePage);
  BlitCut(tab.x, tab.y, tab.x + Cfg(119), tab.y + Cfg(120), selected);
  const int32_t hover = S().SaveHover;
  if (hover >= kHoverDelete && hover <= kHoverLoadMode) BlitCutRect(ButtonRect(hover), HoverLookGraph());
  if (S().SaveSubMode == kSubNormal && Cfg(154) > 0) BlitCutRect(SaveMode() ? 154 : 158, selected);
  if (Cfg(129) == 0) Blit(Cfg(127), Cfg(128), pic[kSavePreview].graph, 1);
  if (hover >= 1 && hover <= kMaxSavePages) {
    const Point at = TabPosition(hover - 1);
    platform::SetBlendMode(1, kTabHoverOpacity);
    BlitCut(at.x, at.y, at.x + Cfg(119), at.y + Cfg(120), HoverLookGraph());
    platform::SetBlendMode(1, 255);
  }
  DrawSubModeButton();
}

void UpdateSaveLoadHover() {
  HoverPanels();
  HoverTabs();
  for (int32_t code = kHoverDelete; code <= kHoverLoadMode; ++code) {
    if (ButtonShown(code) && InsideRect(ButtonRect(code))) S().SaveHover = code;
  }
}

void ClickSaveLoadScreen(int buttons) {
  if ((buttons & 2) != 0) {
    if (S().SaveSubMode != kSubNormal) {
      S().SaveSubMode = kSubNormal;
    } else {
      CloseSaveLoadScreen();
    }
    return;
  }
  if ((buttons & 1) == 0) return;
  const int32_t hover = S().SaveHover;
  if (hover >= 1 && hover <= S().PageCount) {
    const int32_t page = hover - 1;
    LoadSavePage(page);
    RememberPage(page, !RotationPage(page));
  } else if (hover >= kHoverDelete && hover <= kHoverLoadMode) {
    ClickButton(hover);
  } else if (hover >= kHoverPanel && hover < kHoverPanel + S().PanelCount) {
    ClickPanel(hover - kHoverPanel);
  }
}

void ConfirmSaveLoadAction() {
  const int32_t i = S().SaveHover - kHoverPanel;
  const int32_t n = SlotOfPanel(i);
  const int kind = S().PanelKind;
  S().PanelKind = 0;
  S().SaveSubMode = kSubNormal;
  if (g.SystemScreen != core::kScreenSaveLoad || i < 0 || i >= S().PanelCount) return;
  switch (kind) {
    case kDialogOverwriteSave: SaveIntoPanel(n, i); break;
    case kDialogDelete:
      if (DeleteSlot(n)) ForgetLatestSlot(n);
      RenderSaveSlot(i);
      break;
    case kDialogLoad:
      // A load that was refused leaves the screen open: the game in play is untouched.
      if (LoadSave(n) && g.SystemScreen == core::kScreenSaveLoad) CloseSaveLoadScreen();
      break;
    case kDialogOverwriteCopy:
      CopySlot(S().CopySource, n);
      S().CopySource = 0;
      LoadSavePage(S().SavePage);
      break;
    default: break;
  }
}

bool LoadSlotThumbnail(int32_t slot) {
  if (slot == 0) return false;
  PanelPicture& preview = S().Pictures[kSavePreview];
  // The thumbnail is read only from a slot file of the whole length.
  const int thumbnail = ReadSlotThumbnail(slot);
  if (thumbnail == -1) {
    ClearPreview();
    return false;
  }
  // Through an image without alpha, so that every pixel of the preview is opaque.
  const int opaque = scene::DuplicateSoftImage(thumbnail);
  scene::BlitSoftImage(preview.soft, 0, 0, opaque);
  platform::FreeSoftImage(opaque);
  platform::FreeSoftImage(thumbnail);
  RemakeGraph(preview);
  return true;
}

void RegisterSaveLoadScreens() {
  scene::Screens.DrawSaveLoadScreen = DrawSaveLoadScreen;
  scene::Screens.OpenSaveLoadScreen = OpenSaveLoadScreen;
}

}  // namespace screens
