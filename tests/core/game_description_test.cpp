// The game description's byte map: fields to their Cfg indexes, presets, derived values,
// HotRect kinds, zero replacements and short or odd files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/configuration.h"
#include "core/game_description.h"
#include "writers/game_description_writer.h"

namespace core {
namespace {

// Each call parses into a fresh GameConfig, so fields the bytes do not set keep GameConfig's
// defaults.
GameConfig Parse(const std::vector<uint8_t>& bytes) {
  GameConfig c;
  ParseGameDescription(bytes, c);
  return c;
}

// Little-endian: low byte at `at`, high byte at `at + 1`. A negative value gives its
// two's-complement bytes, e.g. -12 gives F4 FF.
void Put16(std::vector<uint8_t>& b, size_t at, int v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Every numeric field gets a distinct value in the writer's struct; the reader must bring
// each back to the same place.
TEST(GameDescription, EveryFieldRoundTripsThroughTheByteMap) {
  // The writer's default description supplies the title, caption and names that are checked after
  // the round trip.
  writers::GameDescription d = writers::DefaultGameDescription();
  GameConfig& c = d.config;
  c.RegistryKey = "KEY";
  c.RegistrySection = "SECTION";
  d.screen_preset = 9;
  c.ScreenWidth = 1000;
  c.ScreenHeight = 700;
  // bytes_only get 1 to 24, small enough for one byte. The shorts then get -325 to -334, which
  // only a signed 16-bit field can hold.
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
  // Cfg[181] to Cfg[188] get values using more than two bytes, from 0x00102030 up to 0x00810180,
  // so a truncated 32-bit read shows.
  for (int i = 181; i <= 188; ++i) c.Cfg[i] = 0x00102030 * (i - 180);
  for (int i = 193; i <= 199; ++i) c.Cfg[i] = -i;
  for (int i = 204; i <= 240; ++i) c.Cfg[i] = i - 200;
  for (int i = 241; i <= 255; ++i) c.Cfg[i] = i;
  // Pixels, so Cfg[241] to Cfg[255] come back as written instead of being scaled by the screen
  // width.
  c.Cfg[256] = 2;  // positions in pixels
  // 60000 and up lie above the int16 range, so only an unsigned 16-bit read gives them back.
  for (int i = 0; i < 32; ++i) c.BgmLoopStart[i] = 60000 + i;
  // Entries 2 and 3 get -7 and -8, which need a signed byte; the others get 200 to 204, which need
  // an unsigned one.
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
  EXPECT_EQ(r.Names[1], c.DefaultNames[1]);
  EXPECT_EQ(r.DefaultNames[3], c.DefaultNames[3]);
  EXPECT_EQ(r.ScreenWidth, 1000);
  EXPECT_EQ(r.ScreenHeight, 700);
  // Three indexes are skipped: 95 is checked as 0 below, 202 is derived from a height percentage,
  // and 170 is read from the same byte as 169.
  for (int i = 14; i <= 256; ++i) {
    if (i == 95 || i == 202 || i == 170) continue;
    EXPECT_EQ(r.Cfg[i], c.Cfg[i]) << "Cfg[" << i << "]";
  }
  EXPECT_EQ(r.Cfg[170], c.Cfg[169]);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(r.KeyDisable[i], i + 1);
    // Cfg[257] to Cfg[262] mirror the six KeyDisable entries.
    EXPECT_EQ(r.Cfg[257 + i], i + 1);
  }
  // WindowResizeMode comes from the same byte as Cfg[94], offset 527.
  EXPECT_EQ(r.WindowResizeMode, c.Cfg[94]);
  EXPECT_EQ(r.BgmLoopStart, c.BgmLoopStart);  // unsigned: 60000 stays positive
  EXPECT_EQ(r.FaceLayout, c.FaceLayout);
  EXPECT_EQ(r.ConfigScreenLayout, c.ConfigScreenLayout);
  EXPECT_EQ(r.QuickButtonZoomMax, 77);
  EXPECT_EQ(r.VolumeLink, 1);
  EXPECT_EQ(r.Cfg[95], 0);
}

// Every element of every field of the shared table: a value that fits its width goes through
// the writer and comes back from the reader at the same place. Fields the reader derives
// further are written so the derivation keeps them (pixel positions, preset 4 and above).
TEST(GameDescription, EveryFieldOfTheTableRoundTrips) {
  writers::GameDescription d;
  int32_t preset = 9;
  // The X unit is pinned to 2 and skipped in the loop below, so positions stay in pixels. The line
  // value is reset after the loop, because the reader derives further values from both.
  d.config.Cfg[kCfgCharacterXUnit] = 2;
  d.config.Cfg[kCfgCharacterLine] = 0;
  // `in` reaches into d.config and preset, so every pointer FieldNumber, FieldText or FieldRect
  // hands out writes straight into the description that is written below.
  const DescriptionValues in{d.config, preset};
  int next = 1;
  // Each width gets a value that only that width holds: 1 to 250 for U8, -1 to -120 for I8, above
  // 40000 for U16 (past int16), below -1000 for I16. Any other width gets a multiple of
  // 0x01020304, which fills all four bytes.
  auto value_for = [&next](FieldWidth w) {
    const int v = next++;
    switch (w) {
      case FieldWidth::kU8: return 1 + v % 250;
      case FieldWidth::kI8: return -1 - v % 120;
      case FieldWidth::kU16: return 40000 + v;
      case FieldWidth::kI16: return -1000 - v;
      default: return static_cast<int32_t>(0x01020304u * static_cast<uint32_t>(v));
    }
  };
  for (const DescriptionField& f : GameDescriptionFields()) {
    for (int i = 0; i < f.count; ++i) {
      // The preset stays 9 (4 or above), so the screen size comes from width and height rather
      // than from a preset.
      if (f.target == FieldTarget::kScreenPreset) continue;
      if (f.target == FieldTarget::kCfg && f.index + i == kCfgCharacterXUnit) continue;
      if (int32_t* n = FieldNumber(in, f, i)) *n = value_for(f.width);
      // A text is filled to its full text_size with no NUL, so the reader must take the whole
      // field.
      if (AnsiString* t = FieldText(in, f, i)) {
        *t = std::string(f.text_size, static_cast<char>('A' + next++ % 26));
      }
      if (HotRect* r = FieldRect(in, f, i)) {
        *r = {next, next + 1, next + 2, next + 3, 1};
        next += 4;
      }
    }
  }
  // Preset and screen size are set after the loop so that no table entry overrides them.
  d.screen_preset = static_cast<uint8_t>(preset);
  d.config.ScreenWidth = 1000;
  d.config.ScreenHeight = 700;
  d.config.Cfg[kCfgCharacterLine] = 0;
  GameConfig back = Parse(writers::WriteGameDescription(d));
  int32_t back_preset = 0;
  const DescriptionValues out{back, back_preset};
  for (const DescriptionField& f : GameDescriptionFields()) {
    for (int i = 0; i < f.count; ++i) {
      if (f.target == FieldTarget::kScreenPreset) continue;
      const std::string where = std::string(f.name) + " [" + std::to_string(i) + "]";
      if (const int32_t* n = FieldNumber(out, f, i)) {
        EXPECT_EQ(*n, *FieldNumber(in, f, i)) << where;
      }
      if (const AnsiString* t = FieldText(out, f, i)) {
        EXPECT_EQ(*t, *FieldText(in, f, i)) << where;
      }
      if (const HotRect* r = FieldRect(out, f, i)) {
        // Only left and bottom are compared; kind is decided by the reader.
        EXPECT_EQ(r->left, FieldRect(in, f, i)->left) << where;
        EXPECT_EQ(r->bottom, FieldRect(in, f, i)->bottom) << where;
      }
    }
  }
}

// No two fields of the table share a byte, and every field lies inside the description.
TEST(GameDescription, TableFieldsDoNotOverlap) {
  // owner holds, per byte of the description, the name of the first field that claimed it.
  std::vector<const char*> owner(kGameDescriptionSize, nullptr);
  for (const DescriptionField& f : GameDescriptionFields()) {
    // A rect takes 8 bytes as four 16-bit sides; 32-bit fields take 4, 16-bit fields 2, and every
    // other width 1.
    const size_t size = f.width == FieldWidth::kText ? f.text_size
                        : f.width == FieldWidth::kRect ? 8
                        : f.width == FieldWidth::kU32 ? 4
                        : f.width == FieldWidth::kU16 || f.width == FieldWidth::kI16 ? 2 : 1;
    for (int i = 0; i < f.count; ++i) {
      const size_t at = f.offset + static_cast<size_t>(f.stride) * i;
      // ASSERT ends the test before a field past the end could index owner out of range.
      ASSERT_LE(at + size, owner.size()) << f.name;
      for (size_t b = at; b < at + size; ++b) {
        EXPECT_EQ(owner[b], nullptr) << f.name << " overlaps " << owner[b] << " at " << b;
        owner[b] = f.name;
      }
    }
  }
}

TEST(GameDescription, LiteralOffsetsLandWhereTheMapSays) {
  std::vector<uint8_t> b(2048, 0);
  // Preset 4 takes its size from bytes 512 and 514, here 800 × 600.
  b[520] = 4;
  Put16(b, 512, 800);
  Put16(b, 514, 600);
  Put16(b, 528, 26);            // Cfg[17]
  // Quick button y values start at 626, so button 15 sits at 626 + 60 = 686, the offset of Cfg[84]
  // in the map below.
  Put16(b, 626 + 4 * 15, -12);  // Cfg[84]: y of quick button 15
  b[1759] = 3;                  // Cfg[169] and Cfg[170]
  b[1580] = 0;                  // text speed default 0 -> 100
  b[1584] = 0;                  // voice volume 0 -> 256
  b[1585] = 9;
  // Read little-endian as 0xFF102030; the top bit set comes back through int32_t unchanged.
  b[1824] = 0x30; b[1825] = 0x20; b[1826] = 0x10; b[1827] = 0xFF;  // Cfg[181]
  b[1861] = 1;                  // KeyDisable[5]
  GameConfig c = Parse(b);
  EXPECT_EQ(c.Cfg[17], 26);
  EXPECT_EQ(c.Cfg[84], -12);
  EXPECT_EQ(c.Cfg[169], 3);
  EXPECT_EQ(c.Cfg[170], 3);
  EXPECT_EQ(c.Cfg[221], 100);
  // Byte 1579 is 0 here, yet Cfg[220] reads 127, a zero replacement. Likewise the zero bytes 1528
  // and 1529 give Cfg[176] = 2 and Cfg[177] = 5.
  EXPECT_EQ(c.Cfg[220], 127);
  EXPECT_EQ(c.Cfg[225], 256);
  EXPECT_EQ(c.Cfg[226], 9);
  EXPECT_EQ(c.Cfg[176], 2);
  EXPECT_EQ(c.Cfg[177], 5);
  EXPECT_EQ(static_cast<uint32_t>(c.Cfg[181]), 0xFF102030u);
  EXPECT_EQ(c.KeyDisable[5], 1);
  EXPECT_EQ(c.Cfg[262], 1);
}

// Presets 0 to 3 fix the size whatever bytes 512 and 514 say. Preset 7 uses them. Presets 4 and
// 255 fall back to 640 × 480 when a side is zero or negative. Put16(-1) writes FF FF, which the
// reader sees as negative.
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
  // Preset 1 wins over the 100 × 100 written at 512 and 514.
  b[520] = 1;            // 800 x 600, whatever 512/514 say
  Put16(b, 512, 100);
  Put16(b, 514, 100);
  b[554] = 50;           // Cfg[202] = 50% of 600
  // Byte 704 is Cfg[256]: 1 gives percent of the width, so 50% of 800 is 400 and -25% is -200.
  // With 2, the 50 stays as written.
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
  // kind is written as 0 throughout; the reader works it out from left, names and group codes.
  c.HotRects[0] = {0, 5, 6, 7, 0};     // left 0: unused
  c.HotRects[1] = {1, 2, 3, 4, 0};     // in use
  c.HotRects[32] = {1, 2, 3, 4, 0};    // named slot with a name
  c.HotRectName[0] = "ABCD";
  c.HotRects[33] = {1, 2, 3, 4, 0};    // named slot without a name
  // A name on a slot whose left is 0 is dropped: the slot stays unused and HotRectName[2] reads
  // empty.
  c.HotRects[34] = {0, 2, 3, 4, 0};    // name but no rectangle
  c.HotRectName[2] = "WXYZ";
  c.HotRects[48] = {1, 2, 3, 4, 0};    // group 0 without a variable code
  c.HotRects[52] = {1, 2, 3, 4, 0};    // group 1 with one
  // Slots 48 and up come in fours per group, so HotRectGroup[1] covers slots 52 to 55.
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
  // 55010 comes back intact only through an unsigned 16-bit read.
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
  // Names sit in 16-byte fields from 192. The first fills its field, so its text must stop at the
  // field's end rather than running into "M" at 208.
  std::memset(&b[192], 'N', 16);  // a name that fills its field has no NUL
  b[208] = 'M';
  GameConfig c = Parse(b);
  EXPECT_EQ(c.Names[0], std::string(16, 'N'));
  EXPECT_EQ(c.Names[1], "M");
  // The registry key and section are empty in the bytes, so they fall back to the title and the
  // caption.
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
  // The 0xFF bytes past 2048 are ignored, so the written values, 1234 and width 1280, survive.
  longer.resize(4096, 0xFF);
  c = Parse(longer);
  EXPECT_EQ(c.Cfg[189], 1234);
  EXPECT_EQ(c.ScreenWidth, 1280);
}

}  // namespace
}  // namespace core

