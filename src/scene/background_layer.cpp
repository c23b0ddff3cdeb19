// The background and overlay layers: pictures, solid colours and '#' composites made into
// graphs and drawn in the composer's turn, the zoomed background pasted together on the
// processor, and the script commands BG, GRA, BGKEEP, OVR and BGZOOM.
#include "scene/background_layer.h"

#include <algorithm>
#include <vector>

#include "core/game_config.h"
#include "platform/kit.h"
#include "resources/picture_loader.h"
#include "resources/resources_state.h"
#include "scene/characters.h"
#include "scene/engine_vars.h"
#include "scene/message_text.h"
#include "scene/transitions.h"
#include "scene/screen_hooks.h"
#include "scene/set_rules.h"
#include "scene/picture_cache.h"
#include "scene/scroll.h"
#include "scene/soft_image_ops.h"
#include "script/engine_variables.h"

namespace scene {

namespace {

constexpr int kRuleLinesPerEntry = 5;  // the base and up to four parts
constexpr int32_t kEffectsOffTransition = 4;
// Far outside any screen, yet safe to add offsets to: draw positions are cut to this.

int HexDigitTimes16(char c) {
  if (c >= '0' && c <= '9') return (c - '0') * 16;
  if (c >= 'A' && c <= 'F') return (c - 'A' + 10) * 16;
  return 255;
}

// The layer lines of a '#' entry (at most five; the first is the base), or false when the
// entry is not listed; with `strip_variant` a file's trailing '_' is dropped.
bool FindBackgroundEntry(const AnsiString& name, std::vector<AnsiString>* lines, bool strip_variant) {
  if (!FindRuleEntry(resources::Res.BgRuleLines, name, kRuleLinesPerEntry, lines)) return false;
  for (AnsiString& line : *lines) {
    if (strip_variant && !line.empty() && line.back() == '_') line.pop_back();
  }
  return true;
}

int32_t ScreenWidth() { return core::g.Config.ScreenWidth; }
int32_t ScreenHeight() { return core::g.Config.ScreenHeight; }

void ReplaceGraph(int32_t* graph, int soft) {
  platform::FreeGraph(*graph);
  *graph = platform::GraphFromSoftImage(soft);
}

void FreeZoomPicture(ZoomLayers& z) {
  platform::FreeSoftImage(z.picture);
  z.picture = -1;
}

// A composite whose base line is empty, or missing, has no base picture: its parts lie on a
// transparent picture of the screen size, and nothing of the background before stays.
bool HasNoBase(const std::vector<AnsiString>& lines) { return lines.empty() || lines[0].empty(); }

void PasteNoZoomBase() {
  ZoomLayers& z = Scene.zoom;
  FreeZoomPicture(z);
  z.picture = NewEmptyScreenImage();
  SetSVar(script::kSZoomPictureWidth, ScreenWidth());
  SetSVar(script::kSZoomPictureHeight, ScreenHeight());
}

// While the zoom is active a composite's base goes into the zoom picture through the cache of
// bases, so that a change of parts over the same base does not read the base again.
void PasteZoomBase(const AnsiString& base) {
  ZoomLayers& z = Scene.zoom;
  if (z.picture == -1) z.picture = resources::LoadImage(base);
  for (ZoomLayerEntry& e : z.ZoomLayerCache) {
    if (!e.name.empty() && e.name == base) {
      BlitSoftImage(z.picture, 0, 0, e.soft);
      SetSVar(script::kSZoomPictureWidth, e.width);
      SetSVar(script::kSZoomPictureHeight, e.height);
      return;
    }
  }
  z.position = (z.position + 1) % kZoomLayerEntries;
  ZoomLayerEntry& e = z.ZoomLayerCache[z.position];
  platform::FreeSoftImage(e.soft);
  e.soft = resources::LoadImage(base);
  int w = 0;
  int h = 0;
  platform::QuerySoftImageSize(e.soft, &w, &h);
  if (w == SVar(script::kSZoomPictureWidth) && h == SVar(script::kSZoomPictureHeight) &&
      z.picture != -1) {
    BlitSoftImage(z.picture, 0, 0, e.soft);
  } else {
    FreeZoomPicture(z);
    z.picture = DuplicateSoftImage(e.soft);
  }
  e.width = w;
  e.height = h;
  e.name = base;
  SetSVar(script::kSZoomPictureWidth, w);
  SetSVar(script::kSZoomPictureHeight, h);
}

void PasteZoomPart(const SpritePart& layer) {
  const int part = resources::LoadImage(layer.file);
  AlphaBlitSoftImage(Scene.zoom.picture, layer.x, layer.y, part);
  platform::FreeSoftImage(part);
}

// The background `n` pasted into the zoom picture: a plain picture replaces it, a composite's
// base and parts go onto it.
void PasteZoomPicture(const AnsiString& n) {
  ZoomLayers& z = Scene.zoom;
  std::vector<AnsiString> lines;
  if (n.empty() || n[0] != '#' || !FindBackgroundEntry(n, &lines, false)) {
    FreeZoomPicture(z);
    z.picture = resources::LoadImage(n);
    return;
  }
  if (HasNoBase(lines)) PasteNoZoomBase();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    if (i == 0) {
      PasteZoomBase(lines[i]);
    } else {
      PasteZoomPart(ParseBackgroundLayer(lines[i]));
    }
  }
}

// Step 4: a new background while the zoom is active goes into the zoom picture. True when the
// background is done; false when an 'S' name ended the zoom and it goes on as a plain one.
bool ShowZoomedBackground(const AnsiString& n, int effect) {
  ZoomLayers& z = Scene.zoom;
  platform::FreeGraph(z.graph);
  z.graph = -1;
  PasteZoomPicture(n);
  if (!n.empty() && n[0] == 'S') {
    ClearZoomLayers();
    return false;
  }
  z.graph = platform::GraphFromSoftImage(z.picture);
  if (effect >= 0) StartTransition(effect);
  return true;
}

void FlushBackgroundParts() { LoadBackgroundPart({}); }

void EmptyBackgroundLayer() {
  BackgroundLayer& bg = Scene.background;
  platform::FreeGraph(bg.graph);
  bg.graph = -1;
  platform::FreeSoftImage(bg.solidImage);
  bg.solidImage = -1;
  bg.partCount = 0;
}

// Zoom variables can hold anything a script stored: their sums and differences wrap as
// 32-bit values instead of overflowing.


// Composite parts are drawn whole at their offsets, also where they reach past the base.
void DrawBackgroundPart(const PartCacheEntry& e, int32_t x, int32_t y) {
  platform::BlitGraph(ClampPosition(static_cast<int64_t>(x) + e.x),
                      ClampPosition(static_cast<int64_t>(y) + e.y), e.graph, 1);
}

void DrawPlainBackground(int32_t x, int32_t y) {
  const BackgroundLayer& bg = Scene.background;
  if (bg.graph != -1) platform::BlitGraph(x, y, bg.graph, 0);
  for (int k = 0; k < bg.partCount && k < kBackgroundPartSlots; ++k) {
    const int idx = bg.parts[k];
    if (idx < 0 || idx >= kBackgroundPartEntries) continue;
    DrawBackgroundPart(Scene.BackgroundPartCache[idx], x, y);
  }
}

// The zoomed background: the glide advances one step, then the picture's point (cx, cy) lands
// on the screen centre at z / 1000 of its size.
void DrawZoomedBackground(int32_t x, int32_t y) {
  if (SVar(script::kSZoomSteps) != 0) {
    SetSVar(script::kSZoomCentreX, WrapInt32(int64_t{SVar(script::kSZoomCentreX)} + SVar(159)));
    SetSVar(script::kSZoomCentreY, WrapInt32(int64_t{SVar(script::kSZoomCentreY)} + SVar(160)));
    SetSVar(script::kSZoomFactor, WrapInt32(int64_t{SVar(script::kSZoomFactor)} + SVar(161)));
    SetSVar(script::kSZoomSteps, WrapInt32(int64_t{SVar(script::kSZoomSteps)} - 1));
    if (SVar(script::kSZoomSteps) == 0) {
      SetSVar(script::kSZoomCentreX, SVar(script::kSZoomTargetX));
      SetSVar(script::kSZoomCentreY, SVar(script::kSZoomTargetY));
    }
  }
  const int64_t cx = SVar(script::kSZoomCentreX) >> 8;
  const int64_t cy = SVar(script::kSZoomCentreY) >> 8;
  const int64_t z = SVar(script::kSZoomFactor) >> 8;
  const int64_t left = static_cast<int64_t>(x) + ScreenWidth() / 2;
  const int64_t top = static_cast<int64_t>(y) + ScreenHeight() / 2;
  platform::BlitGraphStretched(
      ClampPosition(left + (-cx * z) / 1000),
      ClampPosition(top + (-cy * z) / 1000),
      ClampPosition(left + ((SVar(script::kSZoomPictureWidth) - cx) * z) / 1000),
      ClampPosition(top + ((SVar(script::kSZoomPictureHeight) - cy) * z) / 1000),
      Scene.zoom.graph, 0);
}



// The zoom picture: the picture just shown as read from its file. Untinted, the picture cache
// holds exactly those pixels (`cached`), and a copy of it shares them instead of a second
// decoding; tinted, or evicted by the parts loaded since, the file is read again.
int ZoomPictureOf(const AnsiString& shown, int cached) {
  // A solid colour has no picture to read again: its own image stands in for it.
  if (Scene.background.solidImage != -1) return DuplicateSoftImage(Scene.background.solidImage);
  if (shown.empty()) return NewEmptyScreenImage();  // a composite without a base
  if (cached != -1 && SVar(script::kSPictureTint) == 0) {
    const int copy = platform::NewSoftImageCopy(cached);
    if (copy != -1) return copy;
  }
  return resources::LoadImage(shown);
}

// Step 6 with S150 at 1: the zoom starts from the picture just shown (`cached`, its picture
// cache entry, -1 none) and its listed parts.
void StartZoom(const AnsiString& shown, int cached, int32_t width, int32_t height) {
  ZoomLayers& z = Scene.zoom;
  SetSVar(script::kSZoomState, script::kZoomActive);
  if (SVar(script::kSZoomCentreX) == 0 && SVar(script::kSZoomCentreY) == 0) {
    SetSVar(script::kSZoomCentreX, (width / 2) << 8);
    SetSVar(script::kSZoomCentreY, (height / 2) << 8);
  }
  SetSVar(script::kSZoomPictureWidth, width);
  SetSVar(script::kSZoomPictureHeight, height);
  SetSVar(script::kSZoomSteps, 0);
  FreeZoomPicture(z);
  platform::FreeGraph(z.graph);
  z.graph = -1;
  z.picture = ZoomPictureOf(shown, cached);
  z.position = 0;
  ZoomLayerEntry& first = z.ZoomLayerCache[0];
  platform::FreeSoftImage(first.soft);
  first.soft = DuplicateSoftImage(z.picture);
  first.name = shown;
  first.width = width;
  first.height = height;
  const BackgroundLayer& bg = Scene.background;
  for (int k = 0; k < bg.partCount; ++k) {
    const int idx = bg.parts[k];
    if (idx < 0) continue;
    // By name: the cache handle the entry was made from may be gone since.
    const PartCacheEntry& e = Scene.BackgroundPartCache[idx];
    AlphaBlitSoftImage(z.picture, e.x, e.y, LoadPicture(e.name, nullptr, nullptr));
  }
  z.graph = platform::GraphFromSoftImage(z.picture);
}

// The zoom graph again from its picture; a load, which freed the picture, makes the picture
// again from the background shown.
void RemakeZoomGraph() {
  ZoomLayers& z = Scene.zoom;
  const BackgroundLayer& bg = Scene.background;
  if (z.picture == -1) {
    if (bg.solidImage != -1) {
      z.picture = DuplicateSoftImage(bg.solidImage);
    } else {
      PasteZoomPicture(ShownBackgroundName(bg.shownName));
    }
  }
  platform::FreeGraph(z.graph);
  z.graph = platform::GraphFromSoftImage(z.picture);
}

}  // namespace

