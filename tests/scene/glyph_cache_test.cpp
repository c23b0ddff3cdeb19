// The glyph cache: the cell index, the softening pass, a build with an installed Japanese face,
// and the file rules (trusted only when made for this font and size and whole; written to the
// user's cache folder when the game folder cannot be written).
#include "scene/glyph_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/game_config.h"
#include "platform/byte_reader.h"
#include "script/engine_variables.h"
#include "script/variables.h"
#include "support/temp_folder.h"

namespace scene {
namespace {

// "ＭＳ ゴシック" and "ＭＳ 明朝": Windows faces resolved to installed Japanese faces.
const char* const kGothic = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";
const char* const kMincho = "\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9";

void UseFont(const char* face, int size, const std::string& folder) {
  core::g.FontName = face;
  core::g.FontSizeBase = size;
  core::g.GlyphCellWidth = size + 12;
  core::g.GlyphCellHeight = size + 20;
  core::g.GlyphCellBytes = core::g.GlyphCellWidth * core::g.GlyphCellHeight * 2;
  core::g.CurrentDir = folder;
  core::g.Config.RegistryKey = "Software\\Maker\\Game";
  CreateGlyphBuffers();
}

std::vector<uint8_t> Plane(const uint8_t* cell, int which) {
  const size_t n = static_cast<size_t>(core::g.GlyphCellWidth) * core::g.GlyphCellHeight;
  return std::vector<uint8_t>(cell + n * which, cell + n * (which + 1));
}

bool Empty(const uint8_t* cell) {
  return std::all_of(cell, cell + core::g.GlyphCellBytes, [](uint8_t b) { return b == 0; });
}

// Byte 5 of the (empty) cell of 0x20: the tests' mark of a file that was read, not rebuilt.
uint8_t Glyph5() { return GlyphCell(0x20)[5]; }

TEST(GlyphCellIndex, CodesMapToTheirCells) {
  const struct { uint32_t code; int cell; } cases[] = {
      {0x20, 0}, {0xB1, 0x91}, {0xDF, 191}, {0x8140, 192}, {0x817F, 192 + 0x3F}, {0x81FC, 192 + 188},
      {0x9FFC, 192 + 30 * 189 + 188}, {0xE040, 192 + 31 * 189}, {0xEFFC, 192 + 46 * 189 + 188},
      {0x1F, -1}, {0xE0, -1}, {0x813F, -1}, {0x81FD, -1}, {0xA040, -1}, {0xDF40, -1}, {0xF040, -1},
      {0x10040, -1}};
  for (const auto& c : cases) EXPECT_EQ(GlyphCellIndex(c.code), c.cell) << std::hex << c.code;
  EXPECT_LT(GlyphCellIndex(0xEFFC), kGlyphCellCount - 189 + 1);
}

// Cells are rendered in index order: every cell gives back the code whose cell it is, and the
// cells no code renders (0x7F-0xA0, trail 0x7F, the 189 after lead 0xEF) give none.
TEST(GlyphCellIndex, CellCodeGivesTheCodeOfEachCell) {
  size_t rendered = 0;
  for (size_t i = 0; i < kGlyphCellCount; ++i) {
    const uint32_t code = CellCode(i);
    if (code == 0) continue;
    ++rendered;
    ASSERT_EQ(GlyphCellIndex(code), static_cast<int>(i)) << std::hex << code;
  }
  EXPECT_EQ(rendered, 95u + 63u + (31u + 16u) * 188u);
  const struct { size_t cell; uint32_t code; } cases[] = {
      {0, 0x20}, {0x5E, 0x7E}, {0x5F, 0}, {0x80, 0}, {0x81, 0xA1}, {191, 0xDF}, {192, 0x8140},
      {192 + 0x3F, 0}, {192 + 30 * 189 + 188, 0x9FFC}, {192 + 31 * 189, 0xE040},
      {192 + 46 * 189 + 188, 0xEFFC}, {kGlyphCellCount - 189, 0}, {kGlyphCellCount - 1, 0}};
  for (const auto& c : cases) EXPECT_EQ(CellCode(c.cell), c.code) << c.cell;
}

TEST(BlurPlane, WeightsGainsAndBorders) {
  // One full pixel in a 5 × 5 plane: the centre counts twice, edges once, corners half.
  std::vector<uint8_t> src(25, 0), dst(25, 7);
  src[12] = 255;
  BlurPlane(src.data(), dst.data(), 5, 512, 5);
  EXPECT_EQ(dst[12], 510 * 512 >> 11);
  EXPECT_EQ(dst[7], 255 * 512 >> 11);
  EXPECT_EQ(dst[6], 127 * 512 >> 11);
  for (int i : {0, 4, 20, 24, 2, 10, 14, 22}) EXPECT_EQ(dst[i], 7) << i;  // border untouched

  // A flat plane: the sum is 8 × the value (halves rounded down first), then scaled and clamped.
  const struct { uint8_t value; int gain; uint8_t out; } cases[] = {
      {100, 512, 200}, {100, 384, 150}, {100, 100, 800 * 100 >> 11}, {255, 512, 255}, {255, 384, 255},
      {127, 384, (4 * 63 + 4 * 127 + 254) * 384 >> 11}};
  for (const auto& c : cases) {
    std::vector<uint8_t> flat(9, c.value), out(9, 0);
    BlurPlane(flat.data(), out.data(), 3, c.gain, 3);
    EXPECT_EQ(out[4], c.out) << int(c.value) << " " << c.gain;
  }
}

class GlyphCacheFile : public ::testing::Test {
 protected:
  void SetUp() override {
    core::g = core::CoreState{};
    script::SetG(script::kGBold, 0);
    cache_home_.Set(cache_.path());
    UseFont(kGothic, 24, game_.path());
  }

