// Standing characters read back from the composed screen: layout positions and draw order,
// composites with parts, fixed slots with alpha and zoom, failed loads, the caches' in-use
// answer, and the blocking animations.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "resources/resources_state.h"
#include "scene/characters.h"
#include "scene/composer.h"
#include "scene/engine_vars.h"
#include "scene/frame_pump.h"
#include "scene/picture_cache.h"
#include "scene/scene_commands.h"
#include "scene/scene_fixture.h"
#include "scene/screen_hooks.h"
#include "scene/snapshot.h"
#include "script/command_handlers.h"
#include "script/engine_variables.h"

namespace scene {
namespace {

using platform::AnsiString;
using testing::KitBlend;
using testing::ScreenPixel;
using testing::Solid;

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kColors[5] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF};
constexpr uint32_t kPart = 0xFFFF00FF;
constexpr uint32_t kHalfWhite = 0x80FFFFFF;
constexpr int kBodyW = 8;
constexpr int kBodyH = 16;
constexpr int kBottomY = testing::kScreenH - kBodyH;  // a body standing on the screen bottom
constexpr int kFillers = 50;

// A picture name: the letter and the number.
std::string Numbered(char letter, int n) {
  std::string name(1, letter);
  name += std::to_string(n);
  return name;
}

class CharactersTest : public testing::PictureArchiveTest {
 protected:
  void SetUp() override {
    PictureArchiveTest::SetUp();
    std::vector<testing::TestPicture> pictures;
    for (int i = 0; i < 5; ++i) pictures.push_back(Solid(Numbered('C', i), kBodyW, kBodyH, kColors[i]));
    // Enough small pictures to fill the picture cache's 50 entries.
    for (int i = 0; i < kFillers; ++i) pictures.push_back(Solid(Numbered('Q', i), 2, 2, 0xFF808080));
    pictures.push_back(Solid("P1", 4, 4, kPart));
    pictures.push_back(Solid("PH", 4, 4, kHalfWhite));
    pictures.push_back(Solid("W_", kBodyW, kBodyH, kColors[3]));
    pictures.push_back(Solid("W", 2 * kBodyW, kBodyH / 2, kColors[4]));
    OpenPictures(pictures);
    resources::Res.SpriteRuleLines.items = {
        "#RULE_SPR",
        "#A", "C0,10,-20", "P1,2,3", "PX", "MISSING,1,1", "PH,abc,$5",
        "#SEVEN", "C1", "P1", "P1", "P1", "P1", "P1", "P1", "PH",
        "#NOBODY", "NOPE", "P1,1,1",
        "#EMPTY",
        // Two composites sharing one part file at different offsets.
        "#ONE", "C0", "P1,2,3", "#TWO", "C1", "P1,0,10",
    };
    // Layout centres: S70 for one character, S71-S72 for two, ... S80-S84 for five.
    const int centres[] = {32, 16, 48, 10, 30, 50, 8, 24, 40, 56, 6, 18, 30, 42, 54};
    for (int i = 0; i < 15; ++i) SetSVar(script::kSCharacterX + i, centres[i]);
  }
  void TearDown() override {
    resources::Res.SpriteRuleLines.items.clear();
    FramePump = ComposeOnlyFrame;
    Screens.FilterCgName = UpperCaseCgName;
    PictureArchiveTest::TearDown();
  }
  static void Spr(std::vector<AnsiString> names) { SetCharacterLayout(-1, names, 7); }
  // A layout of C0 to C(count - 1), all centred on x 32: the one drawn last covers the others
  // there.
  static void SprOverlapping(int count) {
    const int base[] = {0, 0, 1, 3, 6, 10};
    std::vector<AnsiString> names;
    for (int i = 0; i < count; ++i) {
      names.push_back(Numbered('C', i));
      SetSVar(script::kSCharacterX + base[count] + i, 32);
    }
    Spr(names);
  }
  static const CharacterSlot& Slot(int i) { return Scene.characters.slots[i]; }
};

TEST_F(CharactersTest, LayoutPlacesOneToFiveCharactersAtTheirCentres) {
  const int first_centre[] = {0, 70, 71, 73, 76, 80};
  for (int n = 1; n <= 5; ++n) {
    std::vector<AnsiString> names;
    for (int i = 0; i < n; ++i) names.push_back(Numbered('c', i));
    Spr(names);
    ASSERT_EQ(Scene.characters.shownCount, n);
    ComposeScreen();
    for (int i = 0; i < n; ++i) {
      const int centre = SVar(first_centre[n] + i);
      SCOPED_TRACE(::testing::Message() << n << " characters, slot " << i);
      EXPECT_EQ(Slot(i).x, centre - kBodyW / 2);
      EXPECT_EQ(Slot(i).y, kBottomY);
      EXPECT_EQ(SVar(95 + i), 65280);
      EXPECT_EQ(ScreenPixel(centre - 4, kBottomY), kColors[i]);
      EXPECT_EQ(ScreenPixel(centre + 3, testing::kScreenH - 1), kColors[i]);
      EXPECT_EQ(ScreenPixel(centre, kBottomY - 1), kBlack);
    }
  }
  EXPECT_EQ(Scene.characters.CharacterLine, 7);
  // The other vertical placements: the screen top, and a line of the game's own.
  core::g.Config.Cfg[core::kCfgCharacterPlacement] = core::kPlaceAtTop;
  Spr({"C0"});
  EXPECT_EQ(Slot(0).y, 0);
  core::g.Config.Cfg[core::kCfgCharacterPlacement] = core::kPlaceOnLine;
  core::g.Config.Cfg[core::kCfgCharacterAnchor] = 50;
  core::g.Config.Cfg[core::kCfgCharacterLine] = 30;
  Spr({"C0"});
  EXPECT_EQ(Slot(0).y, 30 - kBodyH / 2);
}

TEST_F(CharactersTest, DrawOrderFollowsS50) {
  struct Case {
    int count;
    int s50;
    int top;  // the slot drawn last
  };
  const Case cases[] = {{2, 0, 1}, {2, 1, 0}, {3, 0, 1}, {3, 3, 0}, {4, 4, 3}, {4, 1, 1},
                        {5, 0, 2}, {5, 1, 1}, {5, 3, 0}, {5, 7, 4}, {4, -1, 3}};
  for (const Case& c : cases) {
    SetSVar(50, c.s50);
    SprOverlapping(c.count);
    ComposeScreen();
    EXPECT_EQ(ScreenPixel(32, 40), kColors[c.top]) << c.count << " characters, S50 " << c.s50;
  }
}

TEST_F(CharactersTest, CompositeBodyWithParts) {
  Spr({"#a"});
  const CharacterSlot& s = Slot(0);
  const int x = 32 - kBodyW / 2 + 10;
  const int y = kBottomY - 20;
  EXPECT_EQ(s.x, x);
  EXPECT_EQ(s.y, y);
  EXPECT_EQ(s.partCount, 5);
  EXPECT_EQ(s.entries[3], -1);  // a missing part keeps its place
  EXPECT_EQ(s.partX[1], 2);
  EXPECT_EQ(s.partY[1], 3);
  EXPECT_EQ(s.entries[2], -1);  // "PX" is not a picture
  // Offsets that are not decimal numbers count as 0.
  EXPECT_NE(s.entries[4], -1);
  EXPECT_EQ(s.partX[4], 0);
  EXPECT_EQ(s.partY[4], 0);
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(x + 4, y + 4), kPart);
  EXPECT_EQ(ScreenPixel(x + 2, y + 3), KitBlend(kHalfWhite, kPart, 0x80));
  EXPECT_EQ(ScreenPixel(x, y), KitBlend(kHalfWhite, kColors[0], 0x80));
  EXPECT_EQ(ScreenPixel(x + 7, y + 15), kColors[0]);
  EXPECT_EQ(ScreenPixel(x + 8, y), kBlack);

