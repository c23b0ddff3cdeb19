// The settings screen: opening over a snapshot of the scene, the regions' hover, clicks and
// slider drags, the drawing of the selected looks, knobs and sample window, and closing with
// OK or cancel (which puts back every setting the screen changed).
#include "screens/config_screen.h"

#include <algorithm>

#include "core/configuration.h"
#include "core/game_config.h"
#include "platform/kit.h"
#include "resources/archives.h"
#include "resources/picture_loader.h"
#include "scene/glyph_cache.h"
#include "scene/message_text.h"
#include "scene/message_window.h"
#include "scene/scene_state.h"
#include "scene/screen_hooks.h"
#include "scene/snapshot.h"
#include "scene/soft_image_ops.h"
#include "scene/text_images.h"
#include "scene/transitions.h"
#include "screens/dialog_state.h"
#include "screens/font_chooser.h"
#include "screens/screen_modes.h"
#include "screens/save_files.h"
#include "screens/system_dialog.h"
#include "script/engine_variables.h"
#include "script/game_reset.h"
#include "script/variables.h"
#include "sound/channels.h"

namespace screens {

using core::g;

// The one settings-screen state shared by every function here; picture and graph handles at -1
// mean none.
ConfigScreenState ConfigScreen;

namespace {

// FindConfigHover scans HotRects 0-99 in order, and the lowest-numbered region under the mouse
// wins.
constexpr int kHitSlots = 100;
// After a screen-mode button, clicks and hover are ignored for this many ticks, which
// TickConfigScreen counts down.
constexpr int kLockFrames = 10;
// One arrow press moves a slider by 16 within 0-255, so from 0 the sixteenth press reaches 256 and
// is clamped to 255.
constexpr int kArrowStep = 16;
// Slot 82 is the sample area, whose right and bottom fields hold a width and a height, not edges.
constexpr int kSampleSlot = 82;
// The three colour sliders are drawn only when this region exists in the layout.
constexpr int kColouringSlot = 83;
constexpr int kFontSlot = 30;

// Buttons that set one setting to (slot − first): the selected look marks first + value.
struct ChoiceGroup {
  int first;
  int count;
  int setting;  // G number
};
// Example: slots 11-13 set G65, so a click on slot 13 stores 2, and drawing marks region 11 + G65.
// The slot ranges of the groups do not overlap, so at most one group matches a slot. Slots 0-2,
// the screen mode, are handled apart.
constexpr ChoiceGroup kChoiceGroups[] = {
    {3, 2, 61},  {5, 2, 62},  {7, 2, 63},  {9, 2, 64},  {11, 3, 65}, {14, 5, 66}, {48, 4, 86},
    {52, 4, 87}, {56, 4, 88}, {60, 4, 89}, {73, 2, 54}, {75, 2, 55}, {77, 2, 56}, {79, 2, 57},
};

// Buttons that toggle one setting each between 0 and 1 (slot first + i → G(setting + i)).
struct ToggleGroup {
  int first;
  int count;
  int setting;
  bool selected_when_zero;  // the "on" of the switches that turn something off
};
// Slots 19-22 drive G95-G98 and slots 32-47 drive G70-G85, and both are drawn as selected while
// the value is 0. Slot 31 (G68) is drawn as selected while its value is nonzero.
constexpr ToggleGroup kToggleGroups[] = {
    {19, 4, 95, true}, {31, 1, 68, false}, {32, 16, 70, true}, {72, 1, 59, true},
};

// Sliders: slot → G number; the knobs are drawn in this order.
struct SliderSlot {
  int slot;
  int setting;
};
// Slots 23-27 are the volume sliders, whose changes reapply the volumes at once.
constexpr SliderSlot kSliders[] = {
    {23, 90}, {24, 91}, {25, 92}, {26, 93}, {27, 94}, {29, 67}, {71, 69}, {81, 58},
};
// Slots 84-86 set G48, G47 and G46, and each change reloads the window picture so the sample shows
// it.
constexpr SliderSlot kColourSliders[] = {{84, 48}, {85, 47}, {86, 46}};

int32_t G(int n) { return script::GetG(n); }
using core::Cfg;
// The index is unchecked, and callers pass slots 0-99.
const core::HotRect& Rect(int slot) { return g.Config.HotRects[static_cast<size_t>(slot)]; }
// Indices 0-1 and 2-3 are the left and right arrows' offsets from a slider's left and top, and 4-5
// are the arrow width and height.
int32_t ArrowLayout(int i) { return g.Config.ConfigScreenLayout[static_cast<size_t>(i)]; }

// The test is half-open, so the right and bottom edges lie outside.
bool Inside(int x, int y, int left, int top, int right, int bottom) {
  return x >= left && x < right && y >= top && y < bottom;
}

// The slider setting of a slot, or -1 when the slot is no slider.
int SliderSetting(int slot) {
  for (const SliderSlot& s : kSliders) {
    if (s.slot == slot) return s.setting;
  }
  for (const SliderSlot& s : kColourSliders) {
    if (s.slot == slot) return s.setting;
  }
  return -1;
}

bool IsVolumeSlot(int slot) { return slot >= 23 && slot <= 27; }
bool IsColourSlot(int slot) { return slot >= 84 && slot <= 86; }

// This serves both clicks and drags; a slot without a slider setting does nothing, so holding the
// button over an ordinary button changes nothing.
void ChangeSlider(int slot) {
  const int setting = SliderSetting(slot);
  if (setting < 0) return;
  script::SetG(setting, SliderValueFromMouse(slot, G(setting)));
  if (IsVolumeSlot(slot)) sound::ApplyVolumes();
  if (IsColourSlot(slot)) scene::LoadWindowImage(1);
}

// ---- Pictures -------------------------------------------------------------------------------

void FreeHandles(std::initializer_list<int32_t*> handles, int (*free)(int)) {
  // Each handle is reset to -1 after freeing, which GraphOf and the drawing checks read as absent.
  for (int32_t* h : handles) {
    free(*h);
    *h = -1;
  }
}

void FreeGraphs() {
  ConfigScreenState& c = ConfigScreen;
  FreeHandles({&c.BackgroundGraph, &c.SelectedGraph, &c.HoverGraph, &c.KnobGraph, &c.SampleGraph,
               &c.SamplePageGraph},
              platform::FreeGraph);
}

// The graphs are freed before the soft images they were made from.
void FreePictures() {
  ConfigScreenState& c = ConfigScreen;
  FreeGraphs();
  FreeHandles({&c.BackgroundImage, &c.SelectedImage, &c.HoverImage, &c.KnobImage, &c.SampleImage},
              platform::FreeSoftImage);
}

// A screen-sized copy of the scene snapshot with the named picture blended over it; -1 when
// the picture is missing.
int32_t OverSnapshot(const char* name, int snapshot) {
  const int picture = resources::LoadImage(name);
  if (picture == -1) return -1;
  // The composite is screen-sized, so regions cut from it use screen coordinates directly.
  const int image = platform::NewArgbSoftImage(g.Config.ScreenWidth, g.Config.ScreenHeight);
  scene::BlitSoftImage(image, 0, 0, snapshot);
  scene::BlendSoftImage(image, 0, 0, picture);
  // Only the picture is freed here; the snapshot is shared by the three composites, and
  // LoadPictures frees it.
  platform::FreeSoftImage(picture);
  return image;
}

void LoadPictures() {
  ConfigScreenState& c = ConfigScreen;
  // The previous set is freed first, which also resets every handle to -1, so a missing sample
  // picture stays -1.
  FreePictures();
  // One snapshot of the scene is taken for all three composites and freed at the end.
  const int snapshot = scene::CaptureSceneSnapshot();
  c.BackgroundImage = OverSnapshot("sys_cfg1", snapshot);
  c.SelectedImage = OverSnapshot("sys_cfg2", snapshot);
  // When sys_cfg4 is absent, the hover composite is made from sys_cfg2, the same look as the
  // selected one.
  c.HoverImage = OverSnapshot(resources::ImageExists("sys_cfg4") != 0 ? "sys_cfg4" : "sys_cfg2", snapshot);
  c.KnobImage = resources::LoadImage("sys_cfg3");
  // A negative width is treated as 0, so the slider travel then spans the whole track.
  c.KnobWidth = std::max(platform::GetSoftImageWidth(c.KnobImage), 0);
  if (resources::ImageExists("sys_cfg_sample") != 0) c.SampleImage = resources::LoadImage("sys_cfg_sample");
  scene::FreeSceneSnapshot();
}

// A -1 handle passes through, so a missing picture gives a missing graph.
int32_t GraphOf(int32_t soft) { return soft == -1 ? -1 : platform::GraphFromSoftImage(soft); }

// ---- Drawing --------------------------------------------------------------------------------

// Cut without alpha: a look composed over a transparent snapshot (a scene without background)
// keeps the snapshot's alpha 0 and would not show at all.
void BlitRect(int left, int top, int width, int height, int graph) {
  // Drawing is offset by MouseOffset, while the source coordinates are the screen's own because
  // each look is screen-sized.
  const platform::KitPoint o = platform::MouseOffset;
  platform::BlitGraphRect(o.x + left, o.y + top, left, top, width, height, graph, 0);
}

void DrawRegionFrom(int slot, int graph) {
  const core::HotRect& r = Rect(slot);
  // Kind 0 means the region is absent from this layout, so nothing is drawn.
  if (r.kind == 0) return;
  BlitRect(r.left, r.top, r.right - r.left, r.bottom - r.top, graph);
}

void DrawConfigRegion(int slot) { DrawRegionFrom(slot, ConfigScreen.SelectedGraph); }

void DrawConfigRegionHover(int slot) {
  if (ConfigScreen.HoverGraph != -1) {
    DrawRegionFrom(slot, ConfigScreen.HoverGraph);
    return;
  }
  // Without a hover look, the selected look is drawn at half opacity (128 of 255), and then the
  // blend mode is put back for later drawing.
  platform::SetBlendMode(1, 128);
  DrawRegionFrom(slot, ConfigScreen.SelectedGraph);
  platform::SetBlendMode(1, 255);
}

// The region first + value when the value names one of the group's regions.
void DrawChoice(int first, int count, int32_t value) {
  // Out-of-range values draw nothing; for example, G65 = 5 in a three-button group.
  if (value >= 0 && value < count) DrawConfigRegion(first + value);
}

void DrawSelectedRegions() {
  // The screen mode selects region 0, 1 or 2.
  DrawChoice(0, 3, g.ScreenMode);
  for (const ChoiceGroup& c : kChoiceGroups) DrawChoice(c.first, c.count, G(c.setting));
  for (const ToggleGroup& t : kToggleGroups) {
    for (int i = 0; i < t.count; ++i) {
      // Example: G95 = 0 draws region 19, and G68 = 1 draws region 31.
      if ((G(t.setting + i) == 0) == t.selected_when_zero) DrawConfigRegion(t.first + i);
    }
  }
}

// The hovered arrow of a hovered slider, cut from the selected look.
void DrawHoveredArrow() {
  // ConfigHover holds slot + 1, and it is checked before ConfigArrow, which keeps its last value
  // when nothing is hovered.
  const int slot = ConfigScreen.ConfigHover - 1;
  if (slot < 0 || ConfigScreen.ConfigArrow == 0 || Rect(slot).kind != 2) return;
  // Arrow 1 uses offsets 0-1 and arrow 2 uses offsets 2-3, and both take their size from entries
  // 4-5.
  const int i = ConfigScreen.ConfigArrow == 1 ? 0 : 2;
  BlitRect(Rect(slot).left + ArrowLayout(i), Rect(slot).top + ArrowLayout(i + 1), ArrowLayout(4),
           ArrowLayout(5), ConfigScreen.SelectedGraph);
}

void DrawConfigSlider(int slot, int32_t value) {
  const core::HotRect& r = Rect(slot);
  if (r.kind == 0) return;
  // The arithmetic is 64-bit so the product cannot overflow. Example: a track from 100 to 356 with
  // a 16-wide knob gives a travel of 240, and value 127 puts the knob at 100 + 240·127/256 = 219.
  const int64_t travel = static_cast<int64_t>(r.right) - r.left - ConfigScreen.KnobWidth;
  const int64_t x = r.left + travel * std::clamp(value, 0, 255) / 256;
  const platform::KitPoint o = platform::MouseOffset;
  platform::BlitGraph(o.x + static_cast<int>(x), o.y + r.top, ConfigScreen.KnobGraph, 1);
}

void DrawKnobs() {
  for (const SliderSlot& s : kSliders) DrawConfigSlider(s.slot, G(s.setting));
  DrawChoice(kColouringSlot, 2, G(script::kGWindowTint));
  // The colour knobs are drawn only when the colouring region is present.
  if (Rect(kColouringSlot).kind != 0) {
    for (const SliderSlot& s : kColourSliders) DrawConfigSlider(s.slot, G(s.setting));
  }
}

// Slot 82 holds left, top, width and height of the sample area.
void DrawConfigSample() {
  const core::HotRect& area = Rect(kSampleSlot);
  // These are the width and height, following the slot 82 convention.
  const int w = area.right;
  const int h = area.bottom;
  const int text_x = script::GetS(script::kSTextX);
  const int text_y = script::GetS(script::kSTextY);
  const platform::KitPoint o = platform::MouseOffset;
  // Behind the window goes the sample picture when there is one; otherwise it is the scene
  // background cut from where the message window sits.
  if (ConfigScreen.SampleGraph != -1) {
    platform::BlitGraph(o.x + area.left, o.y + area.top, ConfigScreen.SampleGraph, 1);
  } else {
    platform::BlitGraphRect(o.x + area.left, o.y + area.top, script::GetS(script::kSWindowX),
                            script::GetS(script::kSWindowY), w, h,
                            scene::Scene.background.graph, 0);
  }
  // The window is laid over at the player's opacity setting, clamped to 0-255.
  platform::SetBlendMode(1, std::clamp(G(script::kGWindowOpacity), 0, 255));
  platform::BlitGraphRect(o.x + area.left, o.y + area.top, 0, 0, w, h, scene::Window.WindowGraph, 1);
  platform::SetBlendMode(1, 255);
  // The page text starts at the text offset inside the window and is clipped to the rest of the
  // area.
  platform::BlitGraphRect(o.x + area.left + text_x, o.y + area.top + text_y, 0, 0, w - text_x,
                          h - text_y, ConfigScreen.SamplePageGraph, 1);
}

// ---- Clicks ---------------------------------------------------------------------------------

bool ClickChoice(int slot) {
  for (const ChoiceGroup& c : kChoiceGroups) {
    if (slot >= c.first && slot < c.first + c.count) {
      script::SetG(c.setting, slot - c.first);
      return true;
    }
  }
  return false;
}

// Any nonzero value counts as on and becomes 0.
void Toggle(int setting) { script::SetG(setting, G(setting) == 0 ? 1 : 0); }

bool ClickToggle(int slot) {
  for (const ToggleGroup& t : kToggleGroups) {
    if (slot < t.first || slot >= t.first + t.count) continue;
    // Slot first + i flips G(setting + i); for example, slot 34 flips G72.
    Toggle(t.setting + slot - t.first);
    if (slot == 19) {
      // The music switch takes effect by starting the current track again.
      const int32_t n = script::GetS(script::kSMusic);
      // The track number is read first, then playback is stopped and the same track started again.
      sound::PlayBgm(0);
      sound::PlayBgm(n);
    }
    return true;
  }
  return false;
}

void CloseThenAsk(int message, int kind) {
  // Settings are kept, not cancelled, before the title or exit question opens.
  CloseConfigScreen(0);
  ShowSystemDialog(Dialog.SystemMessages[static_cast<size_t>(message)], kind);
}

void ClickOther(int slot) {
  switch (slot) {
    case 0: case 1: case 2:
      SetScreenMode(slot);
      // After the mode switch, input is ignored for kLockFrames ticks.
      ConfigScreen.ConfigLock = kLockFrames;
      break;
    case 28: sound::PlayVoice("CV_TEST"); break;
    case kFontSlot: OpenFontChooser(); break;
    case 64: case 69: case 70: CloseConfigScreen(0); break;
    case 65: CloseConfigScreen(1); break;
    case 66: ResetConfigDefaults(); break;
    case 67: CloseThenAsk(kMessageTitle, kDialogTitle); break;
    case 68: CloseThenAsk(kMessageExit, kDialogExit); break;
    case kColouringSlot:
      // Flipping G49 and reloading the window picture shows the new colouring in the sample at
      // once.
      Toggle(49);
      scene::LoadWindowImage(1);
      break;
    case 87: sound::PlayVoice("SE_TEST"); break;
    case 88: sound::PlayVoice("LPSE_TEST"); break;
    default: break;
  }
}

void ClickSlot(int slot) {
  // Slots 87 and above, and slots 28, 64 and 65, play their own sounds instead of the click.
  if (slot < 87 && slot != 28 && slot != 64 && slot != 65) sound::PlaySystemSe(1);
  // The order matters: sliders first, then choice groups, then toggles, and last the
  // single-purpose slots.
  if (SliderSetting(slot) >= 0) {
    ChangeSlider(slot);
  } else if (!ClickChoice(slot) && !ClickToggle(slot)) {
    ClickOther(slot);
  }
}

// ---- Backup ---------------------------------------------------------------------------------

void TakeBackup() {
  ConfigBackupState& b = ConfigScreen.ConfigBackup;
  // The values are copied in order, so b.G[i] holds G(46 + i), up to G99.
  for (int i = 0; i < kBackedUpGCount; ++i) b.G[static_cast<size_t>(i)] = G(kFirstBackedUpG + i);
  b.ScreenMode = g.ScreenMode;
  b.FontName = g.FontName;
  b.FontSizeBase = g.FontSizeBase;
}

// Cancel: the settings, the screen mode and the font as they were at opening, made visible and
// audible again.
void RestoreBackup() {
  const ConfigBackupState& b = ConfigScreen.ConfigBackup;
  // This is compared before the restore overwrites the values, since afterwards the two sides
  // would always match.
  const bool font_changed = g.FontName != b.FontName || g.FontSizeBase != b.FontSizeBase ||
                            G(script::kGBold) != b.G[script::kGBold - kFirstBackedUpG] ||
                            G(script::kGFontAdjust) != b.G[script::kGFontAdjust - kFirstBackedUpG];
  for (int i = 0; i < kBackedUpGCount; ++i) script::SetG(kFirstBackedUpG + i, b.G[static_cast<size_t>(i)]);
  g.FontName = b.FontName;
  g.FontSizeBase = b.FontSizeBase;
  // The restored values are applied as well: the screen mode, the window picture and the volumes,
  // with the glyph cache rebuilt only when the font changed.
  SetScreenMode(b.ScreenMode);
  scene::LoadWindowImage(1);
  sound::ApplyVolumes();
  if (font_changed) scene::BuildGlyphCache();
}

// The face is stored only when the player chose one other than the game's default, so that the
// start-up's own choice stays in force otherwise.
void StoreFontSettings() {
  // An empty name is written when the face is the default.
  core::WriteGameSettingText("FONT_NAME", g.FontName == g.DefaultFontFace ? platform::AnsiString() : g.FontName);
  core::WriteGameSettingNumber("FONT_ADJ", std::clamp(G(script::kGFontAdjust), 0, 2));
}

}  // namespace

int32_t SliderValueFromMouse(int slot, int32_t value) {
  const core::HotRect& r = Rect(slot);
  // An absent region gives 0.
  if (r.kind == 0) return 0;
  // On an arrow, the value steps from its current value instead of following the mouse.
  if (r.kind == 2 && ConfigScreen.ConfigArrow == 1) return std::max(value - kArrowStep, 0);
  if (r.kind == 2 && ConfigScreen.ConfigArrow == 2) return std::min(value + kArrowStep, 255);
  const int64_t x = g.MouseX;
  const int64_t half = ConfigScreen.KnobWidth / 2;
  // Example: a track from 100 to 356 with a 16-wide knob gives half = 8 and travel = 240. An x
  // below 108 gives 0, x at 348 or beyond gives 255, and x = 228 gives (228−100−8)·255/240 = 127.
  if (x < r.left + half) return 0;
  if (x >= r.right - half) return 255;
  // A track no wider than its knob has only its two ends.
  const int64_t travel = static_cast<int64_t>(r.right) - r.left - ConfigScreen.KnobWidth;
  if (travel <= 0) return 255;
  return static_cast<int32_t>(std::clamp<int64_t>((x - r.left - half) * 255 / travel, 0, 255));
}

void OpenConfigScreen() {
  // A hidden message window is faded back in and counts as no screen, so the settings can open
  // over it; any other system screen blocks opening.
  if (g.SystemScreen == core::kScreenWindowHidden) {
    scene::ShowWindowFade(0);
    g.SystemScreen = core::kScreenNone;
  }
  if (g.SystemScreen != core::kScreenNone) return;
  script::Commands.UpdateWindowMenuItems(3);
  scene::FlushMessageText();
  scene::StartTransition(1);
  sound::PlaySystemSe(5);
  LoadPictures();
  // Graphs are made right after the soft images, so the first draw has them.
  RecreateConfigTextures();
  // The four variables named by HotRectGroup are copied into the option G values the screen edits,
  // and CloseConfigScreen copies them back.
  for (int i = 0; i < 4; ++i)
    script::SetG(script::kGOptionGroups + i,
                 script::GetVariable(g.Config.HotRectGroup[static_cast<size_t>(i)]));
  // The backup is taken after the copy above, so it records the values the screen shows at
  // opening.
  TakeBackup();
  // With an arrow size set, the five volume sliders always get arrows, while 29, 71 and 81 get
  // them only when present, so absent regions stay kind 0.
  if (ArrowLayout(4) != 0) {
    for (int slot = 23; slot <= 27; ++slot) g.Config.HotRects[static_cast<size_t>(slot)].kind = 2;
    for (int slot : {29, 71, 81}) {
      if (Rect(slot).kind != 0) g.Config.HotRects[static_cast<size_t>(slot)].kind = 2;
    }
  }
  ConfigScreen.ConfigHover = 0;
  ConfigScreen.ConfigArrow = 0;
  ConfigScreen.ConfigLock = 0;
  g.SystemScreen = core::kScreenSettings;
}

void CloseConfigScreen(int cancel) {
  // The chooser is closed and the pictures are freed before any setting is stored.
  CloseFontChooser();
  FreePictures();
  g.SystemScreen = core::kScreenNone;
  script::Commands.UpdateWindowMenuItems(0);
  core::WriteGameSettingNumber("SOUND_GLOBAL", G(script::kGSoundGlobal));
  // Cancel restores the backup before the steps below, so the stored font, the typing delay and
  // the save all get the restored settings.
  if (cancel != 0) {
    sound::PlaySystemSe(2);
    RestoreBackup();
  } else {
    sound::PlaySystemSe(3);
    core::WriteGameSettingNumber("CFG_SCR", g.ScreenMode);
  }
  StoreFontSettings();
  for (int i = 0; i < 4; ++i)
    script::SetVariable(g.Config.HotRectGroup[static_cast<size_t>(i)],
                        G(script::kGOptionGroups + i));
  script::Commands.SetTypingDelay(script::TypingDelayFromSettings());
  // With linked volumes, the loop-sound volume follows the sound volume.
  if (g.Config.VolumeLink != 0) script::SetG(script::kGLoopSoundVolume, G(script::kGSoundVolume));
  // The save comes last, so the file holds everything set above.
  WriteSave(0);
}

namespace {

// The region under the mouse (or one of its arrows), into ConfigHover and ConfigArrow.
void FindConfigHover() {
  ConfigScreenState& c = ConfigScreen;
  const int x = g.MouseX;
  const int y = g.MouseY;
  const int aw = ArrowLayout(4);
  const int ah = ArrowLayout(5);
  c.ConfigHover = 0;
  for (int k = 0; k < kHitSlots; ++k) {
    const core::HotRect& r = Rect(k);
    if (r.kind == 0) continue;
    int arrow = -1;
    // Being inside the region counts before its arrows; arrows are tried only for kind 2 and may
    // lie outside the region.
    if (Inside(x, y, r.left, r.top, r.right, r.bottom)) {
      arrow = 0;
    } else if (r.kind == 2) {
      const int lx = r.left + ArrowLayout(0), ly = r.top + ArrowLayout(1);
      const int rx = r.left + ArrowLayout(2), ry = r.top + ArrowLayout(3);
      if (Inside(x, y, lx, ly, lx + aw, ly + ah)) arrow = 1;
      else if (Inside(x, y, rx, ry, rx + aw, ry + ah)) arrow = 2;
    }
    if (arrow < 0) continue;
    c.ConfigHover = k + 1;
    c.ConfigArrow = arrow;
    break;
  }
}

}  // namespace

void ClickConfigScreen(int buttons) {
  // A press during the lock is dropped, not queued.
  if (ConfigScreen.ConfigLock != 0) return;
  if (FontChooser.FontChooserOpen != 0) {
    ClickFontChooser(buttons);
    // Closed: the hover is the settings' again, found where the mouse is (the press that
    // closed the chooser drags nothing).
    if (FontChooser.FontChooserOpen == 0) FindConfigHover();
    return;
  }
  // Bit 2, the right button, cancels whatever is hovered.
  if ((buttons & 2) != 0) {
    CloseConfigScreen(1);
    return;
  }
  // A click needs bit 1 and a region under the mouse.
  if ((buttons & 1) == 0 || ConfigScreen.ConfigHover == 0) return;
  ClickSlot(ConfigScreen.ConfigHover - 1);
}

void UpdateConfigHover() {
  if (ConfigScreen.ConfigLock != 0) return;
  if (FontChooser.FontChooserOpen != 0) {
    UpdateFontChooserHover();
    return;
  }
  FindConfigHover();
  const ConfigScreenState& c = ConfigScreen;
  // Holding the left button while moving drags the slider under the mouse; other regions ignore
  // this.
  if ((g.MouseButtons & 1) != 0 && c.ConfigHover != 0) ChangeSlider(c.ConfigHover - 1);
}

void TickConfigScreen() {
  // The lock counts down to 0 and stays there.
  if (ConfigScreen.ConfigLock > 0) ConfigScreen.ConfigLock -= 1;
}

void DrawConfigScreen() {
  const platform::KitPoint o = platform::MouseOffset;
  platform::SetBlendMode(1, 255);
  platform::BlitGraph(o.x, o.y, ConfigScreen.BackgroundGraph, 0);
  // The font chooser stands over the settings drawn whole; only the hover is theirs alone.
  const bool chooser = FontChooser.FontChooserOpen != 0;
  DrawSelectedRegions();
  if (!chooser) DrawHoveredArrow();
  if (!chooser && ConfigScreen.ConfigHover != 0)
    DrawConfigRegionHover(ConfigScreen.ConfigHover - 1);
  DrawKnobs();
  // The sample is drawn only when slot 82 exists.
  if (Rect(kSampleSlot).kind != 0) DrawConfigSample();
  if (chooser) DrawFontChooser();
}

void RecreateConfigTextures() {
  ConfigScreenState& c = ConfigScreen;
  // Graphs are remade from the soft images kept by LoadPictures, while the sample page graph comes
  // from the current text page.
  FreeGraphs();
  c.BackgroundGraph = GraphOf(c.BackgroundImage);
  c.SelectedGraph = GraphOf(c.SelectedImage);
  c.HoverGraph = GraphOf(c.HoverImage);
  c.KnobGraph = GraphOf(c.KnobImage);
  c.SampleGraph = GraphOf(c.SampleImage);
  c.SamplePageGraph = GraphOf(scene::TextPage.PageImage);
  CloseFontChooser();
}

void ResetConfigDefaults() {
  // The glyph cache is rebuilt only when the font actually differs from the default.
  if (g.FontName != g.DefaultFontFace || G(script::kGBold) != 0 || G(script::kGFontAdjust) != 0) {
    g.FontName = g.DefaultFontFace;
    script::SetG(script::kGBold, 0);
    script::SetG(script::kGFontAdjust, 0);
    g.FontSizeBase = Cfg(core::kCfgFontSize);
    scene::BuildGlyphCache();
  }
  const int pairs[][2] = {{66, 210}, {63, 211}, {54, 212}, {55, 213}, {56, 214}, {57, 215},
                          {48, 217}, {47, 218}, {46, 219}, {69, 220}, {58, 221}, {65, 222}};
  // Each pair sets G(first) to the configuration value numbered second.
  for (const auto& p : pairs) script::SetG(p[0], Cfg(p[1]));
  for (int n : {61, 62, 64, 68}) script::SetG(n, 0);
  for (int n = 95; n <= 98; ++n) script::SetG(n, 0);
  // The five volumes come from five consecutive configuration values.
  for (int i = 0; i < 5; ++i) script::SetG(script::kGMasterVolume + i, Cfg(core::kCfgVolumes + i));
  script::SetG(script::kGWindowOpacity, Cfg(core::kCfgWindowOpacity));
  // G70-G89 covers the toggles of slots 32-47 and the choice groups on G86-G89.
  for (int n = 70; n <= 89; ++n) script::SetG(n, 0);
  sound::ApplyVolumes();
  // The sample shows the default window colours at once.
  scene::LoadWindowImage(1);
}

void RegisterConfigScreens() {
  // These hooks let the scene code draw and open this screen.
  scene::Screens.DrawConfigScreen = DrawConfigScreen;
  scene::Screens.OpenConfigScreen = OpenConfigScreen;
}

void RegisterConfigCommands(script::CommandTable& table) { table.CommandConfig = OpenConfigScreen; }

}  // namespace screens
