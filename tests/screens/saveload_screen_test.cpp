// The save/load screen: panel places and pages from the description (bounded by the tabs and
// the scanned slots), title lines, a save shown with its thumbnail and the latest mark, delete,
// copy and move through the screen, a refused write, and slot files too short to be read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/configuration.h"
#include "core/game_config.h"
#include "platform/file_system.h"
#include "platform/kit.h"
#include "resources/archives.h"
#include "scene/scene_fixture.h"
#include "scene/scene_state.h"
#include "scene/text_images.h"
#include "screens/save_files.h"
#include "screens/saveload_screen.h"
#include "screens/screens_state.h"
#include "screens/system_dialog.h"
#include "script/engine_variables.h"
#include "script/script_state.h"
#include "script/variables.h"
#include "support/temp_folder.h"
#include "writers/engine_archive_writer.h"
#include "writers/engine_picture_encoder.h"
#include "writers/script_builder.h"

namespace screens {
namespace {

constexpr int kW = 320, kH = 240;
constexpr uint32_t kBackground = 0xFF102030u, kFrame = 0xFF404040u, kMark = 0xFFFF00FFu;
constexpr uint32_t kLoadFrame = 0xFF604020u;  // the load mode's empty slot
// Panels 60 × 40 from (10, 10), 70 apart in x and 50 in y, two columns and two rows.
constexpr int kPanelX = 10, kPanelY = 10, kStepX = 70, kStepY = 50;
constexpr int kThumbX = 2, kThumbY = 30;
constexpr int kMarkX = 50, kMarkY = 2;

class SaveLoadScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(scene::testing::StartHeadlessGame(folder_.Sub("config"), kW, kH, "KyveSaveScreenTest"));
    core::g.SaveDir = folder_.Sub("save");
    std::filesystem::create_directories(core::g.SaveDir);
    core::g.GameMode = core::kModeScript;
    SetLayout();
    scene::Scene = scene::SceneState{};
    scene::TextPage = scene::TextImagesState{};
    script::ResetScriptState();
    State = ScreensState{};
    SaveScreen = SaveLoadScreenState{};
    script::SetS(script::kSPlayState, script::kPlayGame);
    SetDefaultSystemMessages();
    OpenArchives();
  }
  void TearDown() override {
    CloseSystemDialog();
    if (core::g.SystemScreen == core::kScreenSaveLoad) CloseSaveLoadScreen();
    platform::LibraryShutdown();
    resources::CloseArchives();
  }
  static void SetLayout() {
    auto& c = core::g.Config.Cfg;
    c[111] = 60; c[112] = 40;
    c[113] = kPanelX; c[114] = kPanelY;
    c[115] = kStepX; c[116] = kStepY;
    c[119] = 20; c[120] = 10; c[121] = 200; c[122] = 10; c[123] = 0; c[124] = 12;
    c[125] = 8; c[126] = 6; c[127] = kThumbX; c[128] = kThumbY; c[129] = 1;
    const int rects[][5] = {{130, 280, 200, 310, 230}, {134, 240, 200, 270, 230}, {138, 200, 200, 230, 230},
                            {142, 160, 200, 190, 230}, {146, 10, 200, 30, 220},   {150, 40, 200, 60, 220}};
    for (const auto& r : rects)
      for (int k = 0; k < 4; ++k) c[static_cast<size_t>(r[0] + k)] = r[k + 1];
    c[171] = kMarkX; c[172] = kMarkY;
    c[176] = 2; c[177] = 2; c[178] = 3; c[179] = 3; c[180] = 0;
  }
  void OpenArchives() {
    using scene::testing::SolidPixels;
    auto picture = [](const char* name, int w, int h, uint32_t colour) {
      return writers::ArchiveEntry{name, writers::EncodeEngineImage(SolidPixels(w, h, colour), w, h)};
    };
    const std::string game = folder_.Sub("game");
    std::filesystem::create_directories(game);
    ASSERT_TRUE(writers::WriteEngineArchive(
        game + "/kv_gra.kyv", writers::kKindPicture,
        {picture("SYS_SV1", kW, kH, kBackground), picture("SYS_SV2", kW, kH, 0xFF00FF00u),
         picture("SYS_SV_ON", kW, kH, 0xFF0000FFu), picture("SYS_LD1", kW, kH, 0xFF302010u),
         picture("SYS_LD2", kW, kH, 0xFFFFFF00u), picture("SYS_SV3", 60, 40, kFrame),
         picture("SYS_SV4", 60, 40, 0xFF808080u), picture("SYS_LD3", 60, 40, kLoadFrame),
         picture("SYS_SV_LATEST", 4, 4, kMark)}));
    ASSERT_TRUE(writers::WriteScriptArchive(game + "/kv_scr.kyv", {{"_sys_mes", writers::BuildCompiledFile({}, {}, {}, {})}}));
    ASSERT_EQ(resources::OpenArchivesIn(game, ""), 0);
  }
  static void MoveTo(int x, int y) {
    core::g.MouseX = x;
    core::g.MouseY = y;
    UpdateSaveLoadHover();
  }
  static void ClickAt(int x, int y) {
    MoveTo(x, y);
    ClickSaveLoadScreen(1);
  }
  static void ClickPanel(int i) { ClickAt(kPanelX + (i % 2) * kStepX + 5, kPanelY + (i / 2) * kStepY + 5); }
  // Yes in the panel the screen opened.
  static void AnswerYes() {
    CloseSystemDialog();
    ConfirmSaveLoadAction();
  }
  static std::vector<uint8_t> FileOf(int slot) {
    return platform::ReadWholeFile(SaveFilePath(slot)).value_or(std::vector<uint8_t>{});
  }
  static uint32_t PixelOf(int soft, int x, int y) {
    const uint8_t* p = platform::GetSoftImagePixels(soft) + y * platform::GetSoftImagePitch(soft) + x * 4;
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
  }
  static int StoredLatest() { return core::ReadGameSettingNumber("LATEST_SAVE", -1, INT32_MIN, INT32_MAX); }