  // Six part lines are read; the seventh is not.
  Spr({"#SEVEN"});
  EXPECT_EQ(Slot(0).partCount, 7);
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(28, kBottomY), kPart);

  // The layout alpha and offsets in 256ths move and fade the whole composite.
  Spr({"#A"});
  SetSVar(95, 128 << 8);
  SetSVar(100, 3 << 8);
  SetSVar(105, -(2 << 8));
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(x + 3 + 7, y - 2 + 15), KitBlend(kColors[0], kBlack, 128));
  EXPECT_EQ(ScreenPixel(x + 3 + 5, y - 2 + 6), KitBlend(kPart, KitBlend(kColors[0], kBlack, 128), 128));
}

TEST_F(CharactersTest, BodyThatFailsToLoadDrawsNothing) {
  Spr({"C0", "C1"});
  const int entry = Slot(1).entries[0];
  Spr({"C0"});  // slot 1 is no longer drawn: its body entry ages out
  for (int i = 0; i < 10; ++i) LoadCharacterBody("Q0");
  ASSERT_EQ(Scene.CharacterBodyCache[entry].age, 0);
  LoadCharacterBody("C2");  // another picture takes the emptied entry
  ASSERT_EQ(Scene.CharacterBodyCache[entry].name, "C2");

  Spr({"-", "NOPE"});
  EXPECT_EQ(Slot(1).entries[0], -1);
  EXPECT_EQ(Slot(1).partCount, 0);
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(48, 40), kBlack);
  EXPECT_EQ(ScreenPixel(16, 40), kColors[0]);  // "-" kept slot 0

  // A composite without its body, or without any line, draws nothing either.
  for (const char* name : {"#NOBODY", "#EMPTY", "#UNLISTED"}) {
    Spr({"C0"});
    Spr({name});
    EXPECT_EQ(Slot(0).entries[0], -1) << name;
    ComposeScreen();
    EXPECT_EQ(ScreenPixel(32, 40), kBlack) << name;
  }
}