namespace core {
namespace {

// Only the numeric widths: each has its own mark in PutMark and expected number in MarkValue.
enum class Width { kU8, kI8, kI16, kU16, kU32 };

// One marked value per width: a sign mix-up or a short read shows as a different number.
void PutMark(std::vector<uint8_t>& b, size_t at, Width w) {
  switch (w) {
    case Width::kU8:
    case Width::kI8: b[at] = 0xC8; break;
    case Width::kI16:
    case Width::kU16: b[at] = 0x85; b[at + 1] = 0xFF; break;
    case Width::kU32: b[at] = 0xEF; b[at + 1] = 0xCD; b[at + 2] = 0xAB; b[at + 3] = 0x89; break;
  }
}

int32_t MarkValue(Width w) {
  switch (w) {
    case Width::kU8: return 200;
    case Width::kI8: return -56;
    case Width::kI16: return -123;
    case Width::kU16: return 65413;
    case Width::kU32: return static_cast<int32_t>(0x89ABCDEFu);
  }
  // Reached only by a Width value outside the enum.
  return 0;
}

// The byte map written out by hand, independent of the writer: each row marks one field at its
// offset and names the Cfg indexes it must fill (and nothing else may change).
TEST(GameDescription, EachOffsetFillsExactlyItsCfgIndexes) {
  struct Row { size_t at; Width w; std::vector<int> cfg; };
  using W = Width;
  // Offset 1759 is the one row that fills two indexes, 169 and 170.
  const Row rows[] = {
      {516, W::kU8, {14}},   {517, W::kU8, {15}},   {518, W::kU8, {16}},
      {521, W::kU8, {89}},   {522, W::kU8, {90}},   {523, W::kU8, {91}},
      {524, W::kU8, {92}},   {525, W::kU8, {42}},   {526, W::kU8, {51}},
      {527, W::kU8, {94}},   {528, W::kI16, {17}},  {550, W::kI16, {28}},
      {552, W::kU8, {200}},  {553, W::kU8, {201}},  {560, W::kI16, {29}},
      {582, W::kI16, {40}},  {588, W::kU8, {93}},   {589, W::kU8, {85}},
      {590, W::kU8, {86}},   {591, W::kU8, {41}},   {592, W::kI16, {43}},
      {606, W::kI16, {50}},  {616, W::kI16, {87}},  {618, W::kI16, {88}},
      {623, W::kU8, {52}},   {624, W::kI16, {53}},  {626, W::kI16, {69}},
      {684, W::kI16, {68}},  {686, W::kI16, {84}},  {704, W::kU8, {256}},
      {706, W::kI16, {241}}, {734, W::kI16, {255}}, {1472, W::kI16, {111}},
      {1498, W::kI16, {124}}, {1500, W::kU8, {129}}, {1504, W::kI16, {125}},
      {1506, W::kI16, {126}}, {1508, W::kI16, {127}}, {1510, W::kI16, {128}},
      {1512, W::kI16, {130}}, {1526, W::kI16, {137}}, {1528, W::kU8, {176}},
      {1529, W::kU8, {177}}, {1530, W::kU8, {178}}, {1531, W::kU8, {179}},
      {1532, W::kU8, {180}}, {1533, W::kU8, {173}}, {1535, W::kU8, {175}},
      {1544, W::kU8, {203}}, {1545, W::kU8, {204}}, {1549, W::kU8, {208}},
      {1552, W::kI16, {193}}, {1564, W::kI16, {199}}, {1568, W::kU8, {209}},
      {1569, W::kU8, {210}}, {1574, W::kU8, {215}}, {1575, W::kU8, {216}},
      {1576, W::kU8, {217}}, {1578, W::kU8, {219}}, {1579, W::kU8, {220}},
      {1580, W::kU8, {221}}, {1581, W::kU8, {222}}, {1583, W::kU8, {224}},
      {1584, W::kU8, {225}}, {1599, W::kU8, {240}}, {1696, W::kI16, {138}},
      {1742, W::kI16, {161}}, {1744, W::kI16, {162}}, {1746, W::kI16, {165}},
      {1748, W::kI16, {163}}, {1750, W::kI16, {166}}, {1752, W::kI16, {164}},
      {1754, W::kI16, {167}}, {1758, W::kU8, {168}}, {1759, W::kU8, {169, 170}},
      {1760, W::kI16, {171}}, {1762, W::kI16, {172}}, {1792, W::kI16, {96}},
      {1818, W::kI16, {109}}, {1820, W::kU8, {110}}, {1824, W::kU32, {181}},
      {1852, W::kU32, {188}}, {1856, W::kU8, {257}}, {1861, W::kU8, {262}},
      {1872, W::kI16, {189}}, {1874, W::kI16, {190}}, {1876, W::kU8, {191}},
      {1877, W::kU8, {192}},
  };
  const std::vector<uint8_t> zeros(2048, 0);
  // Parsing all zeros gives the expected value of every untouched index, zero replacements and
  // derived values included.
  const GameConfig base = Parse(zeros);
  for (const Row& row : rows) {
    std::vector<uint8_t> b = zeros;
    PutMark(b, row.at, row.w);
    const GameConfig c = Parse(b);
    for (int i = 14; i < kCfgCount; ++i) {
      // Every index from 14 up is checked, so a mark landing in any index the row does not name
      // fails the test.
      const bool named = std::find(row.cfg.begin(), row.cfg.end(), i) != row.cfg.end();
      EXPECT_EQ(c.Cfg[i], named ? MarkValue(row.w) : base.Cfg[i])
          << "offset " << row.at << ", Cfg[" << i << "]";
    }
  }
}

// Fields outside Cfg, each at its offset with its own width and sign.
TEST(GameDescription, FieldsOutsideCfgAtTheirOffsets) {
  struct Row { size_t at; Width w; int32_t GameConfig::*field; };
  using W = Width;
  const Row rows[] = {
      {527, W::kU8, &GameConfig::WindowResizeMode},
      {622, W::kU8, &GameConfig::QuickButtonZoomMax},
      {1464, W::kU8, &GameConfig::VolumeLink},
  };
  for (const Row& row : rows) {
    std::vector<uint8_t> b(2048, 0);
    PutMark(b, row.at, row.w);
    EXPECT_EQ(Parse(b).*row.field, MarkValue(row.w)) << "offset " << row.at;
  }
  struct ArrayRow { size_t at; Width w; const char* what; int index; };
  // BgmLoopStart runs in steps of 2 from 384, so entry 31 is at 384 + 62 = 446. FaceLayout 2 and 3
  // are the signed bytes.
  const ArrayRow arrays[] = {
      {384, W::kU16, "BgmLoopStart", 0},      {446, W::kU16, "BgmLoopStart", 31},
      {555, W::kU8, "FaceLayout", 0},         {556, W::kU8, "FaceLayout", 1},
      {557, W::kI8, "FaceLayout", 2},         {558, W::kI8, "FaceLayout", 3},
      {559, W::kU8, "FaceLayout", 4},         {1672, W::kI16, "ConfigScreenLayout", 0},
      {1682, W::kI16, "ConfigScreenLayout", 5}, {1856, W::kU8, "KeyDisable", 0},
      {1861, W::kU8, "KeyDisable", 5},
  };
  for (const ArrayRow& row : arrays) {
    std::vector<uint8_t> b(2048, 0);
    PutMark(b, row.at, row.w);
    const GameConfig c = Parse(b);
    const std::string what = row.what;
    const int32_t got = what == "BgmLoopStart"  ? c.BgmLoopStart[row.index]
                        : what == "FaceLayout"  ? c.FaceLayout[row.index]
                        : what == "KeyDisable"  ? c.KeyDisable[row.index]
                                                : c.ConfigScreenLayout[row.index];
    EXPECT_EQ(got, MarkValue(row.w)) << what << "[" << row.index << "] at " << row.at;
  }
  // The height percentage uses the preset's height (preset 0: 480).
  std::vector<uint8_t> b(2048, 0);
  // 200% of preset 0's height 480 is 960: a percentage above 100 is not capped.
  b[554] = 200;
  EXPECT_EQ(Parse(b).Cfg[202], 960);
}

// Each HotRect block: the slot its offset fills, with the name or group code it needs.
TEST(GameDescription, HotRectOffsetsFillTheirSlots) {
  // name_at and group_at of 0 mean the slot needs neither a name nor a group code.
  struct Row { size_t at; int slot; size_t name_at; size_t group_at; };
  const Row rows[] = {
      {736, 72, 0, 0},      {760, 0, 0, 0},       {1008, 31, 0, 0},    {1016, 71, 0, 0},
      {1028, 32, 1024, 0},  {1208, 47, 1204, 0},  {1218, 48, 0, 1216}, {1344, 63, 0, 1318},
      {1352, 82, 0, 0},     {1400, 88, 0, 0},     {1408, 64, 0, 0},    {1456, 70, 0, 0},
      {1600, 73, 0, 0},     {1664, 81, 0, 0},
  };
  for (const Row& row : rows) {
    std::vector<uint8_t> b(2048, 0);
    Put16(b, row.at, 11);
    Put16(b, row.at + 2, 12);
    Put16(b, row.at + 4, 13);
    Put16(b, row.at + 6, 14);
    if (row.name_at) std::memcpy(&b[row.name_at], "NAME", 4);
    // 55086 lies above the int16 range, so the group code must read as unsigned.
    if (row.group_at) Put16(b, row.group_at, 55086);
    const GameConfig c = Parse(b);
    const HotRect& r = c.HotRects[row.slot];
    EXPECT_EQ(r.left, 11) << "slot " << row.slot;
    EXPECT_EQ(r.top, 12) << "slot " << row.slot;
    EXPECT_EQ(r.right, 13) << "slot " << row.slot;
    EXPECT_EQ(r.bottom, 14) << "slot " << row.slot;
    EXPECT_EQ(r.kind, 1) << "slot " << row.slot;
    if (row.name_at) {
      EXPECT_EQ(c.HotRectName[row.slot - 32], "NAME");
    }
    if (row.group_at) {
      // Slots 48 to 51 are group 0 and slots 60 to 63 group 3, so slot 63 checks HotRectGroup[3].
      EXPECT_EQ(c.HotRectGroup[(row.slot - 48) / 4], 55086);
    }
    int in_use = 0;
    // Summing kind counts the slots in use: the filled slot plus 71 and 72.
    for (const HotRect& s : c.HotRects) in_use += s.kind;
    // Slots 71 and 72 are always in use; no other slot picked the block up.
    EXPECT_EQ(in_use, row.slot == 71 || row.slot == 72 ? 2 : 3) << "slot " << row.slot;
  }
}

}  // namespace
}  // namespace core
