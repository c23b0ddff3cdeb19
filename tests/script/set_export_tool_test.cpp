// kyve-make's bitmap export of the character and background sets: a small game is compiled,
// its sets exported, and the bitmaps read back and compared with the blend rule's results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/byte_reader.h"
#include "platform/file_system.h"
#include "script/kyve_make_fixture.h"
#include "writers/engine_archive_writer.h"
#include "writers/engine_picture_encoder.h"
#include "writers/game_description_writer.h"

namespace {

namespace fs = std::filesystem;
using kyve_make_test::KyveMake;

constexpr int kW = 64;
constexpr int kH = 48;

// One pixel as B, G, R, A bytes.
struct Bgra {
  uint8_t b, g, r, a;
  bool operator==(const Bgra&) const = default;
};

std::vector<uint8_t> Solid(int w, int h, Bgra colour) {
  std::vector<uint8_t> px;
  for (int i = 0; i < w * h; ++i) px.insert(px.end(), {colour.b, colour.g, colour.r, colour.a});
  return px;
}

// The engine's blend of a source pixel over a destination pixel; the alpha byte is kept.
Bgra Blend(Bgra d, Bgra s) {
  auto mix = [&](uint8_t dv, uint8_t sv) { return uint8_t(((255 - s.a) * dv + s.a * sv) >> 8); };
  return {mix(d.b, s.b), mix(d.g, s.g), mix(d.r, s.r), d.a};
}

// A 32-bit bottom-up bitmap read back.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bytes;
  Bgra At(int x, int y) const {
    const size_t at = 54 + (size_t(height - 1 - y) * width + x) * 4;
    return {bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]};
  }
};

Bitmap ReadBitmap(const fs::path& path) {
  Bitmap bitmap;
  auto bytes = platform::ReadWholeFile(path.string());
  if (!bytes || bytes->size() < 54) return bitmap;
  platform::ByteReader in(*bytes);
  in.Seek(18);
  bitmap.width = int(in.U32());
  bitmap.height = int(in.U32());
  bitmap.bytes = std::move(*bytes);
  return bitmap;
}

const Bgra kRed{0, 0, 255, 255};
const Bgra kBlue{255, 0, 0, 255};
const Bgra kGreen{0, 255, 0, 255};
const Bgra kHalfWhite{255, 255, 255, 128};

class SetExport : public KyveMake {
 protected:
  // A 64 x 48 game with four pictures and the two set scripts, compiled and packed.
  void MakeGame(const std::string& sprset, const std::string& bgset) {
    writers::GameDescription description = writers::DefaultGameDescription();
    description.config.ScreenWidth = kW;
    description.config.ScreenHeight = kH;
    description.screen_preset = 4;
    ASSERT_TRUE(writers::WriteGameDescriptionFile(dir_.string(), description));
    std::vector<writers::ArchiveEntry> pictures = {
        {"BASE", writers::EncodeEngineImage(Solid(kW, kH, kRed), kW, kH)},
        {"PART", writers::EncodeEngineImage(Solid(8, 8, kBlue), 8, 8)},
        {"BODY", writers::EncodeEngineImage(Solid(20, 30, kGreen), 20, 30)},
        {"EYE", writers::EncodeEngineImage(Solid(4, 4, kHalfWhite), 4, 4)},
    };
    ASSERT_TRUE(writers::WriteEngineArchive((dir_ / "kv_gra.kyv").string(), writers::kKindPicture, pictures));
    Write("_DEF.S", "defs\n");
    Write("_SPRSET.S", sprset);
    Write("_BGSET.S", bgset);
    std::string output;
    ASSERT_EQ(Run(Dir(), output), 0) << output;
  }
  std::string Export(const char* option, int expected_status) {
    std::string output;
    EXPECT_EQ(Run(std::string(option) + " --bmp-dir '" + (dir_ / "out").string() + "' " + Dir(), output),
              expected_status)
        << output;
    return output;
  }
};