TEST_F(CharactersTest, CachesKeepWhatShownCharactersDraw) {
  Spr({"#A", "C1"});
  const CharacterSlot& s = Slot(0);
  EXPECT_TRUE(CharacterEntryInUse(true, s.entries[0]));
  EXPECT_TRUE(CharacterEntryInUse(true, Slot(1).entries[0]));
  EXPECT_TRUE(CharacterEntryInUse(false, s.entries[1]));
  EXPECT_FALSE(CharacterEntryInUse(false, 14));
  EXPECT_FALSE(CharacterEntryInUse(true, 14));
  // Sixteen other bodies and parts pass through the caches: the shown ones stay.
  for (int i = 0; i < 16; ++i) {
    LoadCharacterBody(Numbered('Q', i));
    LoadCharacterPart(Numbered('Q', i));
  }
  EXPECT_EQ(Scene.CharacterBodyCache[s.entries[0]].name, "C0");
  EXPECT_EQ(Scene.CharacterPartCache[s.entries[1]].name, "P1");
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(48, 40), kColors[1]);
  // A deleted slot draws nothing and holds nothing.
  const int body = Slot(1).entries[0];
  DeleteCharacter(1);
  EXPECT_FALSE(CharacterEntryInUse(true, body));
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(48, 40), kBlack);
  // Fixed slots hold their bodies, and a composite kept from the layout its parts.
  SetCharacter(9, "C2", 20, 0);
  EXPECT_TRUE(CharacterEntryInUse(true, Slot(9).entries[0]));
  EXPECT_TRUE(CharacterEntryInUse(false, s.entries[1]));
}

TEST_F(CharactersTest, FixedSlotsWithAlphaAndZoom) {
  Spr({"C0", "C1"});
  SetCharacter(3, "C2", 20, -5);
  ASSERT_EQ(Scene.characters.shownCount, -1);
  EXPECT_EQ(SVar(script::kSCharacterX + 3), 20);
  EXPECT_EQ(SVar(script::kSCharacterY + 3), -5);
  const int x = 20 - kBodyW / 2;
  const int y = kBottomY - 5;
  EXPECT_EQ(Slot(3).x, x);
  EXPECT_EQ(Slot(3).y, y);
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(x, y), kColors[2]);
  EXPECT_EQ(ScreenPixel(12, 40), kColors[0]);  // the layout slots stay as fixed slots
  EXPECT_EQ(ScreenPixel(48, 40), kColors[1]);

  SetCharacterAlpha(3, 128);
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(x, y), KitBlend(kColors[2], kBlack, 128));
  // Twice the size around the body's centre (20, y + 8): (12, y - 8) to (28, y + 24).
  SetCharacterAlpha(3, 255);
  SetCharacterZoom(3, 200);
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(12, y - 8), kColors[2]);
  EXPECT_EQ(ScreenPixel(27, 47), kColors[2]);
  EXPECT_EQ(ScreenPixel(11, y - 8), kBlack);
  EXPECT_EQ(ScreenPixel(20, y - 9), kBlack);

  MoveCharacter(3, 40, 2);  // POS_SPR: x is the centre, y below the placement
  SetCharacterZoom(3, 0);
  EXPECT_EQ(Slot(3).x, 36);
  EXPECT_EQ(Slot(3).y, kBottomY + 2);

  // Back to layout mode: the fixed slots at and beyond the count are no longer drawn.
  Spr({"C4"});
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(32, 40), kColors[4]);
  EXPECT_EQ(ScreenPixel(35, 47), kColors[4]);
  EXPECT_EQ(ScreenPixel(40, 47), kBlack);
  // A CHAR whose picture is missing changes nothing.
  SetCharacter(2, "NOPE", 0, 0);
  EXPECT_EQ(Scene.characters.shownCount, 1);
}

