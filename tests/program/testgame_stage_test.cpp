// The stage chapter of the test game end to end: composite characters in layouts of one to
// five, their entering, moving, placing and leaving, fixed slots with alpha and zoom, and the
// face beside the text, compared pixel for pixel with frames drawn here from the pictures.
#include <functional>
#include <map>
#include <string>

#include "program/testgame_fixture.h"
#include "scene/scene_state.h"
#include "script/engine_variables.h"
#include "script/variables.h"

namespace scene {
namespace {

using namespace testgame;

// A layer of a composite: a picture at an offset.
struct Layer {
  const char* picture;
  int x = 0;
  int y = 0;
};
// The composites of the set script, as the chapter's set lines describe them: a body with its
// offset from the layout place, then the parts at their offsets from the body.
const std::map<std::string, std::vector<Layer>> kComposites = {
    {"#GIRLA1X", {{"ST_GIRL_BODY"}, {"ST_GIRL_EYE1", 50, 90}, {"ST_GIRL_MOUTH1", 70, 140}}},
    {"#GIRLA1Y", {{"ST_GIRL_BODY"}, {"ST_GIRL_EYE1", 50, 90}, {"ST_GIRL_MOUTH2", 75, 136}}},
    {"#GIRLA2X", {{"ST_GIRL_BODY"}, {"ST_GIRL_EYE2", 50, 94}, {"ST_GIRL_MOUTH1", 70, 140}}},
    {"#GIRLA2Y", {{"ST_GIRL_BODY"}, {"ST_GIRL_EYE2", 50, 94}, {"ST_GIRL_MOUTH2", 75, 136}}},
    {"#BOYA", {{"ST_BOY", 10, -20}, {"ST_BOY_EYE", 45, 70}}},
    {"#BOYB", {{"ST_BOY"}, {"ST_BOY_EYE", 0, 60}}},  // "4O" is not a number: read as 0
    {"ST_BOY", {{"ST_BOY"}}},
};

class StageTest : public TestGame {
 protected:
  const Bgra& Picture(const char* name) {
    auto it = pictures_.find(name);
    if (it == pictures_.end()) it = pictures_.emplace(name, Load(name)).first;
    return it->second;
  }
  // Draws a character standing on the screen bottom, centred on `centre`, moved by (dx, dy).
  void Stand(Frame& f, const std::string& name, int centre, int dx = 0, int dy = 0) {
    const std::vector<Layer>& layers = kComposites.at(name);
    const Bgra& body = Picture(layers[0].picture);
    const int x = centre - body.width / 2 + layers[0].x + dx;
    const int y = kH - body.height + layers[0].y + dy;
    DrawOver(f, body, x, y);
    for (size_t k = 1; k < layers.size(); ++k) DrawOver(f, Picture(layers[k].picture), x + layers[k].x, y + layers[k].y);
  }
  // The sky with the characters drawn in the order given: (name, layout centre).
  Frame Layout(const std::vector<std::pair<std::string, int>>& order) {
    Frame f = Opaque(Picture("BG_SKY"));
    for (const auto& [name, centre] : order) Stand(f, name, centre);
    return f;
  }
  // Runs frames until `done` holds, then a few more to stand inside the SLEEP that follows.
  static bool RunUntil(const std::function<bool()>& done, int limit = 200) {
    for (int frame = 0; frame < limit; ++frame) {
      if (done()) return RunFrames(3);
      if (!program::RunFrameLoopOnce()) return false;
    }
    return false;
  }
  std::map<std::string, Bgra> pictures_;
};

const CharacterSlot& Slot(int i) { return Scene.characters.slots[static_cast<size_t>(i)]; }

// The layout centres of a 1280-pixel screen: S70, S71-S72, S73-S75, S76-S79, S80-S84.
TEST_F(StageTest, LayoutsOfOneToFiveEnterMoveAndLeave) {
  StartChapter("STAGE");
  ASSERT_TRUE(RunUntil([] { return Slot(0).name == "#GIRLA1X"; }));
  EXPECT_EQ(Differences(Screen(), Layout({{"#GIRLA1X", 640}})), 0);

  // Two; the second entered from 200 pixels to the left and stands in its place.
  ASSERT_TRUE(RunUntil([] { return Slot(1).name == "#BOYA"; }));
  EXPECT_EQ(script::GetS(101), 0);
  EXPECT_EQ(script::GetS(96), 255 * 256);
  EXPECT_EQ(Differences(Screen(), Layout({{"#GIRLA2Y", 440}, {"#BOYA", 840}})), 0);

  // MOV_SPR leaves the first 60 pixels right and 40 up.
  ASSERT_TRUE(RunUntil([] { return script::GetS(100) == 60 * 256; }));
  Frame expected = Opaque(Picture("BG_SKY"));
  Stand(expected, "#GIRLA2Y", 440, 60, -40);
  Stand(expected, "#BOYA", 840);
  EXPECT_EQ(Differences(Screen(), expected), 0);

  // Three, drawn 0, 2, 1 (S50 is 0); a fresh SPR puts the moved slot back in its place.
  ASSERT_TRUE(RunUntil([] { return Slot(2).name == "#BOYB"; }));
  EXPECT_EQ(Differences(Screen(), Layout({{"ST_BOY", 320}, {"#BOYB", 960}, {"#GIRLA1Y", 640}})), 0);

  // Four, drawn 0, 3, 1, 2: the first two overlap, the second over the first.
  ASSERT_TRUE(RunUntil([] { return Scene.characters.shownCount == 4; }));
  EXPECT_EQ(Differences(Screen(), Layout({{"#GIRLA1X", 190}, {"#BOYA", 1090}, {"ST_BOY", 490}, {"#GIRLA2X", 790}})),
            0);

  // Five, drawn 0, 4, 1, 3, 2; POS_SPR places the third at x 672, 30 up; the fifth faded out.
  ASSERT_TRUE(RunUntil([] { return Scene.characters.shownCount == 5 && script::GetS(99) == 0; }));
  expected = Layout({{"#GIRLA2X", 140}, {"ST_BOY", 390}, {"#BOYA", 890}});
  Stand(expected, "#GIRLA1Y", 672, 0, -30);
  EXPECT_EQ(Differences(Screen(), expected), 0);
}

TEST_F(StageTest, FixedSlotsFadeAndZoomAfterALayout) {
  StartChapter("STAGE");
  // CHAR turns to fixed mode: the layout's two slots stay as they stood, the composite with
  // its parts.
  ASSERT_TRUE(RunUntil([] { return Scene.characters.shownCount == -1 && Slot(3).alpha == 128; }, 600));
  const Bgra& girl = Picture("ST_GIRL_BODY");
  const Bgra& boy = Picture("ST_BOY");
  Frame expected = Opaque(Picture("BG_SKY"));
  Stand(expected, "#GIRLA1X", 440);
  DrawOver(expected, boy, 840 - 80, kH - 380);
  DrawOver(expected, WithAlpha(girl, 128), 960 - 90, kH - 400 - 20);
  EXPECT_EQ(Differences(Screen(), expected), 0);

  // ZOOM_SPR halves slot 3 about its centre; BRING 2 makes slot 0 150 % (256 + 2 x 64 256ths),
  // its parts scaled with it.
  ASSERT_TRUE(RunUntil([] { return Slot(0).zoom == 150; }));
  EXPECT_EQ(Slot(3).zoom, 50);
  expected = Opaque(Picture("BG_SKY"));
  const int left = 440 - 135, top = kH - 200 - 300;
  DrawOver(expected, Stretched(girl, 270, 600), left, top);
  const std::vector<Layer>& layers = kComposites.at("#GIRLA1X");
  for (size_t k = 1; k < layers.size(); ++k) {
    const Bgra& p = Picture(layers[k].picture);
    DrawOver(expected, Stretched(p, p.width * 3 / 2, p.height * 3 / 2), left + layers[k].x * 3 / 2,
             top + layers[k].y * 3 / 2);
  }
  DrawOver(expected, boy, 840 - 80, kH - 380);
  DrawOver(expected, WithAlpha(Stretched(girl, 90, 200), 128), 960 - 45, kH - 220 - 100);
  EXPECT_EQ(Differences(Screen(), expected), 0);
}

// The face stands inside the window's left end, above its bottom edge by the layout's base y:
// the rectangle it covers shows it alone (opaque faces), with the part of a composite face over
// it.
TEST_F(StageTest, FacesChangeBesideTheText) {
  StartChapter("STAGE");
  const int bottom = script::GetS(script::kSWindowY) + core::g.Config.Cfg[core::kCfgWindowHeight] +
                     core::g.Config.FaceLayout[3];
  const int left = core::g.Config.FaceLayout[2];
  ASSERT_GT(left, 0);
  auto face_area = [left](int w, int h, int y) {
    Frame f;
    const Frame screen = Screen();
    for (int j = y; j < y + h; ++j)
      for (int i = left; i < left + w; ++i) f.push_back(screen[static_cast<size_t>(j) * kW + i]);
    return f;
  };
  auto expected_face = [&](const Bgra& face, const char* part, int px, int py) {
    Frame f = Opaque(face);
    if (part != nullptr) DrawOver(f, Picture(part), px, py);
    Frame area;
    for (int j = 0; j < face.height; ++j)
      for (int i = 0; i < face.width; ++i) area.push_back(f[static_cast<size_t>(j) * kW + i]);
    return area;
  };
  const Bgra& one = Picture("FC_GIRL1");
  const Bgra& two = Picture("FC_GIRL2");
  ASSERT_TRUE(RunUntilClickWait(2000));
  EXPECT_EQ(Scene.face.name, "FC_GIRL1");
  EXPECT_EQ(Differences(face_area(one.width, one.height, bottom - one.height), expected_face(one, nullptr, 0, 0)), 0);
  Click();
  ASSERT_TRUE(RunUntilClickWait(600));
  EXPECT_EQ(Differences(face_area(two.width, two.height, bottom - two.height), expected_face(two, nullptr, 0, 0)), 0);
  // The composite face: its picture 10 up, the part at (30, 40) over it.
  Click();
  ASSERT_TRUE(RunUntilClickWait(600));
  EXPECT_EQ(Scene.face.shown, 2);
  EXPECT_EQ(Differences(face_area(one.width, one.height, bottom - one.height - 10),
                        expected_face(one, "FC_PART", 30, 40)),
            0);
  // FACE without a name hides it.
  Click();
  ASSERT_TRUE(RunUntil([] { return Scene.face.shown == 0; }));
}

}  // namespace
}  // namespace scene
