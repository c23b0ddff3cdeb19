// The scene's state in one place: the picture cache and its three part caches, the background,
// zoom and overlay layers, the characters and face, the script objects, the shake, and the
// transition state.
#pragma once

#include <array>
#include <cstdint>

#include "platform/ansi_string.h"
#include "scene/character_state.h"

namespace scene {

using platform::AnsiString;

constexpr int kPictureCacheEntries = 50;
constexpr int kBackgroundPartEntries = 5;
constexpr int kCharacterBodyEntries = 15;
constexpr int kCharacterPartEntries = 15;
constexpr int kBackgroundPartSlots = 4;
constexpr int kZoomLayerEntries = 4;
constexpr int kScriptObjects = 32;

// Decoded pictures by name within a memory budget; owns its soft images.
struct PictureCache {
  std::array<AnsiString, kPictureCacheEntries> names{};
  std::array<int32_t, kPictureCacheEntries> images{};  // -1 when empty
  std::array<int32_t, kPictureCacheEntries> sizes{};   // kilobytes
  std::array<int32_t, kPictureCacheEntries> widths{};
  std::array<int32_t, kPictureCacheEntries> heights{};
  int32_t total = 0;     // kilobytes held by counted entries
  int32_t count = 0;     // entries searched and evicted, from index 0
  int32_t position = 0;  // where the next picture goes
  int32_t lastTint = 0;  // S15 at the previous call
  PictureCache() { images.fill(-1); }
};

// One ready-made graph of a part cache. The graph is the cache's; the soft image belongs to
// the picture cache and is gone once the picture leaves it, so the scene snapshot loads the
// picture again by name.
struct PartCacheEntry {
  AnsiString name;
  int32_t graph = -1;
  int32_t soft = -1;
  int32_t width = 0;
  int32_t height = 0;
  int32_t age = 0;  // 0: empty
  // A background part's offsets, written by the background layer. Characters keep their parts'
  // offsets in their slots, as two composites may share a part at different offsets.
  int32_t x = 0;
  int32_t y = 0;
};

struct BackgroundLayer {
  AnsiString BackgroundName;
  // The name whose picture the layer shows: the last name that changed it. An empty name or an
  // entry missing from the set list keeps the picture and so this name, which a save holds and
  // the snapshot and a restore show.
  AnsiString shownName;
  int32_t graph = -1;
  int32_t soft = -1;        // the picture cache image the graph was made from
  int32_t solidImage = -1;  // owned: the last solid-colour picture
  std::array<int32_t, kBackgroundPartSlots> parts{-1, -1, -1, -1};  // BackgroundPartCache indexes
  int32_t partCount = 0;
};

struct ZoomLayerEntry {
  AnsiString name;
  int32_t soft = -1;
  int32_t width = 0;
  int32_t height = 0;
};

// The zoomed background composed on the processor, and the bases it was built from.
struct ZoomLayers {
  int32_t picture = -1;
  int32_t graph = -1;
  std::array<ZoomLayerEntry, kZoomLayerEntries> ZoomLayerCache{};
  int32_t position = 0;
};

struct OverlayLayer {
  AnsiString name;
  int32_t graph = -1;
};

struct ShakeState {
  int32_t kind = 0;  // 0 none, 1 horizontal, 2 vertical, 3 both at random
  int32_t amplitude = 0;
  int32_t stepsLeft = 0;
  int32_t stepsTotal = 0;
  int32_t frameCounter = 0;  // 0-2: a step every third frame
};

// The running screen transition; its effects are drawn by the composer's transition step.
struct TransitionState {
  int32_t type = 0;
  int32_t level = 0;
  int32_t speed = 0;
  int32_t TransitionGraph = -1;
  int32_t RuleMaskImage = -1;
  int32_t RuleMaskGraph = -1;
  AnsiString RulePictureName;
};

struct SceneState {
  PictureCache pictureCache;
  std::array<PartCacheEntry, kBackgroundPartEntries> BackgroundPartCache{};
  std::array<PartCacheEntry, kCharacterBodyEntries> CharacterBodyCache{};
  std::array<PartCacheEntry, kCharacterPartEntries> CharacterPartCache{};
  BackgroundLayer background;
  ZoomLayers zoom;
  OverlayLayer overlay;
  ShakeState shake;
  int32_t shakeX = 0;  // this frame's shake offset
  int32_t shakeY = 0;
  TransitionState transition;
  // Script objects: their placement is in S200 + 8i; beside it the picture name (saved with a
  // game) and the graph made from its picture (owned). The snapshot loads the picture by name:
  // a cache handle kept here would be gone once the picture left the cache.
  std::array<int32_t, kScriptObjects> ObjectGraphs{};  // drawn by layer; -1 none
  std::array<AnsiString, kScriptObjects> ObjectNames{};
  CharacterLayer characters;
  FaceLayer face;
  int32_t snapshot = -1;  // the scene snapshot: a screen-sized soft image, -1 before a capture
  SceneState() { ObjectGraphs.fill(-1); }
};

extern SceneState Scene;

// Before a game starts: the scene, the message window, its text, the glyph cache, the choices
// and the small font are back at their start values (their kit handles went with the kit).
void ResetSceneState();

}  // namespace scene
