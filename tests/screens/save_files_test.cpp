// Save files: the global file's merge, check value and damaged-file handling; slot files byte
// for byte; the rotations; writes that a crash cannot tear; refusals that leave the game alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/configuration.h"
#include "core/game_config.h"
#include "platform/file_system.h"
#include "platform/kit.h"
#include "scene/scene_state.h"
#include "scene/text_images.h"
#include "screens/save_files.h"
#include "screens/save_format.h"
#include "screens/screens_state.h"
#include "script/script_state.h"
#include "script/variables.h"
#include "support/temp_folder.h"

namespace screens {
namespace {

constexpr int kThumbW = 8, kThumbH = 6;

std::vector<uint8_t> ReadFile(const std::string& path) {
  return platform::ReadWholeFile(path).value_or(std::vector<uint8_t>{});
}

class SaveFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
    platform::FreeAllSoftImages();
    platform::SetDisplayMode(32, 24, 32, 60);
    core::g = core::CoreState{};
    core::g.Config.ScreenWidth = 32;
    core::g.Config.ScreenHeight = 24;
    core::g.SaveDir = dir_.path();
    auto& cfg = core::g.Config.Cfg;
    cfg[125] = kThumbW;
    cfg[126] = kThumbH;
    cfg[176] = 3;  // six slots a page
    cfg[177] = 2;
    cfg[178] = 10;
    cfg[179] = 9;
    cfg[180] = 10;
    cfg[210] = 7;  // G66's default
    core::g.GameMode = 1;
    scene::Scene = scene::SceneState{};
    scene::TextPage = scene::TextImagesState{};
    script::ResetScriptState();
    State = ScreensState{};
    script::SetS(1, 1);
  }
  void TearDown() override { ::unsetenv("XDG_CONFIG_HOME"); }

  SlotSave Parse(int slot) {
    bytes_ = ReadFile(SaveFilePath(slot));
    SlotSave save;
    EXPECT_TRUE(ParseSlotSave(bytes_, kThumbW, kThumbH, save)) << slot;
    return save;
  }

  test_files::TempFolder dir_;
  std::vector<uint8_t> bytes_;
};

TEST_F(SaveFilesTest, GlobalBitsAreMergedAndNeverCleared) {
  script::SetReadFlag(3);
  script::SetEFlag(5);
  script::SetG(10, 42);
  script::Script.Vars.B[20001] = 9;
  ASSERT_TRUE(WriteSave(0));
  script::Script.Vars.ReadLineBits.fill(0);
  script::Script.Vars.E.fill(0);
  script::SetSeenFlag(700);
  ASSERT_TRUE(WriteSave(0));
  const std::vector<uint8_t> file = ReadFile(SaveFilePath(0));
  ASSERT_EQ(file.size(), kGlobalSaveSize);
  EXPECT_EQ(file[kGlobalReadLines], 1 << 3);
  EXPECT_EQ(file[kGlobalEFlags], 1 << 5);
  EXPECT_EQ(file[kGlobalSeenPictures + 700 / 8], 1 << (700 % 8));
  EXPECT_EQ(file[kGlobalSettings + 40], 42);
  EXPECT_EQ(file[kGlobalBytes + 1], 9);
  EXPECT_TRUE(GlobalSaveSound(file));

  script::ResetScriptState();
  ASSERT_TRUE(LoadSave(0));
  EXPECT_TRUE(script::TestReadFlag(3));
  EXPECT_TRUE(script::TestSeenFlag(700));
  EXPECT_TRUE(script::TestEFlag(5));
  EXPECT_EQ(script::GetG(10), 42);
  EXPECT_EQ(script::Script.Vars.B[20001], 9);
}