TEST_F(CharactersTest, DeleteAndClear) {
  Spr({"C0", "C1"});
  DeleteCharacter(0);
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(16, 40), kBlack);
  EXPECT_EQ(ScreenPixel(48, 40), kColors[1]);
  EXPECT_TRUE(Slot(0).name.empty());
  EXPECT_TRUE(CharactersShown());

  ClearCharacters(-1);
  EXPECT_FALSE(CharactersShown());
  EXPECT_EQ(Slot(1).name, "C1");  // names stay
  for (const PartCacheEntry& e : Scene.CharacterBodyCache) EXPECT_EQ(e.graph, -1);
  Spr({"C0", "-"});
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(48, 40), kColors[1]);

  DeleteCharacter(255);
  EXPECT_FALSE(CharactersShown());
  for (const CharacterSlot& s : Scene.characters.slots) {
    EXPECT_EQ(s.entries[0], -1);
    EXPECT_TRUE(s.name.empty());
  }
  // Slot numbers outside the 15 slots are ignored.
  DeleteCharacter(15);
  SetCharacter(15, "C0", 0, 0);
  SetCharacterAlpha(200, 0);
  MoveCharacter(-2, 0, 0);
  EXPECT_EQ(Scene.characters.shownCount, 0);
  // POS_SPR and MOV_SPR with a slot byte past the banks change nothing.
  script::CommandTable table;
  RegisterCommands(table);
  for (uint8_t slot : {15, 255}) {
    table.CommandMoveCharacter(slot, 40, 40, 0);
    table.CommandAnimateCharacter(2, slot, 64, 7, 7);
    EXPECT_EQ(SVar(100 + slot), 0);
    EXPECT_EQ(SVar(105 + slot), 0);
  }
}

TEST_F(CharactersTest, LostPartGraphIsReadAgainInTheSameFrame) {
  Spr({"#A"});
  PartCacheEntry& p1 = Scene.CharacterPartCache[Slot(0).entries[1]];
  platform::FreeGraph(p1.graph);
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(Slot(0).x + 4, Slot(0).y + 4), kPart);
  EXPECT_NE(p1.graph, -1);
  EXPECT_EQ(p1.age, 9);
}

// A nested frame that records the offsets and alpha of layout slot 1 and answers a lag.
std::vector<std::vector<int32_t>> g_frames;
int32_t g_lag = 0;
int32_t RecordingPump() {
  g_frames.push_back({SVar(101) / 256, SVar(106) / 256, SVar(96) / 256});
  return g_lag;
}

TEST_F(CharactersTest, AnimationsStepThroughNestedFrames) {
  FramePump = RecordingPump;
  g_frames.clear();
  g_lag = 0;
  AnimateCharacter(0, 1, 64, -100, 50);  // in: from (-100, 50) to the slot's own place
  const std::vector<std::vector<int32_t>> in = {{-100, 50, 63}, {-75, 37, 127}, {-50, 25, 191}, {-25, 12, 255}};
  EXPECT_EQ(g_frames, in);
  EXPECT_EQ(SVar(101), 0);
  EXPECT_EQ(SVar(106), 0);
  EXPECT_EQ(SVar(96), 65280);

  // A slow frame skips steps; the end is exact.
  g_frames.clear();
  g_lag = 2;
  AnimateCharacter(2, 1, 160, 30, 0);
  ASSERT_EQ(g_frames.size(), 4u);  // steps 0, 3, 6, 9 of 10
  EXPECT_EQ(g_frames[1][0], 9);
  EXPECT_EQ(SVar(101), 30 * 256);

  // Out while skipping: 30 ms is no step at all; the slot ends faded out at the target.
  g_frames.clear();
  core::g.SkipHeld = 1;
  AnimateCharacter(1, 1, 30, 5, 6);
  EXPECT_TRUE(g_frames.empty());
  EXPECT_EQ(SVar(96), 0);
  EXPECT_EQ(SVar(101), 5 * 256);
  EXPECT_EQ(SVar(106), 6 * 256);
  // Slots outside the layout are not animated.
  AnimateCharacter(2, 5, 64, 1, 1);
  AnimateCharacter(2, -1, 64, 1, 1);
  EXPECT_TRUE(g_frames.empty());
  EXPECT_EQ(SVar(100 + 5), 0);
}