int32_t ParseColorDigits(std::string_view text) {
  int32_t color = 0;
  for (size_t i = 0; i < 3; ++i) {
    color = (color << 8) | (i < text.size() ? HexDigitTimes16(text[i]) : 255);
  }
  return color;
}

void ShowBackground(std::string_view name, int effect) {
  BackgroundLayer& bg = Scene.background;
  const AnsiString n = ShownBackgroundName(name);
  bg.BackgroundName = AnsiString(name);
  if (bg.BackgroundName.empty()) return;
  Screens.MarkCgSeen(n);
  // An entry that is not listed leaves the whole previous background, parts and zoom included.
  std::vector<AnsiString> listed;
  if (!n.empty() && n[0] == '#' && !FindBackgroundEntry(n, &listed, false)) return;
  bg.shownName = bg.BackgroundName;
  ForgetScrollView();
  platform::FreeSoftImage(bg.solidImage);
  bg.solidImage = -1;
  if (SVar(script::kSZoomState) == script::kZoomActive && ShowZoomedBackground(n, effect)) return;

  AnsiString shown = n;
  int shownSoft = -1;  // the picture cache's entry for `shown`
  int32_t width = 0;
  int32_t height = 0;
  if (IsBackgroundColorName(n)) {
    bg.partCount = 0;
    bg.solidImage = MakeBackgroundColorImage(n);
    if (bg.solidImage != bg.soft) {
      FlushBackgroundParts();
      ReplaceGraph(&bg.graph, bg.solidImage);
    }
    bg.soft = bg.solidImage;
    width = ScreenWidth();
    height = ScreenHeight();
  } else if (n[0] == '#') {
    std::vector<AnsiString> lines;
    BackgroundEntryLines(n, &lines, true);
    bg.partCount = 0;
    if (HasNoBase(lines)) {
      platform::FreeGraph(bg.graph);
      bg.graph = -1;
      bg.soft = -1;
      shown.clear();
      width = ScreenWidth();
      height = ScreenHeight();
    }
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].empty()) {
        // An empty line leaves its place empty, so no part of an earlier entry stays drawn.
        if (i > 0) bg.parts[i - 1] = -1;
        continue;
      }
      if (i == 0) {
        shown = lines[i];
        const int soft = LoadPicture(shown, &width, &height);
        shownSoft = soft;
        if (soft != bg.soft || SVar(script::kSPictureTint) != 0) {
          ReplaceGraph(&bg.graph, soft);
          bg.soft = soft;
        }
        continue;
      }
      const SpritePart layer = ParseBackgroundLayer(lines[i]);
      // A line without a file is a missing part: an empty name would empty the part cache.
      const int idx = layer.file.empty() ? -1 : LoadBackgroundPart(layer.file);
      bg.parts[i - 1] = idx;
      bg.partCount = static_cast<int32_t>(i);
      if (idx >= 0) {
        Scene.BackgroundPartCache[idx].x = layer.x;
        Scene.BackgroundPartCache[idx].y = layer.y;
      }
    }
  } else {
    bg.partCount = 0;
    const int soft = LoadPicture(n, &width, &height);
    shownSoft = soft;
    if (soft != bg.soft) {
      FlushBackgroundParts();
      ReplaceGraph(&bg.graph, soft);
    }
    bg.soft = soft;
  }

  switch (SVar(script::kSZoomState)) {
    case script::kZoomPrepared:
      StartZoom(shown, shownSoft, width, height);
      break;
    case script::kZoomEnding:
      ClearZoomLayers();
      break;
    default:
      break;
  }
  if (effect >= 0) StartTransition(effect);
}