  test_files::TempFolder folder_;
  test_files::EnvironmentVariable config_home_{"XDG_CONFIG_HOME"};  // set by the kit's start
};

TEST(SlotTitleTest, LinesSplitAndWrap) {
  const std::string head = "2026/01/02 03:04:05\n";  // 20 bytes before the title
  struct Case {
    std::string title;
    int wrap;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"(null)", 0, {""}},
      {"A\\NB", 0, {"A", "B"}},
      {"A\\N\\NB", 0, {"A", "", "B"}},
      // The tenth byte leads a double-byte character: the line is cut after nine bytes.
      {"ABCDEFGHI\x82\xA0XYZ", 10, {"ABCDEFGHI", "\x82\xA0XYZ"}},
      // A cut line goes on with its rest; the text after its separator follows.
      {"ABCDEFGHIJKL\\NZ", 10, {"ABCDEFGHIJ", "KL", "Z"}},
      // 0x5C as a trail byte (ソ) followed by N is no separator.
      {"\x83\x5CN", 0, {"\x83\x5CN"}},
      {"1\\N2\\N3\\N4\\N5\\N6\\N7\\N8\\N9\\N10\\N11", 0, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
  };
  for (const Case& c : cases) {
    const auto lines = SplitSlotTitle(head + c.title, c.wrap);
    EXPECT_EQ(lines, c.lines) << c.title;
  }
  EXPECT_TRUE(SplitSlotTitle("2026/01/02 03:04:05", 0).empty());
}

TEST_F(SaveLoadScreenTest, PanelsFollowTheSlotOrder) {
  for (const int order : {0, 1}) {
    core::g.Config.Cfg[173] = order;
    OpenSaveLoadScreen(kSaveMode);
    // Panel 3: column 1 of row 1 row by row; column 1 of row 1 too column by column with two
    // rows, so panel 1 tells the orders apart: column 1 of row 0, or column 0 of row 1.
    MoveTo(kPanelX + kStepX + 5, kPanelY + 5);
    EXPECT_EQ(SaveScreen.SaveHover, order == 0 ? 101 : 102) << order;
    MoveTo(kPanelX + 5, kPanelY + kStepY + 5);
    EXPECT_EQ(SaveScreen.SaveHover, order == 0 ? 102 : 101) << order;
    CloseSaveLoadScreen();
  }
}