  std::string GameFile() const { return game_.Sub(kGlyphCacheFileName); }
  std::vector<uint8_t> ReadAll(const std::string& path) const {
    return platform::ReadWholeFile(path).value_or(std::vector<uint8_t>{});
  }
  void Rewrite(const std::vector<uint8_t>& bytes) const {
    std::ofstream(GameFile(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  test_files::TempFolder game_;
  test_files::TempFolder cache_;
  test_files::EnvironmentVariable cache_home_{"XDG_CACHE_HOME"};
};

TEST_F(GlyphCacheFile, BuildRendersTheCellsAndWritesTheFile) {
  LoadOrBuildGlyphCache();
  // 36 × 44 per plane, 3,168 bytes a cell; the file is the header and 9,264 cells.
  ASSERT_EQ(core::g.GlyphCellBytes, 3168);
  const std::vector<uint8_t> file = ReadAll(GameFile());
  ASSERT_EQ(file.size(), 128u + 29348352u);
  EXPECT_EQ(file[0], 36);
  EXPECT_EQ(file[1], 44);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data() + 2)), kGothic);
  // The cells written are not held beside the file: they are read back as they are drawn.
  EXPECT_TRUE(Glyphs.GlyphCache.FromFile());
  EXPECT_EQ(Glyphs.GlyphCache.CellsRead(), 0u);
  EXPECT_EQ(Glyphs.font, nullptr);  // nor the face they were rendered with

  for (uint32_t blank : {0x20u, 0x8140u, 0x7Fu, 0x80u, 0xA0u, 0x817Fu, 0x887Fu}) {
    EXPECT_TRUE(Empty(GlyphCell(blank))) << std::hex << blank;
  }
  EXPECT_EQ(GlyphCell(0xA040), nullptr);
  EXPECT_EQ(GlyphCell(0xF040), nullptr);
  for (uint32_t drawn : {0x41u, 0xB1u, 0x82A0u, 0x8ABFu}) {
    ASSERT_FALSE(Empty(GlyphCell(drawn))) << std::hex << drawn;
  }
}

TEST_F(GlyphCacheFile, OutlinePlaneIsFourPassesOverTheCoverage) {
  LoadOrBuildGlyphCache();
  const int w = core::g.GlyphCellWidth, h = core::g.GlyphCellHeight;
  const uint8_t* cell = GlyphCell(0x82A0);  // あ
  std::vector<uint8_t> a(static_cast<size_t>(w) * h, 0), b(a.size(), 0);
  BlurPlane(cell, a.data(), w, 512, h);
  BlurPlane(a.data(), b.data(), w, 384, h);
  BlurPlane(b.data(), a.data(), w, 384, h);
  BlurPlane(a.data(), b.data(), w, 384, h);
  EXPECT_EQ(Plane(cell, 1), b);
  // Coverage keeps the outline call's 65 levels (multiples of 4, full coverage 255).
  for (uint8_t v : Plane(cell, 0)) EXPECT_TRUE(v == 255 || v % 4 == 0) << int(v);
}

TEST_F(GlyphCacheFile, AValidFileIsReadAndAnyOtherIsRebuilt) {
  LoadOrBuildGlyphCache();
  std::vector<uint8_t> file = ReadAll(GameFile());
  const size_t marker = 128 + 5;  // a byte of the empty cell of 0x20
  file[marker] = 0x5A;
  Rewrite(file);
  LoadOrBuildGlyphCache();
  EXPECT_EQ(Glyph5(), 0x5A) << "a matching file is read, not rebuilt";

  file.pop_back();  // one byte short: rebuilt and written whole again
  Rewrite(file);
  LoadOrBuildGlyphCache();
  EXPECT_EQ(Glyph5(), 0);
  EXPECT_EQ(ReadAll(GameFile()).size(), 128u + 29348352u);

  file = ReadAll(GameFile());  // the right length, another cell size in the header
  file[0] = 37;
  file[marker] = 0x5A;
  Rewrite(file);
  LoadOrBuildGlyphCache();
  EXPECT_EQ(Glyph5(), 0);
  EXPECT_EQ(ReadAll(GameFile())[0], 36);

  core::g.FontName = kMincho;  // another face: rebuilt for it
  LoadOrBuildGlyphCache();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ReadAll(GameFile()).data() + 2)), kMincho);
}

