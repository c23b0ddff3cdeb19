// Composite backgrounds from the set lines, plain and zoomed, read back from the composed
// screen; missing entries and malformed lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/resources_state.h"
#include "resources/set_expander.h"
#include "scene/background_layer.h"
#include "scene/composer.h"
#include "scene/engine_vars.h"
#include "scene/picture_cache.h"
#include "scene/scene_fixture.h"
#include "scene/snapshot.h"
#include "script/engine_variables.h"
#include "support/case_names.h"

namespace scene {
namespace {

using testing::KitBlend;
using testing::ScreenPixel;
using testing::SoftImagePixel;
using testing::Solid;

constexpr uint32_t kBase = 0xFF204060;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreenHalf = 0x8000FF00;

// The soft-image blend rule on one pixel, written out independently.
uint32_t SoftBlend(uint32_t s, uint32_t d) {
  const uint32_t a = s >> 24;
  uint32_t out = d & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    out |= ((((255 - a) * ((d >> shift) & 0xFF) + a * ((s >> shift) & 0xFF)) >> 8) & 0xFF) << shift;
  }
  return out;
}

class BackgroundTest : public testing::PictureArchiveTest {
 protected:
  void SetUp() override {
    PictureArchiveTest::SetUp();
    OpenPictures({Solid("BASE", 32, 24, kBase), Solid("PA", 8, 8, kRed), Solid("PB", 4, 4, kGreenHalf),
                  Solid("PC", 1, 1, kRed), Solid("PE", 64, 48, kRed)});
    resources::Res.BgRuleLines.items = {
        "#RULE_BG", "#ROOM", "BASE", "PA,28,20", "PB,2,3", "PC,30,1", "MISSING,1,1", "PE",
        "#ROOM2", "BASE", "PA",
        "#BAD", "BASE", "PA,2147483647,-2147483648", "PA,abc,", ",,,", "PB,-99999999999,$FFFFFFFF",
        "#NOBASE", "", "PA,4,4",
    };
  }
};

TEST_F(BackgroundTest, CompositeWithPartsWholeAtTheirOffsets) {
  ShowBackground("#room", -1);
  EXPECT_EQ(Scene.background.BackgroundName, "#room");
  EXPECT_EQ(Scene.background.partCount, 4);  // the sixth line is not read
  EXPECT_EQ(Scene.background.parts[3], -1);  // a missing part keeps its place
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(0, 0), kBase);
  EXPECT_EQ(ScreenPixel(28, 20), kRed);
  EXPECT_EQ(ScreenPixel(31, 23), kRed);
  EXPECT_EQ(ScreenPixel(35, 27), kRed);  // a part reaching past the base is drawn whole
  EXPECT_EQ(ScreenPixel(36, 20), 0xFF000000u);
  EXPECT_EQ(ScreenPixel(28, 28), 0xFF000000u);
  EXPECT_EQ(ScreenPixel(2, 3), KitBlend(kGreenHalf, kBase, 0x80));
  EXPECT_EQ(ScreenPixel(40, 40), 0xFF000000u);  // PE was never shown

  // An entry that is not listed leaves the picture on screen.
  ShowBackground("#NOPE", -1);
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(28, 20), kRed);
  // A plain picture empties the part list.
  ShowBackground("PA", -1);
  EXPECT_EQ(Scene.background.partCount, 0);
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(2, 3), kRed);
  EXPECT_EQ(ScreenPixel(9, 9), 0xFF000000u);
}

TEST_F(BackgroundTest, ZoomedCompositeIsPastedOnThePicture) {
  SetBackgroundZoom(2000, 0, 16, 12);
  ShowBackground("#ROOM", -1);
  ASSERT_EQ(SVar(script::kSZoomState), script::kZoomActive);
  EXPECT_EQ(SVar(script::kSZoomPictureWidth), 32);
  EXPECT_EQ(SVar(script::kSZoomPictureHeight), 24);
  // Twice the size around (16, 12): the 32 x 24 base fills the 64 x 48 screen exactly.
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(0, 0), kBase);
  EXPECT_EQ(ScreenPixel(57, 41), SoftBlend(kRed, kBase));
  EXPECT_EQ(ScreenPixel(63, 47), SoftBlend(kRed, kBase));
  EXPECT_EQ(ScreenPixel(5, 7), SoftBlend(kGreenHalf, kBase));

  // A new composite over the same base comes from the cache of bases.
  ShowBackground("#ROOM2", -1);
  EXPECT_EQ(Scene.zoom.ZoomLayerCache[0].name, "BASE");
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(0, 0), SoftBlend(kRed, kBase));
  EXPECT_EQ(ScreenPixel(57, 41), kBase);
  ShowBackground("#NOPE", -1);  // not listed: the zoomed picture stays
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(0, 0), SoftBlend(kRed, kBase));
  // A plain picture replaces the zoom picture; its point (16, 12) stays at the centre.
  ShowBackground("PE", -1);
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(32, 24), kRed);
  ClearZoomLayers();
  EXPECT_EQ(SVar(script::kSZoomState), script::kZoomOff);
  EXPECT_EQ(Scene.zoom.picture, -1);
  // The parts were pasted on the zoom picture only: the cached base is as its file holds it.
  ShowBackground("BASE", -1);
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(28, 20), kBase);
  EXPECT_EQ(ScreenPixel(2, 3), kBase);
}