// Pages come from the description but stay within the 20 tabs and the 100 scanned slots; a
// stored page or latest slot outside them counts as none.
TEST_F(SaveLoadScreenTest, PagesAndStoredNumbersAreBounded) {
  auto& c = core::g.Config.Cfg;
  c[178] = 40;  // 160 slots of four
  core::WriteGameSettingNumber("LATEST_SAVE_PAGE", 35);
  core::WriteGameSettingNumber("LATEST_SAVE", 5000);
  OpenSaveLoadScreen(kLoadMode);
  EXPECT_EQ(SaveScreen.PageCount, 20);
  EXPECT_EQ(SaveScreen.SavePage, 0);
  EXPECT_EQ(State.saves.LatestSlot, 0);
  CloseSaveLoadScreen();
  // Columns and rows of 0 divide nothing: one panel a page.
  c[176] = 0;
  c[177] = 0;
  c[178] = 200;
  OpenSaveLoadScreen(kSaveMode);
  EXPECT_EQ(SaveScreen.PanelCount, 1);
  EXPECT_EQ(SaveScreen.PageCount, 20);
  MoveTo(kPanelX + 5, kPanelY + 5);
  EXPECT_EQ(SaveScreen.SaveHover, 100);
}

TEST_F(SaveLoadScreenTest, ArrowsWrapAndTheAutoPageIsNotRemembered) {
  OpenSaveLoadScreen(kSaveMode);
  ClickAt(15, 205);  // previous on page 0
  EXPECT_EQ(SaveScreen.SavePage, 2);
  EXPECT_EQ(SaveScreen.SavePageMemory, 2);
  ClickAt(45, 205);  // next on the last page
  EXPECT_EQ(SaveScreen.SavePage, 0);
  ClickAt(205, 10 + 2 * 12 + 2);  // the tab of page 2, the auto-save page
  EXPECT_EQ(SaveScreen.SavePage, 2);
  EXPECT_EQ(SaveScreen.SavePageMemory, 0);
  EXPECT_EQ(SaveScreen.LoadPageMemory, 2);
  // No save into the auto-save page: the panel that says so.
  ClickPanel(0);
  EXPECT_EQ(core::g.ConfirmActive, kDialogCannotSave);
  EXPECT_FALSE(SlotFileExists(9));
}

// A save made on the screen shows in its panel; the saved notice is the quick save's alone.
TEST_F(SaveLoadScreenTest, SaveShowsThumbnailAndMarkWithoutNotice) {
  OpenSaveLoadScreen(kSaveMode);
  ClickPanel(1);
  ASSERT_TRUE(SlotFileExists(2));
  EXPECT_EQ(core::g.ConfirmActive, core::kDialogNone);
  EXPECT_EQ(State.saves.LatestSlot, 2);
  EXPECT_EQ(StoredLatest(), 2);
  EXPECT_FALSE(State.saves.SlotCaptions[1].empty());
  // The thumbnail inside the panel is opaque, the rest of the panel's corner clear.
  const int panel = SaveScreen.Panels[1].soft;
  EXPECT_EQ(PixelOf(panel, kThumbX, kThumbY) >> 24, 0xFFu);
  EXPECT_EQ(PixelOf(panel, kThumbX + 8, kThumbY) >> 24, 0u);
  // A composed frame: the background, the frames and the latest mark on panel 1 only.
  platform::ClearDrawTarget();
  DrawSaveLoadScreen();
  const auto bb = platform::GetBackBuffer();
  auto at = [&](int x, int y) { return bb.pixels[static_cast<size_t>(y) * bb.width + x] | 0xFF000000u; };
  EXPECT_EQ(at(kPanelX + kStepX + kMarkX + 1, kPanelY + kMarkY + 1), kMark);
  EXPECT_NE(at(kPanelX + kMarkX + 1, kPanelY + kMarkY + 1), kMark);
  EXPECT_EQ(at(kPanelX + 30, kPanelY + 5), kFrame);
  // The background picture blended once over the scene: 255 × s / 256 for an opaque one.
  EXPECT_EQ(at(5, 150), 0xFF0F1F2Fu);

  // Overwriting asks first; yes writes, again without a notice.
  const auto first = FileOf(2);
  script::Script.Vars.V[0] = 7;
  ClickPanel(1);
  EXPECT_EQ(core::g.ConfirmActive, kDialogOverwriteSave);
  AnswerYes();
  EXPECT_EQ(core::g.ConfirmActive, core::kDialogNone);
  EXPECT_NE(FileOf(2), first);
}

