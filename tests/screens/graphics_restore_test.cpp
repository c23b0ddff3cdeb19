// The graphics restore: graphs made again from the names and soft images the scene keeps.
#include <gtest/gtest.h>

#include "scene/composer.h"
#include "scene/engine_vars.h"
#include "scene/objects.h"
#include "scene/scene_fixture.h"
#include "screens/graphics_restore.h"
#include "script/engine_variables.h"

namespace screens {
namespace {

using scene::testing::ScreenPixel;

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlack = 0xFF000000u;

using GraphicsRestore = scene::testing::PictureArchiveTest;

// An object hidden through its layer variable keeps its name, and a restore makes its graph
// again: shown later, it is drawn. A deleted object has no name and stays without a graph.
TEST_F(GraphicsRestore, EveryNamedObjectGetsItsGraphAgain) {
  OpenPictures({scene::testing::Solid("PA", 8, 8, kRed)});
  scene::SetObject(0, "PA", 0, 0);
  scene::SetSVar(script::kSObjectRecords, 0);
  scene::SetObject(1, "PA", 16, 0);
  scene::DeleteScriptObject(1);
  RestoreGraphics(1);
  scene::SetSVar(script::kSObjectRecords, 2);
  scene::SetSVar(208, 2);
  scene::ComposeScreen();
  EXPECT_EQ(ScreenPixel(0, 0), kRed);
  EXPECT_EQ(ScreenPixel(16, 0), kBlack);
}

}  // namespace
}  // namespace screens