// The part cache keeps its entries when their pictures leave the picture cache: the snapshot,
// and a zoom that starts over the same composite, take the parts by name.
TEST_F(BackgroundTest, PartsOutliveThePictureCacheInTheSnapshotAndAZoom) {
  ShowBackground("#ROOM", -1);
  LoadPicture("", nullptr, nullptr);  // every picture leaves the cache
  LoadPicture("PE", nullptr, nullptr);
  EXPECT_EQ(SoftImagePixel(CaptureSceneSnapshot(), 28, 20), SoftBlend(kRed, kBase));
  EXPECT_EQ(SoftImagePixel(CaptureSceneSnapshot(), 2, 3), SoftBlend(kGreenHalf, kBase));
  FreeSceneSnapshot();
  SetBackgroundZoom(2000, 0, 16, 12);
  ShowBackground("#ROOM", -1);
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(57, 41), SoftBlend(kRed, kBase));
  EXPECT_EQ(ScreenPixel(5, 7), SoftBlend(kGreenHalf, kBase));
}

// An entry whose base line is empty has no base picture: nothing of the background before
// stays under its parts, plain or zoomed.
TEST_F(BackgroundTest, AnEmptyBaseLineLeavesNothingOfThePreviousBackground) {
  ShowBackground("#ROOM", -1);
  ShowBackground("#NOBASE", -1);
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(0, 0), 0xFF000000u);
  EXPECT_EQ(ScreenPixel(28, 20), 0xFF000000u);
  EXPECT_EQ(ScreenPixel(4, 4), kRed);
  ShowBackground("BASE", -1);
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(0, 0), kBase);  // a base shown again after none

  // Twice the size around (16, 12): picture point (p, q) lands on screen (2p, 2q).
  SetBackgroundZoom(2000, 0, 16, 12);
  ShowBackground("#ROOM", -1);
  ShowBackground("#NOBASE", -1);
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(1, 1), 0xFF000000u);
  EXPECT_EQ(ScreenPixel(60, 44), 0xFF000000u);  // where ROOM's part was
  EXPECT_EQ(ScreenPixel(14, 14), SoftBlend(kRed, 0) | 0xFF000000u);  // pasted on transparent
}

TEST_F(BackgroundTest, MalformedSetLinesStayInsideThePictures) {
  ShowBackground("#BAD", -1);
  EXPECT_EQ(Scene.background.partCount, 4);
  EXPECT_EQ(Scene.background.parts[2], -1);  // a line without a file is a missing part
  ComposeScreen();
  EXPECT_EQ(ScreenPixel(0, 0), kRed);  // "PA,abc," is PA at (0, 0)
  SetBackgroundZoom(1000, 0, 0, 0);
  ShowBackground("#BAD", -1);
  ComposeScreen();
  SetBackgroundZoom(-5000, 0, -32768, 32767);
  ShowBackground("#BAD", -1);
  ComposeScreen();
}

// A set file whose first face has no file: "#A_0_D" expands to the base, an empty line and the
// part; a body without a file gives the "#B" entries an empty base line. Each row shows
// backgrounds in turn, then maybe takes a snapshot or makes the composite picture of the bitmap
// export, and reads the screen (and the snapshot) at a few points.
struct SetFileProbe {
  int x;
  int y;
  uint32_t screen;
  uint32_t snapshot;  // the snapshot blends on transparent black, keeping the alpha below
};
struct SetFileCase {
  const char* what;
  std::vector<const char*> shown;
  bool snapshot;
  const char* composite;  // a name for MakeCompositeGraphic, or nullptr
  std::vector<SetFileProbe> probes;
};

void PrintTo(const SetFileCase& c, std::ostream* os) { *os << c.what; }

constexpr uint32_t kGreen = 0xFF00FF00;