std::vector<uint32_t> ComposedScreen() {
  ComposeScreen();
  const platform::BackBufferView b = platform::GetBackBuffer();
  return {b.pixels, b.pixels + static_cast<size_t>(b.width) * b.height};
}

// The snapshot shows the characters again over fresh cache entries; the screen stays as the
// script left it.
TEST_F(CharactersTest, SnapshotLeavesFadedMovedAndFixedCharactersAsTheyStand) {
  Spr({"C0", "C1"});
  AnimateCharacter(1, 0, 0, 5, 0);   // OUT_SPR: gone
  AnimateCharacter(2, 1, 0, 3, -2);  // MOV_SPR: moved
  std::vector<uint32_t> before = ComposedScreen();
  EXPECT_EQ(before[static_cast<size_t>(40) * testing::kScreenW + 16], kBlack);
  CaptureSceneSnapshot();
  EXPECT_EQ(SVar(95), 0);
  EXPECT_EQ(SVar(101), 3 * 256);
  EXPECT_EQ(ComposedScreen(), before);

  // Fixed mode: a slot at alpha 0, a zoomed one, and a layout slot kept where it stood.
  SetCharacter(3, "C2", 20, -5);
  SetCharacterAlpha(3, 0);
  SetCharacterZoom(1, 50);
  before = ComposedScreen();
  CaptureSceneSnapshot();
  EXPECT_EQ(Slot(3).alpha, 0);
  EXPECT_EQ(Slot(1).zoom, 50);
  EXPECT_EQ(ComposedScreen(), before);
  FreeSceneSnapshot();
}

// A name filter that shows "W" for "W_" once the variant is switched on.
bool g_variant = false;
AnsiString VariantFilter(std::string_view name, int kind) {
  AnsiString shown = UpperCaseCgName(name, kind);
  if (g_variant && shown == "W_") shown.pop_back();
  return shown;
}

TEST_F(CharactersTest, SnapshotKeepsWhereTheScriptPutLayoutCharacters) {
  Spr({"C0", "#A"});
  MoveCharacter(0, 40, -3);  // POS_SPR, a plain body
  MoveCharacter(1, 12, 5);   // and a composite
  const std::vector<uint32_t> before = ComposedScreen();
  CaptureSceneSnapshot();
  EXPECT_EQ(Slot(0).x, 36);
  EXPECT_EQ(Slot(0).y, kBottomY - 3);
  EXPECT_EQ(ComposedScreen(), before);

  // A picture the filter changed since: the same centre, the same offset below its base line.
  Screens.FilterCgName = VariantFilter;
  g_variant = false;
  Spr({"W_"});
  MoveCharacter(0, 20, -4);
  g_variant = true;
  CaptureSceneSnapshot();
  EXPECT_EQ(Slot(0).x, 20 - kBodyW);
  EXPECT_EQ(Slot(0).y, testing::kScreenH - kBodyH / 2 - 4);
  FreeSceneSnapshot();
}

// CHAR keeps what the layout draws and nothing else: a slot that a later SPR left undrawn
// stays gone, even when another body has taken its cache entry since, and no rebuild brings it
// back.
TEST_F(CharactersTest, ACharKeepsOnlyTheSlotsTheLayoutDraws) {
  Spr({"C0", "C1"});
  const int entry = Slot(1).entries[0];
  Spr({"C0"});
  for (int i = 0; i < 10; ++i) LoadCharacterBody("Q0");
  LoadCharacterBody("C2");
  ASSERT_EQ(Scene.CharacterBodyCache[entry].name, "C2");
  SetCharacter(3, "C3", 4, 0);
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(32, 40), kColors[0]);
  EXPECT_EQ(ScreenPixel(48, 40), kBlack);
  EXPECT_TRUE(Slot(1).name.empty());
  CaptureSceneSnapshot();
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(48, 40), kBlack);
  FreeSceneSnapshot();
}

