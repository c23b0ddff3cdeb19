// The scene snapshot composed layer by layer from the soft images the layers keep, and the
// composite background picture of the bitmap export.
#include "scene/snapshot.h"

#include <algorithm>
#include <vector>

#include "core/game_config.h"
#include "platform/kit.h"
#include "scene/background_layer.h"
#include "scene/characters.h"
#include "scene/engine_vars.h"
#include "scene/message_text.h"
#include "scene/message_window.h"
#include "scene/choices.h"
#include "scene/picture_cache.h"
#include "scene/scene_state.h"
#include "scene/screen_hooks.h"
#include "scene/scroll.h"
#include "scene/set_rules.h"
#include "scene/soft_image_ops.h"
#include "scene/text_images.h"
#include "script/engine_variables.h"

namespace scene {

namespace {

int Snapshot() { return Scene.snapshot; }

// Layer line i of a composite background: the base (i = 0) whole, a part with its offsets read
// as the screen reads them. A line without a file is passed over by the callers, as an empty
// name would empty a cache.
SpritePart CompositeLayer(const std::vector<AnsiString>& lines, size_t i) {
  return i == 0 ? SpritePart{lines[0], 0, 0} : ParseBackgroundLayer(lines[i]);
}

// A picture by the name a layer keeps; an empty name would empty the picture cache.
int NamedPicture(const AnsiString& name) {
  return name.empty() ? -1 : LoadPicture(name, nullptr, nullptr);
}

// The background the screen shows: a SCROLL's end view, or the shown name through the filter,
// a solid colour as its layer makes it, a composite's lines as shown.
void SnapshotBackground() {
  const AnsiString& shown = Scene.background.shownName;
  if (shown.empty() || BlitScrollEndView(Snapshot())) return;
  const AnsiString name = ShownBackgroundName(shown);
  if (IsBackgroundColorName(name)) {
    const int image = MakeBackgroundColorImage(name);
    BlitSoftImage(Snapshot(), 0, 0, image);
    platform::FreeSoftImage(image);
    return;
  }
  if (name.empty() || name[0] != '#') {
    BlitSoftImage(Snapshot(), 0, 0, LoadPicture(name, nullptr, nullptr));
    return;
  }
  std::vector<AnsiString> lines;
  if (!BackgroundEntryLines(name, &lines, true)) return;
  for (size_t i = 0; i < lines.size(); ++i) {
    const SpritePart part = CompositeLayer(lines, i);
    if (part.file.empty()) continue;
    // By name, as the part cache's handles may be gone from the picture cache.
    const int picture = LoadPicture(part.file, nullptr, nullptr);
    if (i == 0) {
      BlitSoftImage(Snapshot(), 0, 0, picture);
    } else {
      BlendSoftImage(Snapshot(), part.x, part.y, picture);
    }
  }
}

// The overlay lies right over the background here, whatever S18 says.
void SnapshotOverlay() {
  const AnsiString& name = Scene.overlay.name;
  if (name.empty() || name == "OFF") return;
  if (IsOverlayColorName(name)) {
    const int image = MakeOverlayColorImage(name);
    BlendSoftImage(Snapshot(), 0, 0, image);
    platform::FreeSoftImage(image);
    return;
  }
  BlendSoftImage(Snapshot(), 0, 0, LoadPicture(name, nullptr, nullptr));
}

// The picture a body (body true) or part entry of the character caches was loaded by; empty
// for none.
AnsiString EntryName(bool body, int32_t entry) {
  if (entry < 0) return {};
  const auto& cache = body ? Scene.CharacterBodyCache : Scene.CharacterPartCache;
  return entry < static_cast<int32_t>(cache.size()) ? cache[static_cast<size_t>(entry)].name : AnsiString{};
}

// A body, and when it was blended its parts over it at the slot's offsets. The pictures are
// loaded by name: showing the characters again may push one character's picture out of the
// picture cache while it loads another's, and with it the handle the cache entry kept.
void BlendCharacter(const CharacterSlot& s) {
  if (BlendSoftImage(Snapshot(), s.x, s.y, NamedPicture(EntryName(true, s.entries[0]))) != 0) return;
  // Entries past the part count are left over from an earlier picture of the slot.
  for (int k = 1; k < s.partCount && k < kCharacterEntries; ++k) {
    const size_t i = static_cast<size_t>(k);
    const AnsiString name = EntryName(false, s.entries[i]);
    if (!name.empty()) BlendSoftImage(Snapshot(), s.x + s.partX[i], s.y + s.partY[i], NamedPicture(name));
  }
}

// Characters are shown again over fresh cache entries, then blended without alpha or zoom. Of
// the fixed slots only a composite that CHAR kept from a layout has parts.
void SnapshotCharacters() {
  LoadCharacterBody({});
  LoadCharacterPart({});
  ReshowCharacters();
  const CharacterLayer& c = Scene.characters;
  if (c.shownCount == -1) {
    for (const CharacterSlot& s : c.slots)
      if (s.entries[0] != -1) BlendCharacter(s);
    return;
  }
  for (int i = 0; i < c.shownCount && i < kLayoutSlots; ++i) {
    const CharacterSlot& s = c.slots[static_cast<size_t>(i)];
    if (s.partCount > 0) BlendCharacter(s);
  }
}

void SnapshotWindow() {
  const int32_t wx = SVar(script::kSWindowX), wy = SVar(script::kSWindowY);
  if (SVar(script::kSWindowShown) != 0) {
    BlendSoftImage(Snapshot(), wx, wy, Window.WindowImage);
    BlendSoftImage(Snapshot(), wx + SVar(script::kSTextX), wy + SVar(script::kSTextY),
                   TextPage.PageImage);
  }
  if (Message.NamePlateState == kPlateNone) return;
  if (core::Cfg(core::kCfgNameWithoutPlate) == 0) {
    BlendSoftImage(Snapshot(), wx + SVar(script::kSNamePlateX), wy + SVar(script::kSNamePlateY),
                   Window.NamePlateImage);
    BlendSoftImage(Snapshot(), wx + SVar(script::kSNamePlateX) + core::Cfg(core::kCfgNameX),
                   wy + SVar(script::kSNamePlateY) + core::Cfg(core::kCfgNameY), Message.NameImage);
  } else {
    BlendSoftImage(Snapshot(), wx + core::Cfg(core::kCfgNameX), wy + core::Cfg(core::kCfgNameY),
                   Message.NameImage);
  }
}

void SnapshotFace() {
  const FaceLayer& f = Scene.face;
  if (f.shown == 0) return;
  BlendSoftImage(Snapshot(), f.x, f.y, NamedPicture(f.file));
  if (f.partGraph != -1)
    BlendSoftImage(Snapshot(), f.x + f.partX, f.y + f.partY, NamedPicture(f.partFile));
}

}  // namespace

void FreeSceneSnapshot() {
  platform::FreeSoftImage(Scene.snapshot);
  Scene.snapshot = -1;
}

// The objects the screen draws, those with a graph, with their pictures loaded by name.
void BlendObjectLayerToSnapshot(int layer) {
  for (int i = 0; i < kScriptObjects; ++i) {
    const size_t k = static_cast<size_t>(i);
    if (SVar(script::ObjectVariable(i, script::kObjectLayer)) != layer ||
        Scene.ObjectGraphs[k] == -1)
      continue;
    BlendSoftImage(Snapshot(), SVar(script::ObjectVariable(i, script::kObjectX)),
                   SVar(script::ObjectVariable(i, script::kObjectY)),
                   NamedPicture(Scene.ObjectNames[k]));
  }
}

void BlendChoicesToSnapshot(int32_t image) {
  const int count = std::clamp(Choices.ShownChoiceCount, 0, kChoiceSlots);
  for (int i = 0; i < count; ++i) {
    const ChoiceRect& r = Choices.ChoiceRects[static_cast<size_t>(i)];
    BlendSoftImage(image, r.left, r.top, Window.ChoiceFrameImage);
    BlendSoftImage(image, r.left, r.top, Choices.buttons[static_cast<size_t>(i)].image);
  }
}

int CaptureSceneSnapshot() {
  FreeSceneSnapshot();
  Scene.snapshot = NewEmptyScreenImage();
  const int mode = core::g.GameMode;
  if (mode == core::kModeClickMap) {
    BlendSoftImage(Snapshot(), 0, 0, Choices.MapBaseImage);
    BlendObjectLayerToSnapshot(script::kObjectBehindCharacters);
    BlendObjectLayerToSnapshot(script::kObjectBeforeCharacters);
    return Snapshot();
  }
  if (mode == core::kModeTitleScreen) {  // the map select draws its own
    Screens.MapSelectSnapshot(Snapshot());
    return Snapshot();
  }
  SnapshotBackground();
  SnapshotOverlay();
  BlendObjectLayerToSnapshot(script::kObjectBehindCharacters);
  SnapshotCharacters();
  SnapshotWindow();
  SnapshotFace();
  if (mode == core::kModeChoices) BlendChoicesToSnapshot(Snapshot());
  BlendObjectLayerToSnapshot(script::kObjectBeforeCharacters);
  return Snapshot();
}

int MakeCompositeGraphic(std::string_view name) {
  const AnsiString upper = platform::UpperCase(name);
  const int image = NewEmptyScreenImage();
  if (upper.empty() || upper[0] != '#') {
    BlendSoftImage(image, 0, 0, LoadPicture(upper, nullptr, nullptr));
    return image;
  }
  std::vector<AnsiString> lines;
  if (!BackgroundEntryLines(upper, &lines, false)) {
    platform::FreeSoftImage(image);
    return -1;
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    const SpritePart part = CompositeLayer(lines, i);
    if (part.file.empty()) continue;
    BlendSoftImage(image, part.x, part.y, LoadPicture(part.file, nullptr, nullptr));
  }
  return image;
}

}  // namespace scene