class SetFileBackground : public testing::PictureArchiveTest,
                          public ::testing::WithParamInterface<SetFileCase> {
 protected:
  void SetUp() override {
    PictureArchiveTest::SetUp();
    OpenPictures({Solid("BASE", 32, 24, kBase), Solid("PA", 8, 8, kRed), Solid("PB", 4, 4, kGreen)});
    saved_rules_ = resources::Res.BgRuleLines.items;
    resources::ExpandSpriteSets({"#RULE_BG", "{", "BODY:A,BASE", "BODY:B,", "FACE:_0,",
                                 "FACE:_1,PB,2,3", "PARTS:_D,PA,28,20", "}"},
                                1);
  }
  void TearDown() override {
    resources::Res.BgRuleLines.items = saved_rules_;
    FreeSceneSnapshot();
    PictureArchiveTest::TearDown();
  }
  std::vector<AnsiString> saved_rules_;
};

TEST_P(SetFileBackground, EmptyLinesAreSkippedAndPartsDrawnWhole) {
  const SetFileCase& c = GetParam();
  SCOPED_TRACE(c.what);
  ASSERT_EQ(resources::Res.BgRuleLines.items,
            (std::vector<AnsiString>{"#A_0_D", "BASE", "", "PA,28,20",
                                     "#A_1_D", "BASE", "PB,2,3", "PA,28,20",
                                     "#B_0_D", "", "", "PA,28,20",
                                     "#B_1_D", "", "PB,2,3", "PA,28,20"}));
  for (const char* name : c.shown) ShowBackground(name, -1);
  const int base = LoadPicture("BASE", nullptr, nullptr);
  const int snap = c.snapshot ? CaptureSceneSnapshot() : -1;
  if (c.composite) {
    const int image = MakeCompositeGraphic(c.composite);
    EXPECT_EQ(SoftImagePixel(image, 28, 20), SoftBlend(kRed, SoftBlend(kBase, 0)));
    platform::FreeSoftImage(image);
  }
  // Neither the snapshot nor the composite picture emptied the picture cache.
  EXPECT_EQ(LoadPicture("BASE", nullptr, nullptr), base);
  ComposeScreen();
  for (const SetFileProbe& p : c.probes) {
    SCOPED_TRACE(::testing::Message() << "at (" << p.x << ", " << p.y << ")");
    EXPECT_EQ(ScreenPixel(p.x, p.y), p.screen);
    if (snap != -1) {
      EXPECT_EQ(SoftImagePixel(snap, p.x, p.y), p.snapshot);
    }
  }
}

const uint32_t kRedOnBase = SoftBlend(kRed, kBase);
const uint32_t kGreenOnBase = SoftBlend(kGreen, kBase);
const uint32_t kRedAlone = SoftBlend(kRed, 0);  // past the base: transparent below

INSTANTIATE_TEST_SUITE_P(
    Cases, SetFileBackground,
    ::testing::Values(
        SetFileCase{"a snapshot keeps the parts on screen", {"#A_0_D"}, true, nullptr,
                    {{0, 0, kBase, kBase}, {2, 3, kBase, kBase}, {28, 20, kRed, kRedOnBase}}},
        SetFileCase{"the composite picture keeps the picture cache", {"#A_0_D"}, false, "#a_0_d",
                    {{28, 20, kRed, 0}}},
        SetFileCase{"an empty line leaves its place empty", {"#A_1_D", "#A_0_D"}, false, nullptr,
                    {{2, 3, kBase, 0}, {28, 20, kRed, 0}}},
        SetFileCase{"an empty line's place in the snapshot", {"#A_1_D", "#A_0_D"}, true, nullptr,
                    {{2, 3, kBase, kBase}, {28, 20, kRed, kRedOnBase}}},
        SetFileCase{"a body without a file leaves no earlier background", {"#A_1_D", "#B_1_D"},
                    true, nullptr,
                    {{0, 0, 0xFF000000u, 0}, {2, 3, kGreen, SoftBlend(kGreen, 0)},
                     {28, 20, kRed, kRedAlone}}},
        SetFileCase{"nor an earlier plain picture", {"BASE", "#B_0_D"}, true, nullptr,
                    {{0, 0, 0xFF000000u, 0}, {2, 3, 0xFF000000u, 0}, {28, 20, kRed, kRedAlone}}},
        SetFileCase{"parts past the base are whole, on screen as in the snapshot", {"#A_1_D"}, true,
                    nullptr,
                    {{2, 3, kGreen, kGreenOnBase}, {31, 23, kRed, kRedOnBase},
                     {35, 27, kRed, kRedAlone}}}),
    [](const ::testing::TestParamInfo<SetFileCase>& row) {
      return case_names::Words(row.param.what);
    });

}  // namespace
}  // namespace scene
