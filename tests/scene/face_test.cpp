// The face picture: its anchors against the message window, composites of face and part, the
// room it takes from the text, and hiding it.
#include <gtest/gtest.h>

#include "resources/resources_state.h"
#include "scene/engine_vars.h"
#include "scene/face.h"
#include "scene/message_window.h"
#include "scene/scene_fixture.h"
#include "script/engine_variables.h"

namespace scene {
namespace {

using testing::ScreenPixel;
using testing::Solid;

constexpr uint32_t kFace = 0xFF336699;
constexpr uint32_t kFacePart = 0xFFFF8800;
constexpr int kWindowY = 20;
constexpr int kWindowH = 16;  // the message window picture's height
constexpr int kBaseX = 30;
constexpr int kBaseY = 2;

class FaceTest : public testing::PictureArchiveTest {
 protected:
  void SetUp() override {
    PictureArchiveTest::SetUp();
    OpenPictures({Solid("F", 8, 12, kFace), Solid("FP", 2, 2, kFacePart)});
    resources::Res.SpriteRuleLines.items = {"#RULE_SPR", "#FC", "F,3,4", "FP,abc,5", "#FM", "NOPE", "FP,1,1"};
    SetSVar(script::kSWindowY, kWindowY);
    Window.WindowHeight = kWindowH;
    auto& cfg = core::g.Config.Cfg;
    cfg[core::kCfgTextWidth] = 200;  // text area width
    cfg[core::kCfgPitchX] = 20;   // character pitch
    SetSVar(script::kSColumns, 99);
  }
  void TearDown() override {
    Window = MessageWindowState{};
    resources::Res.SpriteRuleLines.items.clear();
    PictureArchiveTest::TearDown();
  }
  static void Layout(int h, int v, bool narrows) {
    core::g.Config.FaceLayout = {h, v, kBaseX, kBaseY, narrows ? 1 : 0};
  }
};

TEST_F(FaceTest, PlainFaceByItsAnchors) {
  struct Case {
    int h;
    int v;
    int x;
    int y;
  };
  const Case cases[] = {
      {0, 0, kBaseX, kWindowY - 12 + kWindowH + kBaseY},
      {1, 1, kBaseX - 4, kWindowY + kWindowH + kBaseY},
      {2, 2, kBaseX - 8, kWindowY + kWindowH - kBaseY},  // placed as a composite face is
  };
  for (const Case& c : cases) {
    Layout(c.h, c.v, false);
    ShowFace("f", -1);
    EXPECT_EQ(Scene.face.name, "F");
    EXPECT_EQ(Scene.face.shown, 1);
    EXPECT_EQ(Scene.face.x, c.x) << c.h;
    EXPECT_EQ(Scene.face.y, c.y) << c.v;
  }
  EXPECT_EQ(SVar(script::kSColumns), 99);  // this face does not narrow the text
  platform::ClearDrawTarget();
  DrawFacePictures(1, 0);
  EXPECT_EQ(ScreenPixel(kBaseX - 8 + 1, kWindowY + kWindowH - kBaseY), kFace);
  EXPECT_EQ(ScreenPixel(kBaseX - 8, kWindowY + kWindowH - kBaseY), 0xFF000000u);

  // An empty name hides the face and leaves the text as it was.
  Layout(0, 0, true);
  ShowFace("F", -1);
  EXPECT_EQ(Scene.face.FaceTextShift, 8);
  EXPECT_EQ(SVar(script::kSColumns), (200 - 8) / 20 - 1);
  ShowFace("", 0);
  EXPECT_EQ(Scene.face.shown, 0);
  EXPECT_EQ(Scene.face.graph, -1);
  EXPECT_EQ(Scene.face.FaceTextShift, 8);
  platform::ClearDrawTarget();
  DrawFacePictures(0, 0);
  EXPECT_EQ(ScreenPixel(kBaseX, kWindowY + kWindowH + kBaseY - 1), 0xFF000000u);
}

TEST_F(FaceTest, CompositeFaceWithPart) {
  Layout(1, 1, true);
  ShowFace("#fc", -1);
  const FaceLayer& f = Scene.face;
  EXPECT_EQ(f.shown, 2);
  EXPECT_EQ(f.x, kBaseX - 4 + 3);
  EXPECT_EQ(f.y, kWindowY + kBaseY - 6 + 4);  // centred on the window's top edge
  EXPECT_EQ(f.partX, 0);  // "abc" is no number
  EXPECT_EQ(f.partY, 5);
  EXPECT_EQ(f.FaceTextShift, 8);
  EXPECT_EQ(SVar(script::kSColumns), 8);
  platform::ClearDrawTarget();
  DrawFacePictures(0, 0);
  EXPECT_EQ(ScreenPixel(f.x + 7, f.y), kFace);
  EXPECT_EQ(ScreenPixel(f.x + 1, f.y + 6), kFacePart);

  // A composite whose face is missing gives the text its full width.
  ShowFace("#FM", -1);
  EXPECT_EQ(Scene.face.FaceTextShift, 0);
  EXPECT_EQ(SVar(script::kSColumns), 200 / 20 - 1);
  EXPECT_TRUE(Scene.face.name.empty());
  // A composite that is not listed leaves the face hidden.
  ShowFace("#NONE", -1);
  EXPECT_EQ(Scene.face.graph, -1);
  EXPECT_EQ(Scene.face.partGraph, -1);
  // Without a character pitch the column count is left alone.
  core::g.Config.Cfg[core::kCfgPitchX] = 0;
  ShowFace("#FC", -1);
  EXPECT_EQ(SVar(script::kSColumns), 200 / 20 - 1);
}

}  // namespace
}  // namespace scene