TEST_F(GlyphCacheFile, NamesCompareInTheirFirst120Bytes) {
  std::vector<uint8_t> file(128 + static_cast<size_t>(core::g.GlyphCellBytes) * kGlyphCellCount, 0);
  file[0] = 36;
  file[1] = 44;
  std::fill(file.begin() + 2, file.begin() + 122, 'N');  // 120 bytes, no NUL
  file[128 + 5] = 0x5A;
  Rewrite(file);
  core::g.FontName = std::string(120, 'N') + "tail";
  LoadOrBuildGlyphCache();
  EXPECT_EQ(Glyph5(), 0x5A);
  EXPECT_EQ(Glyphs.filePath, GameFile());
}

TEST_F(GlyphCacheFile, AnUnwritableGameFolderUsesTheUserCacheFolder) {
  core::g.CurrentDir = game_.Sub("missing/folder");
  LoadOrBuildGlyphCache();
  const std::string expected = cache_.path() + "/kyve/Software%5CMaker%5CGame_FONTSET.KYV";
  EXPECT_EQ(GlyphCacheFallbackPath(), expected);
  EXPECT_EQ(Glyphs.filePath, expected);
  ASSERT_EQ(ReadAll(expected).size(), 128u + 29348352u);
  // The next start finds it there.
  std::vector<uint8_t> file = ReadAll(expected);
  file[128 + 5] = 0x5A;
  std::ofstream(expected, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  LoadOrBuildGlyphCache();
  EXPECT_EQ(Glyph5(), 0x5A);
}

// A cache written nowhere (no game folder, a file where the cache folder would be made) is
// rendered into memory glyph by glyph and used all the same; the file, written piece by piece
// while the cells are rendered, holds exactly those cells.
TEST_F(GlyphCacheFile, TheFileHoldsTheCellsAsACacheWrittenNowhere) {
  LoadOrBuildGlyphCache();
  const std::vector<uint8_t> file = ReadAll(GameFile());
  ASSERT_EQ(file.size(), 128u + 29348352u);
  core::g.CurrentDir = game_.Sub("missing/folder");
  std::ofstream(cache_.Sub("kyve")) << "not a folder";
  LoadOrBuildGlyphCache();
  EXPECT_FALSE(Glyphs.GlyphCache.FromFile());
  EXPECT_EQ(Glyphs.filePath, "");
  const size_t bytes = static_cast<size_t>(core::g.GlyphCellBytes);
  for (size_t i = 0; i < kGlyphCellCount; ++i) {
    const uint8_t* cell = Glyphs.GlyphCache.Cell(i);
    ASSERT_TRUE(std::equal(cell, cell + bytes, file.begin() + 128 + i * bytes)) << i;
  }
}

// A start reads no cell until it is drawn, and each once. The file cut short after it was
// opened gives cleared cells from the cut on, which are not asked of the disc again; a file
// renamed over it leaves the open one read.
TEST_F(GlyphCacheFile, CellsAreReadWhenDrawnAndAShrunkFileClearsThem) {
  LoadOrBuildGlyphCache();
  LoadOrBuildGlyphCache();  // a start that finds the file
  ASSERT_TRUE(Glyphs.GlyphCache.FromFile());
  EXPECT_EQ(Glyphs.GlyphCache.CellsRead(), 0u);
  const std::vector<uint8_t> file = ReadAll(GameFile());
  const size_t bytes = static_cast<size_t>(core::g.GlyphCellBytes);
  const auto in_file = [&](uint32_t code) {
    return file.begin() + 128 + static_cast<size_t>(GlyphCellIndex(code)) * bytes;
  };
  const auto same = [&](uint32_t code) {
    const uint8_t* cell = GlyphCell(code);
    return cell && !Empty(cell) && std::equal(cell, cell + bytes, in_file(code));
  };
  EXPECT_TRUE(same(0x82A0));  // あ
  EXPECT_TRUE(same(0x82A0));
  EXPECT_EQ(Glyphs.GlyphCache.CellsRead(), 1u);

  const uint32_t cut = 0x8ABF, before = 0x41, after = 0x9A40;
  const size_t cut_at = 128 + static_cast<size_t>(GlyphCellIndex(cut)) * bytes + 10;
  std::filesystem::resize_file(GameFile(), cut_at);
  EXPECT_TRUE(same(before));
  EXPECT_TRUE(Empty(GlyphCell(cut)));
  EXPECT_TRUE(Empty(GlyphCell(after)));
  EXPECT_TRUE(same(0x82A0));  // read before the cut: kept
  EXPECT_EQ(Glyphs.GlyphCache.CellsRead(), 4u);
  Rewrite(file);  // whole again, in the same file
  EXPECT_TRUE(Empty(GlyphCell(cut)));
  EXPECT_TRUE(same(0x42));
  EXPECT_EQ(Glyphs.GlyphCache.CellsRead(), 5u);

  std::vector<uint8_t> other(file.begin(), file.begin() + 128);
  other.resize(file.size(), 0x77);
  ASSERT_TRUE(platform::WriteFileAtomically(GameFile(), other));
  EXPECT_TRUE(same(0x43));
}

// A game folder that brings a link (to a file, to a missing name) or a folder at the cache's
// name never has the cache written through it: the entry is reported and left alone, the file
// a link names keeps its bytes, no file is made, and the cache goes to the user's cache folder.
TEST_F(GlyphCacheFile, AnythingButAFileAtTheCacheNameIsLeftAlone) {
  UseFont(kGothic, 8, game_.path());  // small cells: a quick build
  const std::string victim = game_.Sub("victim.rc");
  std::ofstream(victim) << "keep";
  struct Case { const char* what; std::string target; };
  const Case cases[] = {
      {"link to a file", victim}, {"link to a missing name", game_.Sub("made")}, {"folder", ""}};
  for (const Case& c : cases) {
    if (c.target.empty()) std::filesystem::create_directory(GameFile());
    else std::filesystem::create_symlink(c.target, GameFile());
    const auto before = std::filesystem::symlink_status(GameFile()).type();
    testing::internal::CaptureStderr();
    LoadOrBuildGlyphCache();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(GameFile() + ": not a regular file; left alone"), std::string::npos) << said;
    EXPECT_EQ(std::filesystem::symlink_status(GameFile()).type(), before) << c.what;
    EXPECT_EQ(ReadAll(victim), (std::vector<uint8_t>{'k', 'e', 'e', 'p'})) << c.what;
    EXPECT_FALSE(std::filesystem::exists(game_.Sub("made"))) << c.what;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(game_.path()), {}), 2) << c.what;
    EXPECT_EQ(Glyphs.filePath, GlyphCacheFallbackPath()) << c.what;
    std::filesystem::remove(GameFile());
    std::filesystem::remove(GlyphCacheFallbackPath());
  }
}