// The page stored with the latest save is the page shown, also where the arrows go past the
// pages a save-mode opening remembers.
TEST_F(SaveLoadScreenTest, LatestSavePageIsThePageShown) {
  auto& c = core::g.Config.Cfg;
  c[178] = 12;
  c[179] = 0;
  OpenSaveLoadScreen(kSaveMode);
  ClickAt(15, 205);  // previous on page 0: the last page, 11
  ASSERT_EQ(SaveScreen.SavePage, 11);
  EXPECT_EQ(SaveScreen.SavePageMemory, 0);
  ClickPanel(0);
  ASSERT_TRUE(SlotFileExists(45));
  EXPECT_EQ(StoredLatest(), 45);
  EXPECT_EQ(core::ReadGameSettingNumber("LATEST_SAVE_PAGE", -1, INT32_MIN, INT32_MAX), 11);
}

// A hovered page tab is cut from the hover look, or from the selected look when the mode has
// none (the load mode here).
TEST_F(SaveLoadScreenTest, HoveredTabFallsBackToTheSelectedLook) {
  OpenSaveLoadScreen(kLoadMode);
  ASSERT_EQ(SaveScreen.Pictures[kSaveHoverLook].soft, -1);
  const int tab_x = 205, tab_y = 10 + 12 + 5;  // inside the tab of page 1
  const auto bb = platform::GetBackBuffer();
  auto drawn = [&] {
    platform::ClearDrawTarget();
    DrawSaveLoadScreen();
    return bb.pixels[static_cast<size_t>(tab_y) * bb.width + tab_x] | 0xFF000000u;
  };
  MoveTo(150, 150);
  const uint32_t plain = drawn();
  MoveTo(tab_x, tab_y);
  ASSERT_EQ(SaveScreen.SaveHover, 2);
  const uint32_t hovered = drawn();
  // The yellow selected look at 150 of 255 over the dark background: red and green rise.
  EXPECT_GT((hovered >> 16) & 0xFF, ((plain >> 16) & 0xFF) + 100) << std::hex << plain << " " << hovered;
  EXPECT_GT((hovered >> 8) & 0xFF, ((plain >> 8) & 0xFF) + 100);
}

// The empty slots read as the shown mode's: switching between saving and loading changes the
// slot frames with the rest of the looks.
TEST_F(SaveLoadScreenTest, SlotFramesFollowTheModeShown) {
  auto& c = core::g.Config.Cfg;
  const int buttons[][5] = {{154, 100, 200, 130, 230}, {158, 60, 200, 90, 230}};  // save, load
  for (const auto& r : buttons)
    for (int k = 0; k < 4; ++k) c[static_cast<size_t>(r[0] + k)] = r[k + 1];
  const auto frame = [] { return PixelOf(SaveScreen.Pictures[kSaveSlotFrame].soft, 30, 20); };
  OpenSaveLoadScreen(1);
  EXPECT_EQ(frame(), kFrame);
  ClickAt(65, 205);  // load
  ASSERT_EQ(SaveScreen.SaveLoadMode, 0);
  EXPECT_EQ(frame(), kLoadFrame);
  ClickAt(105, 205);  // save
  ASSERT_EQ(SaveScreen.SaveLoadMode, 1);
  EXPECT_EQ(frame(), kFrame);
  CloseSaveLoadScreen();
  OpenSaveLoadScreen(0);
  EXPECT_EQ(frame(), kLoadFrame);
  CloseSaveLoadScreen();
}

