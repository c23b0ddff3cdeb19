// The picture cache (filling, wrapping, eviction within the budget, the tint) and the three
// part caches (aging, victims, entries still drawn by a shown layer).
#include "scene/picture_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "scene/engine_vars.h"
#include "scene/scene_fixture.h"
#include "script/engine_variables.h"
#include "script/script_state.h"

namespace scene {
namespace {

using testing::Solid;
using PictureCacheTest = testing::PictureArchiveTest;

std::string Name(int i) { return "P" + std::to_string(i); }

std::vector<testing::TestPicture> SmallPictures(int n) {
  std::vector<testing::TestPicture> pictures;
  for (int i = 0; i < n; ++i) pictures.push_back(Solid(Name(i), 2, 2, 0xFF000000u | static_cast<uint32_t>(i)));
  return pictures;
}

int Load(const std::string& name) {
  int32_t w = -7;
  int32_t h = -7;
  return LoadPicture(name, &w, &h);
}

TEST_F(PictureCacheTest, FillsWrapsAndNeverReordersOnAHit) {
  OpenPictures(SmallPictures(52));
  const PictureCache& c = Scene.pictureCache;
  int32_t w = 0;
  int32_t h = 0;
  const int first = LoadPicture(Name(0), &w, &h);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  for (int i = 1; i < 49; ++i) Load(Name(i));
  EXPECT_EQ(c.count, 49);
  EXPECT_EQ(c.position, 49);
  const int last = Load(Name(49));  // the 50th goes to index 49, uncounted
  EXPECT_EQ(c.count, 49);
  EXPECT_EQ(c.position, 0);
  EXPECT_EQ(c.names[49], Name(49));
  EXPECT_EQ(Load(Name(0)), first);  // a hit: same handle, position stays
  EXPECT_EQ(c.position, 0);
  const int again = Load(Name(49));  // never found at index 49: loaded again over index 0
  EXPECT_NE(again, last);
  EXPECT_EQ(c.names[0], Name(49));
  EXPECT_EQ(c.position, 1);
  EXPECT_EQ(Load("MISSING"), -1);
  EXPECT_EQ(c.position, 1);
  int32_t kept_w = 5;
  EXPECT_EQ(LoadPicture("MISSING", &kept_w, &h), -1);
  EXPECT_EQ(kept_w, 5);  // left alone on a miss
}

// A picture a script names that the game does not hold is skipped as ever, and said once on
// stderr with the script and its line; a picture that is there says nothing.
TEST_F(PictureCacheTest, AMissingPictureIsSaidOnceOnStderr) {
  OpenPictures(SmallPictures(1));
  script::ResetScriptState();
  script::Script.Slots[0].name = "MAIN";
  script::Script.Slots[0].CurrentLine = 11;
  ::testing::internal::CaptureStderr();
  EXPECT_NE(Load(Name(0)), -1);
  EXPECT_EQ(Load("BG_NOPE"), -1);
  script::Script.Slots[0].CurrentLine = 20;
  EXPECT_EQ(Load("BG_NOPE"), -1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "kyve: script MAIN, line 12: no picture named \"BG_NOPE\" in the game; skipped\n");
  script::ResetScriptState();
}

TEST_F(PictureCacheTest, WrappedEvictionRemovesTwoForOne) {
  OpenPictures(SmallPictures(1));
  PictureCache& c = Scene.pictureCache;
  for (int i = 0; i < 3; ++i) {
    c.names[i] = std::string(1, static_cast<char>('A' + i));
    c.images[i] = platform::NewArgbSoftImage(1, 1);
    c.sizes[i] = 10000;
  }
  c.total = 30000;
  c.count = 3;
  c.position = 1;
  script::SetG(64, 1);  // budget 20000 KB
  Load(Name(0));
  EXPECT_EQ(c.count, 2);
  EXPECT_EQ(c.names[0], "A");
  EXPECT_EQ(c.names[1], Name(0));  // B evicted, then C (moved into the position) replaced
  EXPECT_EQ(c.total, 10000);
  EXPECT_EQ(c.position, 2);
}

TEST_F(PictureCacheTest, EvictionStopsWhenNothingCountedIsLeft) {
  OpenPictures(SmallPictures(1));
  PictureCache& c = Scene.pictureCache;
  c.names[49] = "HUGE";
  c.images[49] = platform::NewArgbSoftImage(1, 1);
  c.sizes[49] = 90000;  // the uncounted picture alone exceeds the budget
  c.total = 90000;
  c.count = 0;
  c.position = 0;
  EXPECT_NE(Load(Name(0)), -1);
  EXPECT_EQ(c.count, 1);
  EXPECT_EQ(c.names[0], Name(0));
}

TEST_F(PictureCacheTest, SceneTintFiltersAndEmptiesEveryCache) {
  testing::TestPicture p = Solid("T", 2, 1, 0x4D80FF01);  // B 01, G FF, R 80, alpha 4D
  OpenPictures({p});
  PartCacheEntry& part = Scene.BackgroundPartCache[0];
  part.name = "OLD";
  part.graph = platform::NewBlankGraph(1, 1);
  part.age = 5;

  SetSVar(script::kSPictureTint, 33554431);  // colour filter, all three factors 255
  const int tinted = Load("T");
  const uint8_t* px = platform::GetSoftImagePixels(tinted);
  EXPECT_EQ(px[0], 0);     // 1 * 255 >> 8
  EXPECT_EQ(px[1], 254);   // 255 * 255 >> 8
  EXPECT_EQ(px[2], 127);   // 128 * 255 >> 8
  EXPECT_EQ(px[3], 0x4D);  // alpha never changes
  EXPECT_EQ(Scene.pictureCache.names[0], "$$$$$");
  EXPECT_TRUE(part.name.empty());
  EXPECT_EQ(part.age, 0);
  EXPECT_NE(Load("T"), tinted);  // no lookup while tinted

  SetSVar(script::kSPictureTint, 0x00FF8040);  // grey tint: y = (1 + 255 + 128) / 3 = 128
  const uint8_t* grey = platform::GetSoftImagePixels(Load("T"));
  EXPECT_EQ(grey[0], 128 * 0x40 >> 8);
  EXPECT_EQ(grey[1], 128 * 0x80 >> 8);
  EXPECT_EQ(grey[2], 128 * 0xFF >> 8);

  SetSVar(script::kSPictureTint, 0x02FFFFFF);  // modes 2-7 leave the pixels alone
  EXPECT_EQ(platform::GetSoftImagePixels(Load("T"))[1], 0xFF);
  SetSVar(script::kSPictureTint, 0);
  const int plain = Load("T");
  EXPECT_EQ(Scene.pictureCache.count, 1);
  EXPECT_EQ(Load("T"), plain);
}

TEST_F(PictureCacheTest, EmptyNameFlushesOnlyThePictureCache) {
  OpenPictures(SmallPictures(3));
  EXPECT_EQ(LoadBackgroundPart(Name(0)), 0);
  const int graph = Scene.BackgroundPartCache[0].graph;
  EXPECT_EQ(Load(""), -1);
  EXPECT_EQ(Scene.pictureCache.count, 0);
  EXPECT_EQ(Scene.BackgroundPartCache[0].graph, graph);
  EXPECT_EQ(LoadBackgroundPart(""), 0);
  EXPECT_EQ(Scene.BackgroundPartCache[0].graph, -1);
}

TEST_F(PictureCacheTest, BackgroundPartsAgeAndTheYoungestGoes) {
  OpenPictures(SmallPictures(20));
  const int ages[] = {10, 9, 0, 0, 7};
  for (int i = 0; i < 5; ++i) {
    PartCacheEntry& e = Scene.BackgroundPartCache[i];
    e.age = ages[i];
    e.name = ages[i] != 0 ? "X" + std::to_string(i) : "";
    e.graph = ages[i] != 0 ? platform::NewBlankGraph(1, 1) : -1;
  }
  EXPECT_EQ(LoadBackgroundPart(Name(0)), 2);
  const int want[] = {9, 8, 10, 0, 6};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Scene.BackgroundPartCache[i].age, want[i]) << i;
  EXPECT_EQ(Scene.BackgroundPartCache[2].width, 2);
  EXPECT_EQ(LoadBackgroundPart(Name(0)), 2);  // a hit: age 10 again
  EXPECT_EQ(Scene.BackgroundPartCache[2].age, 10);
  EXPECT_EQ(LoadBackgroundPart("MISSING"), -1);

