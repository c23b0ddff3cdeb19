// The scene snapshot read pixel by pixel against values worked out here: the background
// unzoomed and unshaken, the objects of layers 1 and 2 without their alpha (layer 3 left out),
// and in choice mode the frames and texts of the shown buttons.
#include <gtest/gtest.h>

#include "platform/kit.h"
#include "resources/resources_state.h"
#include "scene/characters.h"
#include "scene/background_layer.h"
#include "scene/choices.h"
#include "scene/engine_vars.h"
#include "scene/message_window.h"
#include "scene/objects.h"
#include "scene/composer.h"
#include "scene/screen_hooks.h"
#include "script/variables.h"
#include "scene/scene_fixture.h"
#include "scene/snapshot.h"
#include "script/engine_variables.h"

namespace scene {
namespace {

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kHalfWhite = 0x80FFFFFFu;
constexpr uint32_t kHalfBlue = 0x800000FFu;

// A background whose every pixel is told apart by its position: 0xFF00yyxx.
testing::TestPicture Numbered(int w, int h) {
  testing::TestPicture p{"BG", w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* px = &p.pixels[(static_cast<size_t>(y) * w + x) * 4];
      px[0] = static_cast<uint8_t>(x);
      px[1] = static_cast<uint8_t>(y);
      px[3] = 255;
    }
  return p;
}
uint32_t Background(int x, int y) { return 0xFF000000u | static_cast<uint32_t>(y) << 8 | static_cast<uint32_t>(x); }

// A picture drawn over another on the processor: ((255 - a) d + a s) >> 8 per colour, the
// destination keeping its alpha.
uint32_t Over(uint32_t s, uint32_t d) {
  const uint32_t a = s >> 24;
  uint32_t out = d & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8)
    out |= ((((255 - a) * ((d >> shift) & 0xFF) + a * ((s >> shift) & 0xFF)) >> 8) & 0xFF) << shift;
  return out;
}

uint32_t SnapshotPixel(int image, int x, int y) { return testing::SoftImagePixel(image, x, y); }

// A soft image of one colour with one other pixel at (1, 1).
int SoftImage(int w, int h, uint32_t argb, uint32_t dot) {
  const int image = platform::NewArgbSoftImage(w, h);
  uint8_t* p = platform::GetSoftImagePixels(image);
  const int pitch = platform::GetSoftImagePitch(image);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t c = x == 1 && y == 1 ? dot : argb;
      uint8_t* px = p + static_cast<size_t>(y) * pitch + x * 4;
      px[0] = c & 0xFF;
      px[1] = (c >> 8) & 0xFF;
      px[2] = (c >> 16) & 0xFF;
      px[3] = c >> 24;
    }
  return image;
}

class SnapshotTest : public testing::PictureArchiveTest {
 protected:
  void SetUp() override {
    PictureArchiveTest::SetUp();
    OpenPictures({Numbered(testing::kScreenW, testing::kScreenH), testing::Solid("RED", 8, 8, kRed),
                  testing::Solid("GREEN", 8, 8, kGreen), testing::Solid("BLUE", 8, 8, kBlue),
                  testing::Solid("HALF", 4, 4, kHalfWhite)});
    ResetChoices();
    ShowBackground("BG", -1);
    SetObject(0, "GREEN", 10, 10);
    SetSVar(script::kSObjectRecords, 1);
    SetObject(1, "BLUE", 14, 14);  // layer 2, over the green one
    SetObject(2, "HALF", 30, 4);
    // an object faded out is still in the snapshot
    SetSVar(script::kSObjectRecords + 8 * 2 + 3, 0);
    SetObject(3, "RED", 40, 30);
    SetSVar(script::kSObjectRecords + 8 * 3, 3);
    // A zoom and a shake of the screen leave the snapshot alone.
    SetSVar(script::kSZoomState, script::kZoomPrepared);
    SetSVar(script::kSZoomFactor, 2000 * 256);
  }
  void TearDown() override {
    ResetChoices();
    FreeSceneSnapshot();
    PictureArchiveTest::TearDown();
  }
};

TEST_F(SnapshotTest, BackgroundAndObjectLayersWithoutAlphaOrZoom) {
  const int snap = CaptureSceneSnapshot();
  EXPECT_EQ(SnapshotPixel(snap, 0, 0), Background(0, 0));
  EXPECT_EQ(SnapshotPixel(snap, 63, 47), Background(63, 47));
  EXPECT_EQ(SnapshotPixel(snap, 10, 10), Over(kGreen, Background(10, 10)));
  EXPECT_EQ(SnapshotPixel(snap, 14, 14), Over(kBlue, Over(kGreen, Background(14, 14))));
  EXPECT_EQ(SnapshotPixel(snap, 13, 17), Over(kGreen, Background(13, 17)));
  EXPECT_EQ(SnapshotPixel(snap, 31, 5), Over(kHalfWhite, Background(31, 5)));
  EXPECT_EQ(SnapshotPixel(snap, 41, 31), Background(41, 31));  // layer 3 is not included
}

// A slot that showed a composite and then a plain picture still holds the old part entries,
// which by now name another character's parts: only the parts a slot has are blended.
TEST_F(SnapshotTest, CharactersBlendOnlyTheirOwnParts) {
  resources::Res.SpriteRuleLines.items = {"#RULE_SPR", "#WITHPART", "RED", "BLUE,2,3", "#OTHER", "GREEN", "BLUE,1,1"};
  SetSVar(script::kSCharacterX, 16);
  SetSVar(71, 16);
  SetSVar(72, 48);
  SetCharacterLayout(-1, {"#WITHPART"}, 0);
  SetCharacterLayout(-1, {"RED", "#OTHER"}, 0);
  const int snap = CaptureSceneSnapshot();
  const CharacterSlot& plain = Scene.characters.slots[0];
  const CharacterSlot& composite = Scene.characters.slots[1];
  EXPECT_EQ(SnapshotPixel(snap, plain.x + 1, plain.y + 1), Over(kRed, Background(plain.x + 1, plain.y + 1)));
  const int x = composite.x + 1, y = composite.y + 1;
  EXPECT_EQ(SnapshotPixel(snap, x, y), Over(kBlue, Over(kGreen, Background(x, y))));
  resources::Res.SpriteRuleLines.items.clear();
}

