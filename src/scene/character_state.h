// The standing characters' slots and the face picture beside the message text: the state the
// character and face code keep and the composer and the message window draw from.
#pragma once

#include <array>
#include <cstdint>

#include "platform/ansi_string.h"

namespace scene {

constexpr int kCharacterSlots = 15;
constexpr int kLayoutSlots = 5;       // layout mode shows one to five characters
constexpr int kCharacterEntries = 7;  // the body and six parts
// The stacking place of a fixed slot that no layout drew: after those a layout drew.
constexpr int32_t kUnstacked = kLayoutSlots;

// One standing character. A slot refers to its pictures only by cache entry index.
struct CharacterSlot {
  platform::AnsiString name;  // as the script gave it; saved with a game
  int32_t x = 0;              // the body's top-left corner on screen
  int32_t y = 0;
  int32_t partCount = 0;      // 0 nothing drawn, 1 the body, k the body and parts 1 to k - 1
  // [0] into CharacterBodyCache, [1]-[6] into CharacterPartCache; -1 none.
  std::array<int32_t, kCharacterEntries> entries{-1, -1, -1, -1, -1, -1, -1};
  // Each part's offset from the body, [k] for part k. Composites that share a part file share
  // its cache entry, not its place.
  std::array<int32_t, kCharacterEntries> partX{};
  std::array<int32_t, kCharacterEntries> partY{};
  int32_t alpha = 255;        // fixed mode only
  int32_t zoom = 0;           // percent, 0 unscaled; fixed mode only
  int32_t width = 0;          // the body's size
  int32_t height = 0;
  int32_t halfWidth = 0;
  int32_t baseY = 0;          // the body's top before the script's y is added
  int32_t zoomCentreX = 0;    // the point a zoomed body is centred on
  int32_t zoomCentreY = 0;
  // Fixed mode: where the layout that CHAR turned into fixed slots drew this slot (0 first), so
  // that they overlap as they did; kUnstacked for the others, drawn after them in slot order.
  int32_t stackRank = kUnstacked;
};

struct CharacterLayer {
  std::array<CharacterSlot, kCharacterSlots> slots{};
  // -1 fixed mode (the 15 slots); 0-5 layout mode, the slots the SPR command filled.
  int32_t shownCount = 0;
  int32_t CharacterLine = 0;  // the script line of the last SPR command
};

// The face picture beside the message text.
struct FaceLayer {
  platform::AnsiString name;  // saved with a game
  int32_t graph = -1;         // owned
  int32_t partGraph = -1;     // owned
  // The pictures the graphs came from, by name: the snapshot loads them again, as a cache
  // handle would be gone once the picture left the cache.
  platform::AnsiString file;
  platform::AnsiString partFile;
  int32_t x = 0;
  int32_t y = 0;
  int32_t partX = 0;          // the part's offset from the face
  int32_t partY = 0;
  int32_t shown = 0;          // 0 hidden, 1 shown, 2 shown with a part
  int32_t FaceTextShift = 0;  // pixels the typed text moves right beside a face
};

}  // namespace scene