void ShowBackgroundAgain() {
  BackgroundLayer& bg = Scene.background;
  const AnsiString name = bg.BackgroundName;
  const int32_t zoom = SVar(script::kSZoomState);
  const int32_t view = SVar(script::kSScrollView);
  bg.soft = -1;  // the background graph is made anew
  // Before any background was shown the layer is empty: no picture shown since stays on it.
  if (bg.shownName.empty()) EmptyBackgroundLayer();
  // The plain background alone: a prepared zoom waits for the next background, an ending one
  // keeps its picture until then.
  SetSVar(script::kSZoomState, script::kZoomOff);
  ShowBackground(bg.shownName, -1);
  SetSVar(script::kSZoomState, zoom);
  bg.BackgroundName = name;
  SetSVar(script::kSScrollView, view);
  ShowScrollEndView();
  if (zoom == script::kZoomActive || zoom == script::kZoomEnding) RemakeZoomGraph();
}

void BackgroundCommand(bool keep_characters, int32_t effect, std::string_view name) {
  ClearSpeaker();
  if (GVar(script::kGEffectsOff) != 0 && SVar(script::kSTransitionWait) == 0 && effect != 0)
    effect = kEffectsOffTransition;
  if (!keep_characters && CharactersShown()) ClearCharacters(0);
  ShowBackground(name, effect);
}