  // An entry not asked for again is emptied at the start of the tenth later call.
  for (int i = 0; i < 5; ++i) LoadBackgroundPart("");
  const int idx = LoadBackgroundPart(Name(1));
  for (int k = 0; k < 9; ++k) LoadBackgroundPart(Name(2 + k % 2));
  EXPECT_EQ(Scene.BackgroundPartCache[idx].name, Name(1));
  LoadBackgroundPart(Name(2));
  EXPECT_TRUE(Scene.BackgroundPartCache[idx].name.empty());
}

TEST_F(PictureCacheTest, PartsOfTheShownBackgroundAreNeverVictims) {
  OpenPictures(SmallPictures(20));
  const int shown = LoadBackgroundPart(Name(0));
  Scene.background.parts[0] = shown;
  Scene.background.partCount = 1;
  const int graph = Scene.BackgroundPartCache[shown].graph;
  // Many loads between two frames: the shown part neither ages out nor is replaced.
  for (int k = 1; k < 20; ++k) EXPECT_NE(LoadBackgroundPart(Name(k)), shown);
  EXPECT_EQ(Scene.BackgroundPartCache[shown].name, Name(0));
  EXPECT_EQ(Scene.BackgroundPartCache[shown].graph, graph);
  EXPECT_GT(Scene.BackgroundPartCache[shown].age, 0);
  Scene.background.partCount = 0;  // no longer shown: it ages out as before
  LoadBackgroundPart(Name(19));
  EXPECT_NE(Scene.BackgroundPartCache[shown].name, Name(0));
}

TEST_F(PictureCacheTest, CharacterPartsFillTheFirstEmptyEntry) {
  OpenPictures(SmallPictures(20));
  for (int i = 0; i < 15; ++i) {
    PartCacheEntry& e = Scene.CharacterPartCache[i];
    e.age = (i == 4 || i == 9) ? 1 : 5;  // 4 and 9 empty after the aging pass
    e.name = "X" + std::to_string(i);
  }
  EXPECT_EQ(LoadCharacterPart(Name(0)), 4);
  EXPECT_EQ(Scene.CharacterPartCache[4].age, 14);
  EXPECT_EQ(Scene.CharacterPartCache[9].age, 0);
  EXPECT_EQ(LoadCharacterPart("X0"), 0);  // a hit among the aged entries
  EXPECT_EQ(Scene.CharacterPartCache[0].age, 14);

  for (PartCacheEntry& e : Scene.CharacterPartCache) e.age = 10;  // none empties: no room
  EXPECT_EQ(LoadCharacterPart(Name(1)), -1);
  EXPECT_EQ(LoadCharacterBody(Name(1)), 0);
  EXPECT_EQ(LoadCharacterBody(""), -1);
  EXPECT_EQ(Scene.CharacterBodyCache[0].age, 0);
}

}  // namespace
}  // namespace scene
