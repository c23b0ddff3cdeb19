// Game-variable reset: clears what belongs to one play-through and fills the S variables that
// mirror the game description (colours, character positions, window layout) and the archives.
#include "script/game_reset.h"

#include <algorithm>
#include <cstdint>

#include "core/game_config.h"
#include "resources/resources_state.h"
#include "script/command_handlers.h"
#include "script/compiled_format.h"
#include "script/engine_variables.h"
#include "script/script_state.h"
#include "script/variables.h"

namespace script {
using core::g;
namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr int kTextSpeedSlot = 81;

using core::Cfg;

void ClearPerGameBanks() {
  VariableBanks& b = Script.Vars;
  b.V.fill(0);
  std::fill(b.B.begin(), b.B.begin() + kBKeptFrom, 0);
  b.F.fill(0);
  b.S.fill(0);
  b.R.fill(0);
  b.D.fill(0);
  for (auto& row : b.L) row.fill(0);
}

// Built-in x positions of one to five standing characters, S70 to S84, around the centre.
void SetBuiltInCharacterPositions() {
  const int32_t h = g.Config.ScreenWidth / 2;
  const bool narrow = g.Config.ScreenWidth == 800;
  const int32_t offsets800[15] = {0, -150, 150, -250, 0, 250, -250, -100, 100, 250,
                                  -300, -150, 0, 150, 300};
  const int32_t offsets[15] = {0, -200, 200, -320, 0, 320, -450, -150, 150, 450,
                               -500, -250, 0, 250, 500};
  for (int i = 0; i < 15; ++i) SetS(kSCharacterX + i, h + (narrow ? offsets800[i] : offsets[i]));
}

void SetTextColours() {
  for (int i = 0; i < 8; ++i)
    SetS(kSTextColor + i, static_cast<int32_t>(static_cast<uint32_t>(Cfg(181 + i)) | kOpaque));
}

// A first colour with nothing in its low 24 bits means the description sets no colours.
void SetDefaultColoursWhenUnset() {
  if (static_cast<uint32_t>(GetS(kSTextColor)) != kOpaque) return;
  const uint32_t defaults[8] = {0xFFFFFFFFu, 0xFFC0C0C0u, 0xFFFFFFFFu, 0xFFFFFF00u,
                                0xFFFFFFFFu, 0xFFFFFF00u, 0xFFFFFFFFu, 0xFFFFFF00u};
  for (int i = 0; i < 8; ++i) SetS(kSTextColor + i, static_cast<int32_t>(defaults[i]));
}

void SetWindowLayoutMirrors() {
  const int pairs[][2] = {{184, 23}, {185, 24}, {186, 27}, {187, 28}, {188, 25}, {189, 26},
                          {190, 19}, {191, 20}, {192, 17}, {193, 18}, {194, 45}, {195, 46}};
  for (const auto& p : pairs) SetS(p[0], Cfg(p[1]));
}

}  // namespace

int32_t TypingDelayFromSettings() {
  if (g.Config.HotRects[kTextSpeedSlot].kind == 0) return GetG(61) == 0 ? 2 : 0;
  const int32_t t = GetG(kGTextSpeed) / 52;
  return t == 4 ? 0 : t + 1;
}

void ResetGameVariables() {
  ClearPerGameBanks();
  g.Config.Names[9].clear();
  SetS(kSPlayerNameChanged, g.Settings.NameChanged);
  for (int i = 0; i < 10; ++i)
    SetS(40 + i, resources::Res.AppendArchivePresent[static_cast<size_t>(i)]);
  SetTextColours();
  SetS(7, 1);
  if (Cfg(256) != 0) {
    for (int i = 0; i < 15; ++i) SetS(kSCharacterX + i, Cfg(241 + i));
  } else {
    SetBuiltInCharacterPositions();
  }
  SetDefaultColoursWhenUnset();
  SetWindowLayoutMirrors();
  SetS(kSRefreshRate, g.RefreshRate);
  // The settings screen's option groups write their choice into the game's own variables
  // (a group without a variable code writes into V0).
  for (int i = 0; i < 4; ++i)
    SetVariable(g.Config.HotRectGroup[static_cast<size_t>(i)], GetG(kGOptionGroups + i));
  Commands.SetTypingDelay(TypingDelayFromSettings());
  Commands.ClearBacklog();
}

}  // namespace script