// The slots CHAR keeps stand as the layout drew them: faded, moved, a composite with its parts,
// also through a snapshot; zoomed later, a composite scales its parts with its body.
TEST_F(CharactersTest, ACharKeepsTheLayoutsFadesMovesAndParts) {
  Spr({"C1", "#A"});
  SetSVar(95, 100 << 8);             // slot 0 half faded
  AnimateCharacter(2, 1, 0, 3, -2);  // MOV_SPR: the composite 3 right, 2 up
  const std::vector<uint32_t> layout = ComposedScreen();
  SetCharacter(3, "C2", -100, 0);    // a fixed slot off the screen
  EXPECT_EQ(ComposedScreen(), layout);
  CaptureSceneSnapshot();
  EXPECT_EQ(ComposedScreen(), layout);
  FreeSceneSnapshot();

  // Twice the size around the body's centre (61, 18): the body from (53, 2), the part at
  // (2, 3) of 4 x 4 from (57, 8) as 8 x 8.
  SetCharacterZoom(1, 200);
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(55, 20), kColors[0]);
  EXPECT_EQ(ScreenPixel(60, 12), kPart);
  EXPECT_EQ(ScreenPixel(56, 16), kColors[0]);
  EXPECT_EQ(ScreenPixel(52, 12), kBlack);
}

// What a load does with a save's banks: the names and the shown count back, S0 onward as the
// save carried them (changed by `edit` first, as an older save holds them), the characters
// shown again.
void LoadCharactersAsASaveWould(const std::function<void(std::vector<int32_t>&)>& edit = {}) {
  std::vector<int32_t> bank(script::kSCount);
  for (int n = 0; n < script::kSCount; ++n) bank[static_cast<size_t>(n)] = SVar(n);
  CarryCharacterPlaces(bank);
  if (edit) edit(bank);
  std::vector<AnsiString> names;
  for (const CharacterSlot& s : Scene.characters.slots) names.push_back(s.name);
  const int32_t count = ShownCharacterCount();
  DeleteCharacter(-1);
  for (int n = 0; n < script::kSCount; ++n) SetSVar(n, bank[static_cast<size_t>(n)]);
  for (size_t i = 0; i < names.size(); ++i) Scene.characters.slots[i].name = names[i];
  SetShownCharacterCount(count);
  ShowLoadedCharacters();
}

// A load stands the fixed slots where they stood: the layout's slots CHAR kept (not at S70 +
// slot), POS_SPR's places, TRANS_SPR's alpha and ZOOM_SPR's zoom. A slot whose corner does not
// fit the save's room is placed anew from CHAR's values, at full alpha.
TEST_F(CharactersTest, ALoadStandsFixedSlotsAsTheyStood) {
  Spr({"C1", "#A"});
  SetSVar(95, 100 << 8);
  AnimateCharacter(2, 1, 0, 3, -2);
  SetCharacter(3, "C2", 20, -5);
  MoveCharacter(3, 30, -20);  // POS_SPR leaves the zoom centre where CHAR put it
  SetCharacterZoom(3, 150);
  SetCharacter(4, "C3", 40, -10);
  SetCharacterAlpha(4, 0);
  const std::vector<uint32_t> before = ComposedScreen();
  LoadCharactersAsASaveWould();
  EXPECT_EQ(ComposedScreen(), before);
  EXPECT_EQ(Slot(4).alpha, 0);

  SetCharacter(5, "C4", 8, 0);
  MoveCharacter(5, 40000, 0);
  SetCharacterAlpha(5, 0);
  LoadCharactersAsASaveWould();
  EXPECT_EQ(Slot(5).x, 8 - kBodyW / 2);
  EXPECT_EQ(Slot(5).alpha, 255);
  EXPECT_EQ(ComposedScreen()[static_cast<size_t>(40) * testing::kScreenW + 8], kColors[4]);
}

// POS_SPR moves of layout characters stand after a load as after a snapshot's re-show, under a
// MOV_SPR too; the variables that carried them read 0 again. A save from before, which carries
// no move, stands them at their layout places.
TEST_F(CharactersTest, ALoadKeepsWherePosSprPutLayoutCharacters) {
  Spr({"C0", "#A"});
  MoveCharacter(0, 40, -3);
  MoveCharacter(1, 12, 5);
  AnimateCharacter(2, 1, 0, 3, -2);
  const std::vector<uint32_t> before = ComposedScreen();
  LoadCharactersAsASaveWould();
  EXPECT_EQ(ComposedScreen(), before);
  EXPECT_EQ(Slot(0).x, 36);
  EXPECT_EQ(Slot(0).y, kBottomY - 3);
  for (int n : {90, 91, 110, 111, 115, 116}) EXPECT_EQ(SVar(n), 0) << "S" << n;

  // A damaged save's moves at the ends of the range wrap around instead of overflowing.
  LoadCharactersAsASaveWould([](std::vector<int32_t>& bank) {
    bank[110] = INT32_MIN;
    bank[115] = INT32_MAX;
  });
  EXPECT_EQ(Slot(0).x, static_cast<int32_t>(int64_t{16 - kBodyW / 2} + INT32_MIN));
  ComposeScreen();

  LoadCharactersAsASaveWould([](std::vector<int32_t>& bank) { bank[90] = bank[91] = 0; });
  EXPECT_EQ(Slot(0).x, 16 - kBodyW / 2);
  EXPECT_EQ(Slot(0).y, kBottomY);
}