// The game's name filter while its variant switch V900 is on: "RED_" shows "RED".
AnsiString VariantFilter(std::string_view name, int kind) {
  AnsiString shown = UpperCaseCgName(name, kind);
  if (!shown.empty() && shown.back() == '_') shown.pop_back();
  return shown;
}

// The snapshot holds the background the screen shows: a solid colour, a variant name and the
// variant lines of a composite, as the filter and the variant switch turn them.
TEST_F(SnapshotTest, TheBackgroundIsTheOneOnScreen) {
  struct Case {
    const char* name;
    int x, y;
    uint32_t screen;
    uint32_t snapshot;  // parts are blended into the snapshot, drawn whole on screen
  };
  const Case cases[] = {
      {"S0F8", 0, 0, 0xFF00F080u, 0xFF00F080u},
      {"s0f8x", 63, 47, 0xFF00F080u, 0xFF00F080u},
      {"red_", 1, 1, kRed, kRed},
      {"#VARIANT", 3, 3, kGreen, Over(kGreen, Background(3, 3))},
      {"#VARIANT", 60, 2, Background(60, 2), Background(60, 2)},
  };
  resources::Res.BgRuleLines.items = {"#RULE_BG", "#VARIANT", "BG_", "GREEN_"};
  Screens.FilterCgName = VariantFilter;
  script::SetVariable(900, 1);
  SetSVar(script::kSZoomState, script::kZoomOff);  // no zoom to start
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowBackground(c.name, -1);
    ComposeScreen();
    EXPECT_EQ(testing::ScreenPixel(c.x, c.y), c.screen);
    EXPECT_EQ(SnapshotPixel(CaptureSceneSnapshot(), c.x, c.y), c.snapshot);
  }
  script::SetVariable(900, 0);
  Screens.FilterCgName = UpperCaseCgName;
  resources::Res.BgRuleLines.items.clear();
}

// Hand-written part offsets are script numbers, '$10' 16 and '+20' 0, on screen, in the
// snapshot and in the composite picture of the bitmap export alike.
TEST_F(SnapshotTest, PartOffsetsAreReadAsTheScreenReadsThem) {
  resources::Res.BgRuleLines.items = {"#RULE_BG", "#OFFSETS", "BG", "GREEN,$10,+20"};
  SetSVar(script::kSZoomState, script::kZoomOff);
  ShowBackground("#OFFSETS", -1);
  ComposeScreen();
  const int snap = CaptureSceneSnapshot();
  const int composite = MakeCompositeGraphic("#OFFSETS");
  struct Point {
    int x, y;
    bool part;
  };
  const Point points[] = {{16, 0, true}, {23, 7, true}, {15, 0, false}, {16, 8, false}};
  for (const Point& p : points) {
    SCOPED_TRACE(::testing::Message() << p.x << ", " << p.y);
    const uint32_t bg = Background(p.x, p.y);
    const uint32_t exported = Over(bg, 0);  // blended onto transparent black
    EXPECT_EQ(testing::ScreenPixel(p.x, p.y), p.part ? kGreen : bg);
    EXPECT_EQ(SnapshotPixel(snap, p.x, p.y), p.part ? Over(kGreen, bg) : bg);
    EXPECT_EQ(SnapshotPixel(composite, p.x, p.y), p.part ? Over(kGreen, exported) : exported);
  }
  platform::FreeSoftImage(composite);
  resources::Res.BgRuleLines.items.clear();
}

TEST_F(SnapshotTest, ChoiceFramesAndTextsInChoiceMode) {
  Window.ChoiceFrameImage = SoftImage(16, 6, kHalfBlue, kHalfBlue);
  Choices.ShownChoiceCount = 2;
  for (int i = 0; i < 2; ++i) {
    Choices.ChoiceRects[static_cast<size_t>(i)] = {40, 20 + 10 * i, 56, 26 + 10 * i};
    Choices.buttons[static_cast<size_t>(i)].image = SoftImage(16, 6, 0, kRed);
  }
  // The text image is blended whole: its transparent pixels too, which the rule darkens by 1/256.
  auto button = [](uint32_t text, int x, int y) { return Over(text, Over(kHalfBlue, Background(x, y))); };
  EXPECT_EQ(SnapshotPixel(CaptureSceneSnapshot(), 45, 23), Background(45, 23));  // not in mode 1
  core::g.GameMode = core::kModeChoices;
  const int snap = CaptureSceneSnapshot();
  EXPECT_EQ(SnapshotPixel(snap, 45, 23), button(0, 45, 23));
  EXPECT_EQ(SnapshotPixel(snap, 41, 21), button(kRed, 41, 21));
  EXPECT_EQ(SnapshotPixel(snap, 41, 31), button(kRed, 41, 31));
  EXPECT_EQ(SnapshotPixel(snap, 45, 33), button(0, 45, 33));
  EXPECT_EQ(SnapshotPixel(snap, 39, 23), Background(39, 23));
  EXPECT_EQ(SnapshotPixel(snap, 45, 26), Background(45, 26));  // the rectangle is half-open
  platform::FreeSoftImage(Window.ChoiceFrameImage);
  Window.ChoiceFrameImage = -1;
}

}  // namespace
}  // namespace scene