TEST_F(SetExport, BackgroundCompositesAreBlendedOntoTransparentBlack) {
  MakeGame("#RULE_SPR2\n#END\n",
           "#RULE_BG2\n#SCENE\nBASE\nPART,10,20\n#NUMBERS\nBASE\nPART,$10,+20\n"
           "{\nPREFIX:GRID,\nBODY:A,BASE\nPARTS:1,PART,-4,44\n}\n#END\n");
  Export("--export-backgrounds", 0);
  const Bitmap scene = ReadBitmap(dir_ / "out" / "#SCENE.BMP");
  ASSERT_EQ(scene.width, kW);
  ASSERT_EQ(scene.height, kH);
  const Bgra base = Blend({0, 0, 0, 0}, kRed);
  EXPECT_EQ(scene.At(0, 0), base);
  EXPECT_EQ(scene.At(9, 20), base);
  EXPECT_EQ(scene.At(10, 20), Blend(base, kBlue));
  EXPECT_EQ(scene.At(17, 27), Blend(base, kBlue));
  EXPECT_EQ(scene.At(18, 27), base);
  // Offsets are script numbers, as the screen reads them: '$10' is 16, '+20' is 0.
  const Bitmap numbers = ReadBitmap(dir_ / "out" / "#NUMBERS.BMP");
  EXPECT_EQ(numbers.At(16, 0), Blend(base, kBlue));
  EXPECT_EQ(numbers.At(23, 7), Blend(base, kBlue));
  EXPECT_EQ(numbers.At(15, 0), base);
  EXPECT_EQ(numbers.At(16, 8), base);
  // A part hanging over the corner is cut at the edges.
  const Bitmap grid = ReadBitmap(dir_ / "out" / "#GRIDA1.BMP");
  ASSERT_EQ(grid.width, kW);
  EXPECT_EQ(grid.At(0, 44), Blend(base, kBlue));
  EXPECT_EQ(grid.At(3, 47), Blend(base, kBlue));
  EXPECT_EQ(grid.At(4, 47), base);
}

TEST_F(SetExport, CharacterGroupsStandCentredOnTheBottomEdge) {
  MakeGame("#RULE_SPR2\n#HERO\nBODY,2,-3\nEYE,5,6\n#NUMBERS\nBODY,$2,+3\n#END\n",
           "#RULE_BG2\n#END\n");
  Export("--export-sprites", 0);
  const Bitmap hero = ReadBitmap(dir_ / "out" / "#HERO.BMP");
  ASSERT_EQ(hero.width, kW);
  ASSERT_EQ(hero.height, kH);
  const int ox = (kW - 20) / 2;
  const int oy = kH - 30;
  const Bgra white{255, 255, 255, 0};
  const Bgra body = Blend(white, kGreen);
  EXPECT_EQ(hero.At(0, 0), white);
  EXPECT_EQ(hero.At(ox + 2, oy - 3), body);
  EXPECT_EQ(hero.At(ox + 1, oy - 3), white);
  EXPECT_EQ(hero.At(ox + 21, kH - 4), body);
  EXPECT_EQ(hero.At(ox + 2, kH - 3), white);
  EXPECT_EQ(hero.At(ox + 5, oy + 6), Blend(body, kHalfWhite));
  EXPECT_EQ(hero.At(ox + 8, oy + 9), Blend(body, kHalfWhite));
  EXPECT_EQ(hero.At(ox + 9, oy + 9), body);
  // The body's offsets are script numbers, as the screen reads them: '$2' is 2, '+3' is 0.
  const Bitmap numbers = ReadBitmap(dir_ / "out" / "#NUMBERS.BMP");
  EXPECT_EQ(numbers.At(ox + 2, oy), body);
  EXPECT_EQ(numbers.At(ox + 21, kH - 1), body);
  EXPECT_EQ(numbers.At(ox + 1, oy), white);
  EXPECT_EQ(numbers.At(ox + 2, oy - 1), white);
}