// A CHAR keeps the layout's stacking: the slots it kept are drawn in the order the layout drew
// them, after a re-show and a load too, whatever S50 says later. A save from before, which
// carries no stacking, draws them in slot order, as does a CHAR after a clear.
TEST_F(CharactersTest, ACharKeepsTheLayoutsStacking) {
  struct Case {
    int count;
    int s50;
    int top;  // the slot the layout draws last
  };
  const Case cases[] = {{2, 1, 0}, {3, 0, 1}, {4, 1, 1}, {5, 0, 2}, {5, 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " characters, S50 " << c.s50);
    DeleteCharacter(-1);
    SetSVar(50, c.s50);
    SprOverlapping(c.count);
    ComposeScreen();
    ASSERT_EQ(ScreenPixel(32, 40), kColors[c.top]);
    SetCharacter(9, "C0", -100, 0);
    SetSVar(50, 4);  // slot order, were it read
    ComposeScreen();
    EXPECT_EQ(ScreenPixel(32, 40), kColors[c.top]);
    ReshowCharacters();
    ComposeScreen();
    EXPECT_EQ(ScreenPixel(32, 40), kColors[c.top]);
    LoadCharactersAsASaveWould();
    ComposeScreen();
    EXPECT_EQ(ScreenPixel(32, 40), kColors[c.top]);
    // The tag of a fixed slot as saves from before wrote it.
    LoadCharactersAsASaveWould([](std::vector<int32_t>& bank) {
      for (int slot = 0; slot < kCharacterSlots; ++slot) {
        int32_t& look = bank[static_cast<size_t>(90 + slot)];
        if (look != 0) look = static_cast<int32_t>((static_cast<uint32_t>(look) & 0x01FFFFFFu) | 0x4A000000u);
      }
    });
    ComposeScreen();
    EXPECT_EQ(ScreenPixel(32, 40), kColors[c.count - 1]);
  }
  // A kept slot deleted before the save keeps its place in the stacking for a later CHAR: of
  // three drawn 0, 2, 1, a new slot 2 goes under slot 1.
  DeleteCharacter(-1);
  SetSVar(50, 0);
  SprOverlapping(3);
  SetCharacter(9, "C0", -100, 0);
  DeleteCharacter(2);
  LoadCharactersAsASaveWould();
  SetCharacter(2, "C2", 32, 0);
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(32, 40), kColors[1]);

  DeleteCharacter(-1);
  SetCharacter(2, "C2", 32, 0);
  SetCharacter(0, "C0", 32, 0);
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(32, 40), kColors[2]);
}

// A picture drawn over transparent black in the snapshot: each colour byte c becomes c × 255 >>
// 8, and the alpha stays 0.
uint32_t OverNothing(uint32_t argb) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) out |= (((argb >> shift) & 0xFF) * 255 >> 8) << shift;
  return out;
}

// Two composites that share a part file share its cache entry, not its place: each draws the
// part at its own offsets, on screen and in the snapshot, kept by a CHAR, shown again and after
// a load.
TEST_F(CharactersTest, CompositesSharingAPartDrawItAtTheirOwnOffsets) {
  Spr({"#ONE", "#TWO"});
  ASSERT_EQ(Slot(0).entries[1], Slot(1).entries[1]);
  const int x0 = 16 - kBodyW / 2;
  const int x1 = 48 - kBodyW / 2;
  const int y = kBottomY;
  auto expect_parts = [&](const char* path) {
    SCOPED_TRACE(path);
    ComposeScreen();
    EXPECT_EQ(ScreenPixel(x0 + 2, y + 3), kPart);
    EXPECT_EQ(ScreenPixel(x0, y + 10), kColors[0]);
    EXPECT_EQ(ScreenPixel(x1, y + 10), kPart);
    EXPECT_EQ(ScreenPixel(x1 + 2, y + 3), kColors[1]);
    const int snap = CaptureSceneSnapshot();
    EXPECT_EQ(testing::SoftImagePixel(snap, x0 + 2, y + 3), OverNothing(kPart));
    EXPECT_EQ(testing::SoftImagePixel(snap, x0, y + 10), OverNothing(kColors[0]));
    EXPECT_EQ(testing::SoftImagePixel(snap, x1, y + 10), OverNothing(kPart));
    EXPECT_EQ(testing::SoftImagePixel(snap, x1 + 2, y + 3), OverNothing(kColors[1]));
    FreeSceneSnapshot();
  };
  expect_parts("layout");
  SetCharacter(9, "C2", -100, 0);
  expect_parts("kept by a CHAR");
  ReshowCharacters();
  expect_parts("shown again");
  LoadCharactersAsASaveWould();
  expect_parts("after a load");
}