// A short or damaged global file is kept aside, its bits never merged, and G takes the
// defaults of a fresh installation.
TEST_F(SaveFilesTest, DamagedGlobalFileIsKeptAsideAndDefaultsApply) {
  script::SetReadFlag(1);
  ASSERT_TRUE(WriteSave(0));
  std::vector<uint8_t> good = ReadFile(SaveFilePath(0));
  for (const size_t cut : {size_t{0}, size_t{100}, kGlobalSaveSize - 1, kGlobalSaveSize}) {
    std::vector<uint8_t> bad(good.begin(), good.begin() + static_cast<ptrdiff_t>(cut));
    if (cut == kGlobalSaveSize) bad[10] ^= 0x40;  // a flipped bit under the check value
    ASSERT_TRUE(platform::WriteFileAtomically(SaveFilePath(0), bad));
    script::ResetScriptState();
    LoadSave(0);
    EXPECT_EQ(script::GetG(66), 7) << cut;
    EXPECT_FALSE(script::TestReadFlag(1)) << cut;
    EXPECT_EQ(ReadFile(SaveFilePath(0) + ".bad"), bad) << cut;
    script::SetS(1, 1);
    ASSERT_TRUE(WriteSave(0));
    EXPECT_EQ(ReadFile(SaveFilePath(0))[kGlobalReadLines + 1 / 8] & 2, 0) << cut;
  }
}

TEST_F(SaveFilesTest, SlotFileRoundTripsByteForByte) {
  core::g.Config.Names[9] = "ABC";
  scene::Scene.background.BackgroundName = "BG01";
  scene::Scene.characters.slots[2].name = "GIRL";
  scene::TextPage.PageLines.Add("A");
  scene::TextPage.PageLines.Add("B");
  scene::TextPage.Backlog.text.Add("old");
  scene::TextPage.Backlog.background.Add("BG00");
  scene::TextPage.Backlog.characters.Add("");
  scene::TextPage.Backlog.speaker.Add(",");
  script::Script.Vars.V[5] = -3;
  script::Script.Vars.D[7] = 123456;
  script::Script.BlockDepth = 2;
  core::g.GameMode = 2;  // a choice: its command runs again after the load
  ASSERT_TRUE(WriteSave(3));
  const SlotSave save = Parse(3);
  ASSERT_EQ(bytes_.size(), kSlotFixedSize + kThumbW * kThumbH * 4);
  const auto& s = save.text.strings;
  EXPECT_EQ(s[kTextCaption].substr(s[kTextCaption].size() - 4), "\nABC");
  EXPECT_EQ(s[kTextBackground], "BG01");
  EXPECT_EQ(s[kTextCharacters + 2], "GIRL");
  EXPECT_EQ(s[kTextPage], "A\nB");
  ASSERT_EQ(save.text.backlog.size(), 1u);
  EXPECT_EQ(save.text.backlog[0].text, "old");
  EXPECT_EQ(save.banks->V[5], -3);
  EXPECT_EQ(save.banks->D[7], 123456);
  EXPECT_EQ(save.banks->S[801], 1);
  EXPECT_EQ(State.saves.SlotExists[2], 1);
  EXPECT_EQ(State.saves.LatestSlot, 3);
  // Written again from what was read, the file is the same bytes.
  std::vector<uint8_t> again;
  ASSERT_TRUE(BuildTextBlock(save.text, again));
  again.insert(again.end(), save.thumbnail.begin(), save.thumbnail.end());
  AppendSlotBanks(again, *save.banks);
  EXPECT_EQ(again, bytes_);
  EXPECT_EQ(ReadSlotCaption(3), s[kTextCaption]);
}

TEST_F(SaveFilesTest, NothingIsWrittenOutsidePlay) {
  script::SetS(1, 0);
  EXPECT_FALSE(WriteSave(2));
  EXPECT_FALSE(QuickSave());
  EXPECT_FALSE(platform::FileExists(SaveFilePath(0)));
  EXPECT_FALSE(platform::FileExists(SaveFilePath(2)));
}