// A start removes the temporaries a killed build left beside the cache, however new, in the
// game folder and in the user's cache folder; other files, and links of the same name, stay.
TEST_F(GlyphCacheFile, TheTemporariesOfAKilledBuildAreRemovedAtStart) {
  UseFont(kGothic, 8, game_.path());
  LoadOrBuildGlyphCache();  // a cache to find, so that the start builds nothing
  const std::string fallback = GlyphCacheFallbackPath();
  std::filesystem::create_directories(cache_.Sub("kyve"));
  const std::string victim = game_.Sub("victim.rc");
  std::ofstream(victim) << "keep";
  const std::string ours[] = {GameFile() + ".tmp-Ab12Cd", game_.Sub("_fontset.kyv.tmp-Ef34Gh"),
                              fallback + ".tmp-Ij56Kl"};
  const std::string others[] = {GameFile() + ".tmp-Ab-2Cd", game_.Sub("OTHER.KYV.tmp-Ab12Cd"),
                                GameFile() + ".tmp", cache_.Sub("kyve/OtherGame_FONTSET.KYV.tmp-Ab12Cd")};
  for (const std::string& path : ours) std::ofstream(path) << "left";
  for (const std::string& path : others) std::ofstream(path) << "left";
  const std::string link = GameFile() + ".tmp-Zz99Zz";
  std::filesystem::create_symlink(victim, link);
  LoadOrBuildGlyphCache();
  EXPECT_EQ(Glyphs.filePath, GameFile());
  for (const std::string& path : ours) EXPECT_FALSE(std::filesystem::exists(path)) << path;
  for (const std::string& path : others) EXPECT_TRUE(std::filesystem::exists(path)) << path;
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadAll(victim), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
}