// The snapshot takes character bodies and parts by name: showing one character again may push
// another's picture out of the picture cache, and the handle its cache entry kept with it.
TEST_F(CharactersTest, TheSnapshotKeepsCharactersWhosePicturesLeftTheCache) {
  LoadPicture("", nullptr, nullptr);
  LoadPicture("C1", nullptr, nullptr);
  Spr({"#A", "C1"});
  // The cache wraps, and its next picture replaces the oldest entry: C1 goes, and the body of
  // the composite becomes the oldest.
  for (int i = 0; i < kFillers - 3; ++i) LoadPicture(Numbered('Q', i), nullptr, nullptr);
  const PictureCache& cache = Scene.pictureCache;
  ASSERT_EQ(cache.position, 1);
  ASSERT_EQ(cache.names[1], "C0");
  ASSERT_EQ(std::count(cache.names.begin(), cache.names.end(), "C1"), 0);
  const std::vector<uint32_t> before = ComposedScreen();
  const int snap = CaptureSceneSnapshot();
  const int x = 16 - kBodyW / 2 + 10;
  const int y = kBottomY - 20;
  EXPECT_EQ(testing::SoftImagePixel(snap, x + 7, y + 15), OverNothing(kColors[0]));
  EXPECT_EQ(testing::SoftImagePixel(snap, x + 4, y + 4), OverNothing(kPart));
  EXPECT_EQ(testing::SoftImagePixel(snap, 48, 40), OverNothing(kColors[1]));
  EXPECT_EQ(ComposedScreen(), before);
  FreeSceneSnapshot();
}

TEST_F(CharactersTest, CommandsThroughTheTable) {
  script::CommandTable table;
  RegisterCommands(table);
  // More names than the layout holds: the first five are shown.
  std::vector<AnsiString> names = {"C0", "C1", "C2", "C3", "C4", "C0", "C1"};
  table.CommandSpr(0, names, 12);
  EXPECT_EQ(Scene.characters.shownCount, 5);
  EXPECT_EQ(Scene.characters.CharacterLine, 12);
  table.CommandSpr(0, {"-", ""}, 13);
  EXPECT_EQ(Scene.characters.shownCount, 2);
  EXPECT_EQ(Slot(0).name, "C0");
  EXPECT_EQ(Slot(1).partCount, 0);  // an empty name shows nothing
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(16, 40), kColors[0]);
  EXPECT_EQ(ScreenPixel(48, 40), kBlack);

  // BRING keeps its 256ths as percent: 256 + 64 x 2 is 150 %.
  table.CommandBring(0, {2, 0});
  EXPECT_EQ(SVar(52), 2);
  EXPECT_EQ(Slot(0).zoom, 150);
  EXPECT_EQ(Slot(1).zoom, 100);
  table.CommandBring(0, {});
  EXPECT_EQ(Slot(0).zoom, 100);

  table.CommandSetCharacter(4, "C3", 30, 0);
  table.CommandCharacterZoom(4, 50);
  table.CommandCharacterAlpha(4, 0);
  EXPECT_EQ(Slot(4).zoom, 50);
  EXPECT_EQ(Slot(4).alpha, 0);
  table.CommandMoveCharacter(4, 10, 1, 99);
  EXPECT_EQ(Slot(4).x, 10 - kBodyW / 2);
  table.CommandDeleteCharacter(255);
  EXPECT_FALSE(CharactersShown());
  table.CommandAnimateCharacter(2, 0, 0, 4, 4);
  EXPECT_EQ(SVar(100), 4 * 256);
}

}  // namespace
}  // namespace scene