// The text block never passes 0x8000 and keeps the newest pages, oldest first when read.
TEST_F(SaveFilesTest, LongBacklogKeepsTheNewestPages) {
  SlotText text;
  for (int i = 0; i < 100; ++i)
    text.backlog.push_back({"", "", "", std::string(1000, 'a') + std::to_string(i)});
  std::vector<uint8_t> block;
  ASSERT_TRUE(BuildTextBlock(text, block));
  ASSERT_EQ(block.size(), kTextBlockSize);
  SlotText back;
  ASSERT_TRUE(ParseTextBlock(block, back));
  ASSERT_FALSE(back.backlog.empty());
  EXPECT_LT(back.backlog.size(), 40u);
  EXPECT_EQ(back.backlog.back().text, text.backlog.back().text);
  EXPECT_EQ(back.backlog.front().text, text.backlog[100 - back.backlog.size()].text);
  // Fixed strings that cannot fit are refused, not cut.
  text.strings[kTextPage] = std::string(kTextBlockSize, 'x');
  EXPECT_FALSE(BuildTextBlock(text, block));
}

TEST_F(SaveFilesTest, PageTextSplitsAtLineBreaks) {
  for (const auto& [page, lines] : std::vector<std::pair<std::string, size_t>>{
           {"A\nB\n", 2}, {"A\nB", 2}, {"", 0}}) {
    SlotText text;
    text.strings[kTextPage] = page;
    std::vector<uint8_t> block;
    ASSERT_TRUE(BuildTextBlock(text, block));
    SlotText back;
    ASSERT_TRUE(ParseTextBlock(block, back));
    EXPECT_EQ(back.strings[kTextPage], page);
  }
}

// With six slots a page the quick rotation stays on its page: slots 55 to 60.
TEST_F(SaveFilesTest, QuickSavesRotateWithinTheirPage) {
  for (int i = 1; i <= 8; ++i) {
    script::Script.Vars.V[0] = static_cast<int16_t>(i);
    ASSERT_TRUE(QuickSave()) << i;
  }
  for (int k = 0; k < 6; ++k) EXPECT_EQ(Parse(55 + k).banks->V[0], 8 - k) << k;
  EXPECT_FALSE(platform::FileExists(SaveFilePath(61)));
  EXPECT_FALSE(platform::FileExists(SaveFilePath(55) + ".new"));
  // Quick saves leave the latest slot alone.
  EXPECT_EQ(State.saves.LatestSlot, 0);
}

// A writer that dies after `cut` bytes: its temporary file stays, nothing is renamed.
size_t g_cut = 0;
bool CrashingWriter(const std::string& path, std::span<const uint8_t> bytes) {
  std::ofstream(path + ".tmp-crash", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(std::min(g_cut, bytes.size())));
  return false;
}

TEST_F(SaveFilesTest, ACrashAtAnyByteLeavesTheOldFiles) {
  script::Script.Vars.V[0] = 1;
  ASSERT_TRUE(QuickSave());
  ASSERT_TRUE(WriteSave(4));
  const auto quick = ReadFile(SaveFilePath(55));
  const auto slot = ReadFile(SaveFilePath(4));
  const auto global = ReadFile(SaveFilePath(0));
  State.saves.writer = CrashingWriter;
  script::Script.Vars.V[0] = 2;
  for (g_cut = 0; g_cut < slot.size(); g_cut += 7919) {
    EXPECT_FALSE(WriteSave(4));
    EXPECT_FALSE(QuickSave());
    EXPECT_EQ(ReadFile(SaveFilePath(4)), slot);
    EXPECT_EQ(ReadFile(SaveFilePath(55)), quick);
    EXPECT_EQ(ReadFile(SaveFilePath(0)), global);
    EXPECT_FALSE(platform::FileExists(SaveFilePath(56)));
  }
}