TEST_F(SetExport, ASetNameThatLooksLikeAPathStaysInsideTheFolder) {
  MakeGame("#RULE_SPR2\n#END\n", "#RULE_BG2\n#../../ESCAPE\nBASE\n#/TMPNAME\nBASE\n#END\n");
  Export("--export-backgrounds", 0);
  std::vector<std::string> written;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir_ / "out")) {
    written.push_back(entry.path().filename().string());
  }
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{"#.._.._ESCAPE.BMP", "#_TMPNAME.BMP"}));
  EXPECT_FALSE(fs::exists(dir_ / "ESCAPE.BMP"));
  EXPECT_FALSE(fs::exists(dir_.parent_path() / "ESCAPE.BMP"));
}

// Two names that give one file name: the first keeps the file, the second is named on stderr
// and not written, the others are written and the exit status says something failed.
TEST_F(SetExport, SetNamesSharingAFileNameAreReportedNotOverwritten) {
  MakeGame("#RULE_SPR2\n#END\n", "#RULE_BG2\n#A/B\nBASE\n#A_B\nPART\n#C\nBASE\n#END\n");
  const std::string output = Export("--export-backgrounds", 1);
  const std::string shared = (dir_ / "out" / "#A_B.BMP").string();
  EXPECT_NE(output.find(shared + ": #A_B would overwrite the bitmap of #A/B; not written"),
            std::string::npos) << output;
  EXPECT_EQ(ReadBitmap(shared).At(0, 0), Blend({0, 0, 0, 0}, kRed));  // #A/B's, not #A_B's
  EXPECT_TRUE(fs::exists(dir_ / "out" / "#C.BMP"));
}

// A link (to a file, to a missing name) or a folder at a bitmap's name is reported and left
// alone, and so is a link at the game's own bitmap folder: nothing is written through one.
TEST_F(SetExport, NoBitmapIsWrittenThroughALink) {
  MakeGame("#RULE_SPR2\n#END\n", "#RULE_BG2\n#C\nBASE\n#D\nBASE\n#END\n");
  const fs::path victim = dir_ / "victim.rc";
  Write("victim.rc", "keep");
  fs::create_directories(dir_ / "BMP");
  const fs::path bitmap = dir_ / "BMP" / "#C.BMP";
  for (const fs::path& target : {victim, dir_ / "made", fs::path()}) {
    if (target.empty()) fs::create_directory(bitmap);
    else fs::create_symlink(target, bitmap);
    const auto before = fs::symlink_status(bitmap).type();
    std::string output;
    EXPECT_EQ(Run("--export-backgrounds " + Dir(), output), 1) << output;
    EXPECT_NE(output.find(bitmap.string() + ": not a regular file; left alone"), std::string::npos) << output;
    EXPECT_EQ(fs::symlink_status(bitmap).type(), before) << target;
    EXPECT_EQ(platform::ReadWholeFile(victim.string()), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
    EXPECT_FALSE(fs::exists(dir_ / "made"));
    EXPECT_TRUE(fs::is_regular_file(dir_ / "BMP" / "#D.BMP"));  // the others are written
    fs::remove(bitmap);
  }
  fs::remove_all(dir_ / "BMP");
  fs::create_directories(dir_ / "elsewhere");
  fs::create_directory_symlink(dir_ / "elsewhere", dir_ / "BMP");
  std::string output;
  EXPECT_EQ(Run("--export-backgrounds " + Dir(), output), 1) << output;
  EXPECT_NE(output.find((dir_ / "BMP").string() + ": a link, not a folder; left alone"), std::string::npos)
      << output;
  EXPECT_TRUE(fs::is_empty(dir_ / "elsewhere"));
}

TEST_F(SetExport, AGameWithoutItsFilesIsRefusedByName) {
  EXPECT_NE(Export("--export-sprites", 1).find("_CONFIG.KYV: cannot read the game description"),
            std::string::npos);
  writers::GameDescription description = writers::DefaultGameDescription();
  ASSERT_TRUE(writers::WriteGameDescriptionFile(dir_.string(), description));
  EXPECT_NE(Export("--export-sprites", 1).find("archive is missing"), std::string::npos);
  MakeGame("#RULE_SPR2\n#END\n", "#RULE_BG2\n#END\n");
  EXPECT_NE(Export("--export-sprites", 1).find("_sprset is missing or lists no '#' name"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "out"));
}

}  // namespace
