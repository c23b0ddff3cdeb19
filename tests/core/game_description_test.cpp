// The game description's byte map: fields to their Cfg indexes, presets, derived values,
// HotRect kinds, zero replacements and short or odd files.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/configuration.h"
#include "writers/game_description_writer.h"

namespace core {
namespace {

GameConfig Parse(const std::vector<uint8_t>& bytes) {
  GameConfig c;
  ParseGameDescription(bytes, c);
  return c;
}

void Put16(std::vector<uint8_t>& b, size_t at, int v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Every numeric field gets a distinct value in the writer's struct; the reader must bring
// each back to the same place.
TEST(GameDescription, EveryFieldRoundTripsThroughTheByteMap) {
  writers::GameDescription d = writers::DefaultGameDescription();
  GameConfig& c = d.config;
  c.RegistryKey = "KEY";
  c.RegistrySection = "SECTION";
  d.screen_preset = 9;
  c.ScreenWidth = 1000;
  c.ScreenHeight = 700;
  const int bytes_only[] = {14, 15, 16, 89, 90, 91, 92, 42, 51, 94, 200, 201, 93, 85, 86, 41,
                            52, 129, 168, 169, 110, 191, 192, 203};
  const int shorts[] = {87, 88, 125, 126, 127, 128, 171, 172, 189, 190};
  int next = 1;
  for (int i : bytes_only) c.Cfg[i] = next++;
  for (int i : shorts) c.Cfg[i] = -300 - next++;
  for (int i = 17; i <= 40; ++i) c.Cfg[i] = 1000 + i;
  for (int i = 43; i <= 50; ++i) c.Cfg[i] = -i;
  for (int i = 53; i <= 84; ++i) c.Cfg[i] = 2000 + i;
  for (int i = 96; i <= 109; ++i) c.Cfg[i] = 3000 + i;
  for (int i = 111; i <= 124; ++i) c.Cfg[i] = 4000 + i;
  for (int i = 130; i <= 167; ++i) c.Cfg[i] = 5000 + i;
  for (int i = 173; i <= 180; ++i) c.Cfg[i] = i - 100;
  for (int i = 181; i <= 188; ++i) c.Cfg[i] = 0x00102030 * (i - 180);
  for (int i = 193; i <= 199; ++i) c.Cfg[i] = -i;
  for (int i = 204; i <= 240; ++i) c.Cfg[i] = i - 200;
  for (int i = 241; i <= 255; ++i) c.Cfg[i] = i;
  c.Cfg[256] = 2;  // positions in pixels
  for (int i = 0; i < 32; ++i) c.BgmLoopStart[i] = 60000 + i;
  for (int i = 0; i < 5; ++i) c.FaceLayout[i] = i == 2 || i == 3 ? -5 - i : 200 + i;
  for (int i = 0; i < 6; ++i) c.ConfigScreenLayout[i] = -700 - i;
  for (int i = 0; i < 6; ++i) c.KeyDisable[i] = i + 1;
  c.QuickButtonZoomMax = 77;
  c.VolumeLink = 1;

  GameConfig r = Parse(writers::WriteGameDescription(d));
  EXPECT_EQ(r.GameTitle, "KYVE TEST");
  EXPECT_EQ(r.WindowCaption, "kyve test game");
  EXPECT_EQ(r.RegistryKey, "KEY");
  EXPECT_EQ(r.RegistrySection, "SECTION");
  EXPECT_EQ(r.Names[1], "ALICE");
  EXPECT_EQ(r.DefaultNames[3], "CAROL");
  EXPECT_EQ(r.ScreenWidth, 1000);
  EXPECT_EQ(r.ScreenHeight, 700);
  for (int i = 14; i <= 256; ++i) {
    if (i == 95 || i == 202 || i == 170) continue;
    EXPECT_EQ(r.Cfg[i], c.Cfg[i]) << "Cfg[" << i << "]";
  }
  EXPECT_EQ(r.Cfg[170], c.Cfg[169]);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(r.KeyDisable[i], i + 1);
    EXPECT_EQ(r.Cfg[257 + i], i + 1);
  }
  EXPECT_EQ(r.WindowResizeMode, c.Cfg[94]);
  EXPECT_EQ(r.BgmLoopStart, c.BgmLoopStart);  // unsigned: 60000 stays positive
  EXPECT_EQ(r.FaceLayout, c.FaceLayout);
  EXPECT_EQ(r.ConfigScreenLayout, c.ConfigScreenLayout);
  EXPECT_EQ(r.QuickButtonZoomMax, 77);
  EXPECT_EQ(r.VolumeLink, 1);
  EXPECT_EQ(r.Cfg[95], 0);
}

TEST(GameDescription, LiteralOffsetsLandWhereTheMapSays) {
  std::vector<uint8_t> b(2048, 0);
  b[520] = 4;
  Put16(b, 512, 800);
  Put16(b, 514, 600);
  Put16(b, 528, 26);            // Cfg[17]
  Put16(b, 626 + 4 * 15, -12);  // Cfg[84]: y of quick button 15
  b[1759] = 3;                  // Cfg[169] and Cfg[170]
  b[1580] = 0;                  // text speed default 0 -> 100
  b[1584] = 0;                  // voice volume 0 -> 256
  b[1585] = 9;
  b[1824] = 0x30; b[1825] = 0x20; b[1826] = 0x10; b[1827] = 0xFF;  // Cfg[181]
  b[1861] = 1;                  // KeyDisable[5]
  GameConfig c = Parse(b);
  EXPECT_EQ(c.Cfg[17], 26);
  EXPECT_EQ(c.Cfg[84], -12);
  EXPECT_EQ(c.Cfg[169], 3);
  EXPECT_EQ(c.Cfg[170], 3);
  EXPECT_EQ(c.Cfg[221], 100);
  EXPECT_EQ(c.Cfg[220], 127);
  EXPECT_EQ(c.Cfg[225], 256);
  EXPECT_EQ(c.Cfg[226], 9);
  EXPECT_EQ(c.Cfg[176], 2);
  EXPECT_EQ(c.Cfg[177], 5);
  EXPECT_EQ(static_cast<uint32_t>(c.Cfg[181]), 0xFF102030u);
  EXPECT_EQ(c.KeyDisable[5], 1);
  EXPECT_EQ(c.Cfg[262], 1);
}

TEST(GameDescription, ScreenSizeByPresetAndFallback) {
  struct Case { int preset; int w; int h; int want_w; int want_h; };
  const Case cases[] = {
      {0, 9, 9, 640, 480},   {1, 9, 9, 800, 600},    {2, 9, 9, 1024, 768},
      {3, 9, 9, 1280, 720},  {7, 1600, 900, 1600, 900},
      {4, 0, 600, 640, 480}, {4, 800, -1, 640, 480}, {255, -800, -600, 640, 480},
  };
  for (const Case& k : cases) {
    std::vector<uint8_t> b(2048, 0);
    b[520] = static_cast<uint8_t>(k.preset);
    Put16(b, 512, k.w);
    Put16(b, 514, k.h);
    GameConfig c = Parse(b);
    EXPECT_EQ(c.ScreenWidth, k.want_w) << "preset " << k.preset;
    EXPECT_EQ(c.ScreenHeight, k.want_h) << "preset " << k.preset;
  }
}

TEST(GameDescription, DerivedValuesUseTheFinalScreenSize) {
  std::vector<uint8_t> b(2048, 0);
  b[520] = 1;            // 800 x 600, whatever 512/514 say
  Put16(b, 512, 100);
  Put16(b, 514, 100);
  b[554] = 50;           // Cfg[202] = 50% of 600
  b[704] = 1;            // positions in percent of the width
  Put16(b, 706, 50);
  Put16(b, 708, -25);
  GameConfig c = Parse(b);
  EXPECT_EQ(c.Cfg[202], 300);
  EXPECT_EQ(c.Cfg[241], 400);
  EXPECT_EQ(c.Cfg[242], -200);
  b[704] = 2;            // pixels
  c = Parse(b);
  EXPECT_EQ(c.Cfg[241], 50);
}

TEST(GameDescription, HotRectKinds) {
  writers::GameDescription d;
  GameConfig& c = d.config;
  c.HotRects[0] = {0, 5, 6, 7, 0};     // left 0: unused
  c.HotRects[1] = {1, 2, 3, 4, 0};     // in use
  c.HotRects[32] = {1, 2, 3, 4, 0};    // named slot with a name
  c.HotRectName[0] = "ABCD";
  c.HotRects[33] = {1, 2, 3, 4, 0};    // named slot without a name
  c.HotRects[34] = {0, 2, 3, 4, 0};    // name but no rectangle
  c.HotRectName[2] = "WXYZ";
  c.HotRects[48] = {1, 2, 3, 4, 0};    // group 0 without a variable code
  c.HotRects[52] = {1, 2, 3, 4, 0};    // group 1 with one
  c.HotRectGroup[1] = 55010;
  c.HotRects[72] = {-1, -1, -1, -1, 0};
  c.HotRects[81] = {10, 20, 30, 40, 0};
  c.HotRects[88] = {1, 1, 1, 1, 0};
  c.HotRects[64] = {1, 1, 1, 1, 0};
  c.HotRects[73] = {1, 1, 1, 1, 0};
  GameConfig r = Parse(writers::WriteGameDescription(d));
  EXPECT_EQ(r.HotRects[0].kind, 0);
  EXPECT_EQ(r.HotRects[0].top, 5);
  EXPECT_EQ(r.HotRects[1].kind, 1);
  EXPECT_EQ(r.HotRects[32].kind, 1);
  EXPECT_EQ(r.HotRectName[0], "ABCD");
  EXPECT_EQ(r.HotRects[33].kind, 0);
  EXPECT_EQ(r.HotRectName[1], "");
  EXPECT_EQ(r.HotRects[34].kind, 0);
  EXPECT_EQ(r.HotRectName[2], "");
  EXPECT_EQ(r.HotRects[48].kind, 0);
  EXPECT_EQ(r.HotRects[52].kind, 1);
  EXPECT_EQ(r.HotRectGroup[1], 55010);  // a G code, above the int16 range
  EXPECT_EQ(r.HotRects[71].kind, 1);            // always in use, even all zero
  EXPECT_EQ(r.HotRects[72].kind, 1);
  EXPECT_EQ(r.HotRects[72].left, -1);
  EXPECT_EQ(r.HotRects[81].kind, 1);
  EXPECT_EQ(r.HotRects[81].right, 30);
  EXPECT_EQ(r.HotRects[88].kind, 1);
  EXPECT_EQ(r.HotRects[64].kind, 1);
  EXPECT_EQ(r.HotRects[73].kind, 1);
  for (int i = 89; i < kHotRectCount; ++i) EXPECT_EQ(r.HotRects[i].kind, 0);
}

TEST(GameDescription, TextFieldsAndRegistryFallbacks) {
  std::vector<uint8_t> b(2048, 0);
  std::memcpy(&b[0], "Title", 5);
  std::memcpy(&b[64], "Caption", 7);
  std::memset(&b[192], 'N', 16);  // a name that fills its field has no NUL
  b[208] = 'M';
  GameConfig c = Parse(b);
  EXPECT_EQ(c.Names[0], std::string(16, 'N'));
  EXPECT_EQ(c.Names[1], "M");
  EXPECT_EQ(c.RegistryKey, "Title");
  EXPECT_EQ(c.RegistrySection, "Caption");
}

TEST(GameDescription, ShortAndLongFilesAreDefined) {
  writers::GameDescription d = writers::DefaultGameDescription();
  d.config.Cfg[189] = 1234;
  std::vector<uint8_t> full = writers::WriteGameDescription(d);
  // Cut inside the title: everything after reads as zeros.
  GameConfig c = Parse(std::vector<uint8_t>(full.begin(), full.begin() + 4));
  EXPECT_EQ(c.GameTitle, "KYVE");
  EXPECT_EQ(c.ScreenWidth, 640);  // preset byte reads 0
  EXPECT_EQ(c.Cfg[189], 0);
  EXPECT_EQ(c.Cfg[221], 100);
  c = Parse({});
  EXPECT_EQ(c.GameTitle, "");
  EXPECT_EQ(c.ScreenHeight, 480);
  // Bytes past 2048 are not read.
  std::vector<uint8_t> longer = full;
  longer.resize(4096, 0xFF);
  c = Parse(longer);
  EXPECT_EQ(c.Cfg[189], 1234);
  EXPECT_EQ(c.ScreenWidth, 1280);
}

}  // namespace
}  // namespace core