void SetBackgroundZoom(int zoom, int time, int x, int y) {
  ZoomLayers& z = Scene.zoom;
  if (zoom == 0) {
    if (SVar(script::kSZoomState) != script::kZoomOff)
      SetSVar(script::kSZoomState, script::kZoomEnding);
    for (ZoomLayerEntry& e : z.ZoomLayerCache) {
      platform::FreeSoftImage(e.soft);
      e.soft = -1;
      e.name.clear();
    }
    return;
  }
  if (time == 0 && SVar(script::kSZoomState) != script::kZoomActive) {
    SetSVar(script::kSZoomCentreX, x << 8);
    SetSVar(script::kSZoomTargetX, x << 8);
    SetSVar(script::kSZoomCentreY, y << 8);
    SetSVar(script::kSZoomTargetY, y << 8);
    SetSVar(script::kSZoomFactor, zoom << 8);
    SetSVar(script::kSZoomState, script::kZoomPrepared);
    return;
  }
  if (x == 0 && y == 0 && SVar(script::kSZoomState) == script::kZoomActive) {
    x = SVar(script::kSZoomCentreX) >> 8;
    y = SVar(script::kSZoomCentreY) >> 8;
  }
  if (SVar(script::kSZoomSteps) != 0) {
    SetSVar(script::kSZoomCentreX, SVar(script::kSZoomTargetX));
    SetSVar(script::kSZoomCentreY, SVar(script::kSZoomTargetY));
  }
  const int32_t steps = time / (1000 / RefreshRate());
  SetSVar(script::kSZoomTargetX, x << 8);
  SetSVar(script::kSZoomTargetY, y << 8);
  if (core::g.SkipHeld == 0 && steps >= 2) {
    SetSVar(159, WrapInt32((int64_t{x} * 256 - SVar(script::kSZoomCentreX)) / steps));
    SetSVar(160, WrapInt32((int64_t{y} * 256 - SVar(script::kSZoomCentreY)) / steps));
    SetSVar(161, WrapInt32((int64_t{zoom} * 256 - SVar(script::kSZoomFactor)) / steps));
    SetSVar(script::kSZoomSteps, steps);
  } else {
    SetSVar(script::kSZoomCentreX, x << 8);
    SetSVar(script::kSZoomCentreY, y << 8);
    SetSVar(script::kSZoomFactor, zoom << 8);
    SetSVar(script::kSZoomSteps, 0);
  }
}