// A write that fails (a folder that takes no files) shows no saved notice but tells the player,
// and leaves the slot empty and the latest mark where it was.
TEST_F(SaveLoadScreenTest, RefusedWriteShowsNoNotice) {
  State.saves.writer = [](const std::string&, std::span<const uint8_t>) { return false; };
  OpenSaveLoadScreen(kSaveMode);
  ClickPanel(0);
  EXPECT_EQ(core::g.ConfirmActive, kDialogCannotSave);
  EXPECT_EQ(State.saves.SlotExists[0], 0);
  EXPECT_EQ(State.saves.LatestSlot, 0);
  EXPECT_EQ(StoredLatest(), -1);
  EXPECT_EQ(SaveScreen.Panels[0].graph != -1, true);
}

TEST_F(SaveLoadScreenTest, CopyMoveAndDeleteThroughTheScreen) {
  ASSERT_TRUE(WriteSave(1));
  script::Script.Vars.V[0] = 7;  // the second save differs from the first
  ASSERT_TRUE(WriteSave(2));
  const auto first = FileOf(1), second = FileOf(2);
  ASSERT_NE(first, second);
  OpenSaveLoadScreen(kLoadMode);
  EXPECT_EQ(State.saves.LatestSlot, 2);

  // In load mode an empty slot cannot be hovered, except as a copy or move target.
  MoveTo(kPanelX + 5, kPanelY + kStepY + 5);
  EXPECT_EQ(SaveScreen.SaveHover, 0);

  ClickAt(205, 205);  // copy
  ClickPanel(0);
  EXPECT_EQ(SaveScreen.SaveSubMode, kSubCopyTarget);
  EXPECT_EQ(SaveScreen.CopySource, 1);
  ClickPanel(2);
  EXPECT_EQ(FileOf(3), first);
  EXPECT_EQ(SaveScreen.SaveSubMode, kSubNormal);

  // Moving the latest save onto an existing slot swaps the files; the mark follows.
  ClickAt(165, 205);  // move
  ClickPanel(1);
  ClickPanel(0);
  EXPECT_EQ(FileOf(1), second);
  EXPECT_EQ(FileOf(2), first);
  EXPECT_EQ(State.saves.LatestSlot, 1);
  EXPECT_EQ(StoredLatest(), 1);

  // Deleting the latest slot removes the mark and stores 0.
  ClickAt(245, 205);  // delete
  ClickPanel(0);
  EXPECT_EQ(core::g.ConfirmActive, kDialogDelete);
  AnswerYes();
  EXPECT_FALSE(SlotFileExists(1));
  EXPECT_EQ(State.saves.SlotExists[0], 0);
  EXPECT_EQ(State.saves.LatestSlot, 0);
  EXPECT_EQ(StoredLatest(), 0);

  // A right click leaves a sub-mode first, then closes.
  ClickAt(245, 205);
  ClickSaveLoadScreen(2);
  EXPECT_EQ(SaveScreen.SaveSubMode, kSubNormal);
  EXPECT_EQ(core::g.SystemScreen, core::kScreenSaveLoad);
  ClickSaveLoadScreen(2);
  EXPECT_EQ(core::g.SystemScreen, core::kScreenNone);
}

// A slot file cut short gives neither a thumbnail nor bytes past its end; the preview clears.
TEST_F(SaveLoadScreenTest, ShortSlotFilesAreReadWithinTheirLength) {
  ASSERT_TRUE(WriteSave(1));
  auto bytes = FileOf(1);
  for (const size_t cut : {size_t{5}, size_t{300}, bytes.size() - 1}) {
    std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(cut));
    if (cut == 5) part.assign(5, 'A');  // a caption with no NUL
    ASSERT_TRUE(platform::WriteFileAtomically(SaveFilePath(1), part));
    OpenSaveLoadScreen(kLoadMode);
    EXPECT_FALSE(LoadSlotThumbnail(1)) << cut;
    EXPECT_EQ(PixelOf(SaveScreen.Pictures[kSavePreview].soft, 0, 0), 0u) << cut;
    EXPECT_EQ(PixelOf(SaveScreen.Panels[0].soft, kThumbX, kThumbY), 0u) << cut;
    if (cut == 5) {
      EXPECT_EQ(State.saves.SlotCaptions[0], "AAA");  // from offset 2
    }
    CloseSaveLoadScreen();
  }
}

}  // namespace
}  // namespace screens