TEST_F(SaveFilesTest, CopyMoveAndDeleteKeepWholeFiles) {
  ASSERT_TRUE(WriteSave(1));
  const auto one = ReadFile(SaveFilePath(1));
  ASSERT_TRUE(CopySlot(1, 2));
  EXPECT_EQ(ReadFile(SaveFilePath(2)), one);
  ASSERT_TRUE(MoveSlot(1, 5));
  EXPECT_EQ(ReadFile(SaveFilePath(5)), one);
  EXPECT_FALSE(platform::FileExists(SaveFilePath(1)));
  EXPECT_EQ(LatestSaveSlot(), 5);  // the move carried the latest save along
  ASSERT_TRUE(DeleteSlot(2));
  EXPECT_FALSE(platform::FileExists(SaveFilePath(2)));
  EXPECT_EQ(State.saves.SlotExists[1], 0);
  EXPECT_FALSE(MoveSlot(1, 6));  // nothing there to move
  EXPECT_FALSE(CopySlot(5, 500));  // outside the slot table
}

// A damaged slot is refused before anything of the game in play is touched.
TEST_F(SaveFilesTest, DamagedSlotIsRefusedWithTheGameUntouched) {
  ASSERT_TRUE(WriteSave(1));
  const auto good = ReadFile(SaveFilePath(1));
  scene::Scene.characters.slots[0].name = "STAYS";
  scene::Scene.background.BackgroundName = "KEPT";
  script::Script.Vars.V[1] = 77;
  std::vector<std::vector<uint8_t>> bad;
  bad.emplace_back(good.begin(), good.end() - 1);             // short
  bad.push_back(good);
  bad.back().push_back(0);                                     // long
  bad.push_back(good);
  std::fill(bad.back().begin() + 2, bad.back().begin() + kTextBlockSize, 'x');  // no NUL
  bad.push_back(good);
  bad.back()[0] = 0xFF, bad.back()[1] = 0xFF;                  // negative count
  bad.push_back(good);                                         // the script is in no archive
  for (size_t i = 0; i < bad.size(); ++i) {
    ASSERT_TRUE(platform::WriteFileAtomically(SaveFilePath(1), bad[i]));
    EXPECT_FALSE(LoadSave(1)) << i;
    EXPECT_EQ(scene::Scene.characters.slots[0].name, "STAYS") << i;
    EXPECT_EQ(scene::Scene.background.BackgroundName, "KEPT") << i;
    EXPECT_EQ(script::Script.Vars.V[1], 77) << i;
    EXPECT_EQ(core::g.QuitRequested, 0) << i;
    EXPECT_EQ(ReadFile(SaveFilePath(1)), bad[i]) << i;
  }
}

TEST_F(SaveFilesTest, ThumbnailReadsAreBoundedAndPagesChecked) {
  ASSERT_TRUE(WriteSave(1));
  const int image = ReadSlotThumbnail(1);
  ASSERT_NE(image, -1);
  EXPECT_EQ(platform::GetSoftImageWidth(image), kThumbW);
  platform::FreeSoftImage(image);
  auto file = ReadFile(SaveFilePath(1));
  file.resize(100);
  ASSERT_TRUE(platform::WriteFileAtomically(SaveFilePath(1), file));
  EXPECT_EQ(ReadSlotThumbnail(1), -1);
  EXPECT_EQ(ReadSlotCaption(1).size() <= 98, true);
  EXPECT_EQ(FirstSlotOfPage(11), 0);
  core::g.Config.Cfg[180] = 0;
  QuickLoad();  // no quick page: nothing happens
  EXPECT_EQ(FirstSlotOfPage(0), 0);
}

}  // namespace
}  // namespace screens

namespace screens {
namespace {

TEST_F(SaveFilesTest, TheLatestSlotIsReadBackAtStartUp) {
  ASSERT_TRUE(WriteSave(3));
  State = ScreensState{};
  ASSERT_TRUE(LoadSave(0));
  EXPECT_EQ(LatestSaveSlot(), 3);
  core::WriteGameSettingNumber("LATEST_SAVE", 999);  // no such slot
  ASSERT_TRUE(LoadSave(0));
  EXPECT_EQ(LatestSaveSlot(), 0);
}

}  // namespace
}  // namespace screens