// A start without a cache returns before any cell is rendered; a cell drawn while the build
// goes on is rendered when asked for, and the build, carried on a few milliseconds at a time,
// writes the very file a build done at once writes, then reads the cells back from it.
TEST_F(GlyphCacheFile, AStartWithoutACacheBuildsItAfterwardsIntoTheSameFile) {
  LoadOrBuildGlyphCache();
  const std::vector<uint8_t> whole = ReadAll(GameFile());
  ASSERT_EQ(whole.size(), 128u + 29348352u);
  std::filesystem::remove(GameFile());
  const size_t bytes = static_cast<size_t>(core::g.GlyphCellBytes);
  const auto as_in_file = [&](uint32_t code) {
    const uint8_t* cell = GlyphCell(code);
    const auto at = whole.begin() + 128 + static_cast<size_t>(GlyphCellIndex(code)) * bytes;
    return cell && std::equal(cell, cell + bytes, at);
  };

  LoadOrStartGlyphCache();
  ASSERT_NE(Glyphs.build, nullptr);
  EXPECT_EQ(Glyphs.build->next, 0u);
  EXPECT_FALSE(std::filesystem::exists(GameFile()));
  for (uint32_t code : {0x82A0u, 0x41u, 0x8140u, 0xEFFCu}) EXPECT_TRUE(as_in_file(code)) << std::hex << code;
  EXPECT_FALSE(Empty(GlyphCell(0x82A0)));

  int steps = 0;
  for (; Glyphs.build && steps < 1000000; ++steps) ContinueGlyphCacheBuild();
  EXPECT_GT(steps, 1) << "the build is spread over the frames";
  EXPECT_EQ(Glyphs.build, nullptr);
  EXPECT_EQ(ReadAll(GameFile()), whole);
  EXPECT_TRUE(Glyphs.GlyphCache.FromFile());
  EXPECT_EQ(Glyphs.filePath, GameFile());
  EXPECT_EQ(Glyphs.font, nullptr);
  EXPECT_TRUE(as_in_file(0x82A0));
}

// A build under way is replaced by a build of the settings screen (for its new face) and
// dropped when the program ends: neither leaves its temporary, and a dropped one no file.
TEST_F(GlyphCacheFile, ABuildUnderWayIsReplacedOrDroppedWithoutATrace) {
  UseFont(kGothic, 8, game_.path());
  const auto entries = [&] { return std::distance(std::filesystem::directory_iterator(game_.path()), {}); };
  LoadOrStartGlyphCache();
  ContinueGlyphCacheBuild();
  ASSERT_NE(Glyphs.build, nullptr);
  EXPECT_EQ(entries(), 1) << "the temporary being written";
  core::g.FontName = kMincho;
  BuildGlyphCache();
  EXPECT_EQ(Glyphs.build, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ReadAll(GameFile()).data() + 2)), kMincho);
  EXPECT_EQ(entries(), 1);

  std::filesystem::remove(GameFile());
  LoadOrStartGlyphCache();
  ContinueGlyphCacheBuild();
  ASSERT_NE(Glyphs.build, nullptr);
  DropGlyphCacheBuild();
  EXPECT_EQ(Glyphs.build, nullptr);
  EXPECT_EQ(entries(), 0);
  EXPECT_EQ(GlyphCell(0x41), nullptr);
}

TEST_F(GlyphCacheFile, LiveGlyphsOfLargeSizesFitTheirBuffer) {
  LoadOrBuildGlyphCache();
  for (int size : {9, 120, 200}) {
    RenderGlyph(0x82A0, size);  // あ
    const size_t plane = static_cast<size_t>(size + 12) * (size + 20);
    ASSERT_GE(Glyphs.LiveGlyphBuffer.size(), 2 * plane) << size;
    EXPECT_EQ(Glyphs.liveWidth, size + 12);
    EXPECT_TRUE(std::any_of(Glyphs.LiveGlyphBuffer.begin(), Glyphs.LiveGlyphBuffer.begin() + plane,
                            [](uint8_t v) { return v != 0; })) << size;
  }
  // A blank leaves a cleared cell, not the glyph drawn before it.
  RenderGlyph(0x8140, 200);
  EXPECT_TRUE(std::all_of(Glyphs.LiveGlyphBuffer.begin(), Glyphs.LiveGlyphBuffer.begin() + 2 * 212 * 220,
                          [](uint8_t v) { return v == 0; }));
}

}  // namespace
}  // namespace scene