void ClearZoomLayers() {
  ZoomLayers& z = Scene.zoom;
  FreeZoomPicture(z);
  platform::FreeGraph(z.graph);
  z.graph = -1;
  for (ZoomLayerEntry& e : z.ZoomLayerCache) {
    platform::FreeSoftImage(e.soft);
    e.soft = -1;
    e.name.clear();
  }
  for (int n = 150; n <= 154; ++n) SetSVar(n, 0);
}

bool IsBackgroundColorName(std::string_view name) {
  return !name.empty() && name[0] == 'S' && (name.size() == 4 || name.size() == 5);
}

int MakeBackgroundColorImage(std::string_view name) {
  const int32_t rgb = ParseColorDigits(name.substr(std::min<size_t>(1, name.size())));
  const int image = platform::NewXrgbSoftImage(ScreenWidth(), ScreenHeight());
  platform::ClearSoftImageToColor(image, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255);
  return image;
}

AnsiString ShownBackgroundName(std::string_view name) { return Screens.FilterCgName(name, 1); }

bool IsOverlayColorName(std::string_view name) { return name.size() == 5 && name[0] == 'S'; }

int MakeOverlayColorImage(std::string_view name) {
  const int image = platform::NewArgbSoftImage(ScreenWidth(), ScreenHeight());
  if (name.size() == 5)
    platform::ClearSoftImageToColor(image, HexDigitTimes16(name[1]), HexDigitTimes16(name[2]),
                                    HexDigitTimes16(name[3]), HexDigitTimes16(name[4]));
  return image;
}

bool BackgroundEntryLines(const AnsiString& name, std::vector<AnsiString>* lines, bool as_shown) {
  return FindBackgroundEntry(name, lines, as_shown && VVar(900) != 0);
}

void ShowOverlay(std::string_view name, int effect) {
  OverlayLayer& ovr = Scene.overlay;
  if (name.empty() || name == "OFF") {
    platform::FreeGraph(ovr.graph);
    ovr.graph = -1;
  } else if (IsOverlayColorName(name)) {
    const int image = MakeOverlayColorImage(name);
    ReplaceGraph(&ovr.graph, image);
    platform::FreeSoftImage(image);
  } else {
    int32_t w = 0;
    int32_t h = 0;
    const int soft = LoadPicture(name, &w, &h);
    // A missing picture leaves the overlay and its name as they were: every path shows the
    // same picture.
    if (soft == -1) return;
    ReplaceGraph(&ovr.graph, soft);
  }
  ovr.name = AnsiString(name);
  if (effect >= 0) StartTransition(effect);
}

void DrawBackgroundLayer(int32_t x, int32_t y) {
  switch (SVar(script::kSZoomState)) {
    case script::kZoomOff:
    case script::kZoomPrepared:
      DrawPlainBackground(x, y);
      break;
    case script::kZoomActive:
    case script::kZoomEnding:
      DrawZoomedBackground(x, y);
      break;
    default:
      break;
  }
}

void DrawOverlayLayer(int32_t x, int32_t y) { platform::BlitGraph(x, y, Scene.overlay.graph, 1); }

}  // namespace scene
