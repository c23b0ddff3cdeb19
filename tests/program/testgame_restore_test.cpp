// The graphics restore end to end: a screen-mode switch on a typed page shows the same page,
// and the screen, a snapshot, a save's thumbnail, a mode switch and a load show the scene as
// it stood.
#include <functional>

#include "platform/exact_files.h"
#include "program/testgame_fixture.h"
#include "scene/background_layer.h"
#include "scene/characters.h"
#include "scene/engine_vars.h"
#include "scene/face.h"
#include "scene/objects.h"
#include "scene/picture_cache.h"
#include "scene/scroll.h"
#include "scene/snapshot.h"
#include "scene/text_images.h"
#include "screens/backlog.h"
#include "screens/save_files.h"
#include "screens/save_format.h"
#include "screens/screen_modes.h"
#include "script/command_handlers.h"
#include "script/engine_variables.h"
#include "script/variables.h"

namespace {

using namespace testgame;

// The rows of a frame above the message window, where the characters stand.
Frame AboveWindow(const Frame& frame) {
  const ptrdiff_t rows = std::clamp(scene::SVar(script::kSWindowY), 0, kH);
  const ptrdiff_t end = std::min(rows * kW, static_cast<ptrdiff_t>(frame.size()));
  return Frame(frame.begin(), frame.begin() + end);
}
Frame AboveWindow() { return AboveWindow(Screen()); }

// The scene snapshot as the save/load and settings screens take it.
Frame SnapshotFrame() {
  const int image = scene::CaptureSceneSnapshot();
  Frame f(static_cast<size_t>(kW) * kH);
  const uint8_t* p = platform::ReadSoftImagePixels(image);
  const int pitch = platform::GetSoftImagePitch(image);
  for (int y = 0; p != nullptr && y < kH; ++y)
    std::memcpy(&f[static_cast<size_t>(y) * kW], p + y * pitch, kW * 4);
  scene::FreeSceneSnapshot();
  return f;
}
Frame SnapshotAboveWindow() { return AboveWindow(SnapshotFrame()); }

// The thumbnail bytes of a slot file.
std::vector<uint8_t> Thumbnail(int slot) {
  const std::vector<uint8_t> file =
      platform::ReadWholeFile(screens::SaveFilePath(slot)).value_or(std::vector<uint8_t>{});
  const auto& cfg = core::g.Config.Cfg;
  const size_t size =
      static_cast<size_t>(cfg[core::kCfgThumbnailWidth]) * cfg[core::kCfgThumbnailHeight] * 4;
  if (file.size() < screens::kTextBlockSize + size) return {};
  const auto start = file.begin() + screens::kTextBlockSize;
  return std::vector<uint8_t>(start, start + static_cast<ptrdiff_t>(size));
}


// The pixels of the message window's text area on the screen.
Frame TextArea() {
  const int left = scene::SVar(script::kSWindowX) + scene::SVar(script::kSTextX);
  const int top = scene::SVar(script::kSWindowY) + scene::SVar(script::kSTextY);
  const Frame screen = Screen();
  Frame area;
  for (int y = std::max(top, 0); y < std::min(top + scene::SVar(script::kSTextHeight), kH); ++y)
    for (int x = std::max(left, 0); x < std::min(left + scene::SVar(script::kSTextWidth), kW); ++x)
      area.push_back(screen[static_cast<size_t>(y) * kW + x]);
  return area;
}

// A change a test makes to the scene, named.
struct Change {
  const char* how;
  std::function<void()> run;
};

class RestoreTest : public TestGame {
 protected:
  // The MODES chapter waiting for a click, with no character shown.
  static void StartWithoutCharacters() {
    StartChapter("MODES");
    ASSERT_TRUE(RunUntilClickWait(300));
    scene::DeleteCharacter(-1);
  }
  // The scene above the window after a frame, on screen and in the snapshot.
  struct Shown {
    Frame screen;
    Frame snapshot;
  };
  static Shown ShownNow() {
    EXPECT_TRUE(RunFrames(1));
    return {AboveWindow(), SnapshotAboveWindow()};
  }
  // Both ways of a screen-mode switch: maximised, then the window again.
  static void SwitchModes() {
    ASSERT_EQ(screens::SetScreenMode(core::kMaximised), 0);
    ASSERT_TRUE(RunFrames(1));
    ASSERT_EQ(screens::SetScreenMode(core::kWindowed), 0);
    ASSERT_TRUE(RunFrames(1));
  }
  // A save into `slot` and its load, as a game in play; the load's transition runs out.
  static void SaveAndLoad(int slot) {
    scene::SetSVar(script::kSPlayState, script::kPlayGame);
    ASSERT_TRUE(screens::WriteSave(slot));
    ASSERT_TRUE(screens::LoadSave(slot));
    ASSERT_TRUE(RunUntilEffectsEnd(600));
    ASSERT_TRUE(RunFrames(1));
  }
  // The scene above the window stands as `screen` and `snapshot` show it on every path: on
  // screen, in the snapshot, on screen after the snapshot, after a mode switch and after a load.
  static void ExpectOnEveryPath(const Frame& screen, const Frame& snapshot) {
    EXPECT_EQ(Differences(AboveWindow(), screen), 0);
    EXPECT_EQ(Differences(SnapshotAboveWindow(), snapshot), 0);
    ASSERT_TRUE(RunFrames(1));
    EXPECT_EQ(Differences(AboveWindow(), screen), 0);
    SwitchModes();
    EXPECT_EQ(Differences(AboveWindow(), screen), 0);
    SaveAndLoad(1);
    EXPECT_EQ(Differences(AboveWindow(), screen), 0);
  }
};

TEST_F(RestoreTest, ModeSwitchKeepsTheTypedPage) {
  StartChapter("MODES");
  ASSERT_TRUE(RunUntilClickWait(300));
  ASSERT_GT(scene::TextPage.GlyphSpriteList.count, 0);
  ASSERT_TRUE(RunFrames(1));
  const Frame typed = TextArea();
  ASSERT_FALSE(typed.empty());
  // The same area without its characters, to be sure they show in it.
  const int count = scene::TextPage.GlyphSpriteList.count;
  scene::TextPage.GlyphSpriteList.count = 0;
  ASSERT_TRUE(RunFrames(1));
  ASSERT_GT(Differences(TextArea(), typed), 0);
  scene::TextPage.GlyphSpriteList.count = count;

  SwitchModes();
  EXPECT_EQ(Differences(TextArea(), typed), 0);
}

TEST_F(RestoreTest, ModeSwitchLeavesCharactersAsTheScriptLeftThem) {
  StartChapter("MODES");
  ASSERT_TRUE(RunUntilClickWait(300));
  const Frame empty = AboveWindow();
  scene::SetCharacterLayout(-1, {"ST_BOY", "ST_BOY"}, 0);
  scene::AnimateCharacter(1, 0, 0, 0, 0);    // OUT_SPR
  scene::AnimateCharacter(2, 1, 0, 40, -30);  // MOV_SPR
  scene::MoveCharacter(1, 250, -20);           // POS_SPR
  ASSERT_TRUE(RunFrames(1));
  Frame before = AboveWindow();
  ASSERT_GT(Differences(before, empty), 0);
  SwitchModes();
  EXPECT_EQ(Differences(AboveWindow(), before), 0);

  // Fixed mode: one slot at alpha 0, a former layout slot zoomed where it stood.
  scene::SetCharacter(3, "ST_BOY", 600, 0);
  scene::SetCharacterAlpha(3, 0);
  scene::SetCharacterZoom(1, 50);
  ASSERT_TRUE(RunFrames(1));
  before = AboveWindow();
  SwitchModes();
  EXPECT_EQ(Differences(AboveWindow(), before), 0);
}

// A SCROLL leaves the last screenful of its picture as the background: the snapshot, a mode
// switch and a load show that end view, not the background before the scroll.
TEST_F(RestoreTest, AScrollsEndViewStaysTheBackgroundOnEveryPath) {
  StartChapter("MODES");
  ASSERT_TRUE(RunUntilClickWait(300));
  const Bgra tall = Load("BG_TALL");
  ASSERT_EQ(tall.height, 2 * kH);
  struct Case {
    int direction;
    int first_row;  // of the picture, at the screen's top
  };
  const Case cases[] = {{0, 0}, {2, kH}};  // down to the picture's top, up to its bottom
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    Bgra view = tall;
    view.px.erase(view.px.begin(), view.px.begin() + static_cast<ptrdiff_t>(c.first_row) * tall.width);
    view.height -= c.first_row;
    const Frame end = AboveWindow(Opaque(view));
    scene::ShowBackground("BG_SKY", -1);
    scene::ScrollPicture("BG_TALL", c.direction, 5);
    ASSERT_TRUE(RunFrames(1));
    ExpectOnEveryPath(end, end);
  }
}

// A zoom prepared by BGZOOM without a time waits for the next background, and one that BGZOOM 0
// ended stays until then: a mode switch and a load neither start nor end it, and a save's
// thumbnail shows what the screen shows.
TEST_F(RestoreTest, ABackgroundZoomNeitherStartsNorEndsOnAnotherPath) {
  StartChapter("MODES");
  ASSERT_TRUE(RunUntilClickWait(300));
  scene::SetSVar(script::kSPlayState, script::kPlayGame);
  scene::ShowBackground("BG_SKY", -1);
  ASSERT_TRUE(RunFrames(1));
  const Frame plain = AboveWindow();
  const Frame plain_snapshot = SnapshotAboveWindow();
  ASSERT_TRUE(screens::WriteSave(2));
  const std::vector<uint8_t> plain_thumbnail = Thumbnail(2);

  scene::SetBackgroundZoom(1500, 0, 320, 240);
  ASSERT_TRUE(RunFrames(1));
  ExpectOnEveryPath(plain, plain_snapshot);
  EXPECT_EQ(scene::SVar(script::kSZoomState), script::kZoomPrepared);

  scene::ShowBackground("BG_SKY", -1);  // the zoom starts
  scene::SetBackgroundZoom(0, 0, 0, 0);
  ASSERT_TRUE(RunFrames(1));
  const Frame zoomed = AboveWindow();
  ASSERT_GT(Differences(zoomed, plain), 0);
  ExpectOnEveryPath(zoomed, plain_snapshot);  // the snapshot shows the background unzoomed
  EXPECT_EQ(scene::SVar(script::kSZoomState), script::kZoomEnding);

  // Prepared again while the ended zoom's picture is still kept: the plain background shows.
  scene::SetBackgroundZoom(1500, 0, 320, 240);
  ASSERT_TRUE(RunFrames(1));
  ASSERT_TRUE(screens::WriteSave(2));
  EXPECT_EQ(Thumbnail(2), plain_thumbnail);
  ExpectOnEveryPath(plain, plain_snapshot);
}

// BG with an empty name or an entry missing from the set list, and OVR with a missing picture,
// leave the picture on screen: the snapshot, a save's thumbnail, a mode switch and a load keep
// it too.
TEST_F(RestoreTest, ANameThatShowsNothingLeavesThePictureOnEveryPath) {
  StartChapter("MODES");
  ASSERT_TRUE(RunUntilClickWait(300));
  scene::SetSVar(script::kSPlayState, script::kPlayGame);
  const Change changes[] = {
      {"BG with an empty name", [] { scene::ShowBackground("", -1); }},
      {"BG of an unlisted entry", [] { scene::ShowBackground("#NOSUCHENTRY", -1); }},
      {"OVR of a missing picture", [] { scene::ShowOverlay("NOSUCHPICTURE", -1); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.how);
    scene::ShowBackground("BG_GRID", -1);
    scene::ShowOverlay("SF008", -1);  // red at half alpha
    ASSERT_TRUE(RunFrames(1));
    const Frame before = AboveWindow();
    const Frame before_snapshot = SnapshotAboveWindow();
    ASSERT_TRUE(screens::WriteSave(2));
    const std::vector<uint8_t> thumbnail = Thumbnail(2);
    change.run();
    ASSERT_TRUE(RunFrames(1));
    ASSERT_TRUE(screens::WriteSave(2));
    EXPECT_EQ(Thumbnail(2), thumbnail);
    ExpectOnEveryPath(before, before_snapshot);
  }
}

// Leaving the backlog replay shows the background as it was on screen at the replay's start:
// the picture an empty or unlisted name left, a SCROLL's end view with its mark in S860, and a
// zoom prepared, on or ended as it stood, also when nothing was shown yet. The snapshot, a save
// made after leaving, a mode switch and a load show the same.
TEST_F(RestoreTest, LeavingTheReplayShowsTheBackgroundThatWasOnScreen) {
  StartChapter("MODES");
  ASSERT_TRUE(RunUntilClickWait(300));
  scene::SetSVar(script::kSPlayState, script::kPlayGame);
  const Change changes[] = {
      {"BG", [] { scene::ShowBackground("BG_GRID", -1); }},
      {"BG with an empty name", [] { scene::ShowBackground("", -1); }},
      {"BG of an unlisted entry", [] { scene::ShowBackground("#NOSUCHENTRY", -1); }},
      {"an upward SCROLL", [] { scene::ScrollPicture("BG_TALL", 2, 5); }},
      {"a zoom prepared", [] { scene::SetBackgroundZoom(1500, 0, 320, 240); }},
      {"a zoom on",
       [] {
         scene::SetBackgroundZoom(1500, 0, 320, 240);
         scene::ShowBackground("BG_GRID", -1);
       }},
      {"a zoom ended",
       [] {
         scene::SetBackgroundZoom(1500, 0, 320, 240);
         scene::ShowBackground("BG_GRID", -1);
         scene::SetBackgroundZoom(0, 0, 0, 0);
       }},
      {"no background shown yet",
       [] {
         scene::Scene.background.BackgroundName.clear();
         scene::Scene.background.shownName.clear();
         SaveAndLoad(3);
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.how);
    scene::ClearZoomLayers();
    scene::ShowBackground("BG_SKY", -1);
    change.run();
    ASSERT_TRUE(RunFrames(1));
    const Frame before = AboveWindow();
    const Frame before_snapshot = SnapshotAboveWindow();
    const int32_t zoom = scene::SVar(script::kSZoomState);
    const int32_t mark = scene::SVar(script::kSScrollView);
    ASSERT_TRUE(screens::WriteSave(2));
    const std::vector<uint8_t> thumbnail = Thumbnail(2);

    scene::BacklogLists& pages = scene::TextPage.Backlog;
    pages = {};
    pages.text.Add("page");
    pages.background.Add("BG_PHOTO");
    pages.characters.Add("");
    pages.speaker.Add(",");
    screens::EnterBacklogReplay();
    ASSERT_EQ(core::g.SystemScreen, core::kScreenBacklogReplay);
    ASSERT_TRUE(RunFrames(1));
    ASSERT_GT(Differences(AboveWindow(), before), 0);
    screens::ClickBacklogReplay(1);  // newer than the newest page: the replay ends
    ASSERT_EQ(core::g.SystemScreen, core::kScreenNone);
    ASSERT_TRUE(RunUntilEffectsEnd(600));
    ASSERT_TRUE(RunFrames(1));
    EXPECT_EQ(scene::SVar(script::kSZoomState), zoom);
    EXPECT_EQ(scene::SVar(script::kSScrollView), mark);
    ASSERT_TRUE(screens::WriteSave(2));
    EXPECT_EQ(Thumbnail(2), thumbnail);
    ExpectOnEveryPath(before, before_snapshot);
    EXPECT_EQ(scene::SVar(script::kSZoomState), zoom);
    EXPECT_EQ(scene::SVar(script::kSScrollView), mark);
  }
}

// The snapshot and the save's thumbnail take the objects and the face by their pictures' names:
// they stay once those pictures left the picture cache.
TEST_F(RestoreTest, ObjectsAndTheFaceOutliveThePictureCacheInTheSnapshot) {
  StartChapter("MODES");
  ASSERT_TRUE(RunUntilClickWait(300));
  scene::SetSVar(script::kSPlayState, script::kPlayGame);
  const Frame empty_snapshot = SnapshotFrame();
  scene::SetObject(0, "OB_STAR", 160, 100);
  scene::SetSVar(script::kSObjectRecords, script::kObjectBehindCharacters);
  scene::SetObject(1, "OB_BOX", 480, 240);
  scene::ShowFace("FC_GIRL1", -1);
  ASSERT_TRUE(RunFrames(1));
  const Frame snapshot = SnapshotFrame();
  ASSERT_GT(Differences(snapshot, empty_snapshot), 0);
  ASSERT_TRUE(screens::WriteSave(2));
  const std::vector<uint8_t> thumbnail = Thumbnail(2);

  scene::LoadPicture("", nullptr, nullptr);  // every picture leaves the cache
  for (const char* name : {"BG_GRID", "JP_PHOTO", "BG_TALL"}) scene::LoadPicture(name, nullptr, nullptr);
  EXPECT_EQ(Differences(SnapshotFrame(), snapshot), 0);
  ASSERT_TRUE(screens::WriteSave(2));
  EXPECT_EQ(Thumbnail(2), thumbnail);
}

// A face whose picture is missing takes the shown face away on screen and in the snapshot, after
// a mode switch too.
TEST_F(RestoreTest, AFaceWithAMissingPictureLeavesNoFaceOnAnyPath) {
  StartChapter("MODES");
  ASSERT_TRUE(RunUntilClickWait(300));
  ASSERT_TRUE(RunFrames(1));
  const Frame none = Screen();
  const Frame none_snapshot = SnapshotFrame();
  scene::ShowFace("FC_GIRL1", -1);
  ASSERT_TRUE(RunFrames(1));
  ASSERT_GT(Differences(Screen(), none), 0);
  ASSERT_GT(Differences(SnapshotFrame(), none_snapshot), 0);
  scene::ShowFace("NOSUCHFACE", -1);
  ASSERT_TRUE(RunFrames(1));
  EXPECT_EQ(Differences(Screen(), none), 0);
  EXPECT_EQ(Differences(SnapshotFrame(), none_snapshot), 0);
  SwitchModes();
  EXPECT_EQ(Differences(Screen(), none), 0);
}

// An object hidden through its layer variable keeps its name; a save and a load keep it, and
// it is drawn when the layer is shown again. A composite of a layout that CHAR turned into a
// fixed slot stays drawn through a snapshot, a mode switch and a load.
TEST_F(RestoreTest, HiddenObjectsAndFormerLayoutCompositesComeBack) {
  StartChapter("MODES");
  ASSERT_TRUE(RunUntilClickWait(300));
  const Frame empty = AboveWindow();
  scene::SetObject(0, "OB_STAR", 160, 100);
  scene::SetObject(1, "OB_BOX", 480, 240);
  scene::SetCharacterLayout(-1, {"#BOYA"}, 0);
  scene::SetCharacter(3, "ST_BOY", 1000, 0);
  ASSERT_TRUE(RunFrames(1));
  const Frame before = AboveWindow();
  ASSERT_GT(Differences(before, empty), 0);

  scene::CaptureSceneSnapshot();
  scene::FreeSceneSnapshot();
  ASSERT_TRUE(RunFrames(1));
  EXPECT_EQ(Differences(AboveWindow(), before), 0);
  SwitchModes();
  EXPECT_EQ(Differences(AboveWindow(), before), 0);

  scene::SetSVar(script::kSObjectRecords, 0);
  SaveAndLoad(1);
  scene::SetSVar(script::kSObjectRecords, 2);
  ASSERT_TRUE(RunFrames(1));
  EXPECT_EQ(Differences(AboveWindow(), before), 0);
}

// BG, CLRS and CLRB (one record) take the characters away; a CHAR after them shows its own
// character and nothing else, as after DEL_CHAR -1: on screen, in the snapshot, after a mode
// switch and after a load.
TEST_F(RestoreTest, ACharAfterAClearShowsOnlyItsOwnCharacter) {
  StartChapter("MODES");
  ASSERT_TRUE(RunUntilClickWait(300));
  const script::CommandTable& run = script::Commands;
  run.CommandDeleteCharacter(255);
  run.CommandSetCharacter(3, "ST_GIRL_BODY", 960, -20);
  ASSERT_TRUE(RunFrames(1));
  const Frame girl = AboveWindow();
  const Frame girl_snapshot = SnapshotAboveWindow();
  struct Clear {
    const char* command;
    std::function<void()> run;
  };
  const Clear clears[] = {
      {"BG", [] { script::Commands.CommandBg(false, 4, "BG_SKY"); }},
      {"CLRS, CLRB", [] { script::Commands.CommandClearCharacters(4); }},
  };
  for (const Clear& clear : clears) {
    SCOPED_TRACE(clear.command);
    run.CommandSpr(4, {"ST_BOY", "ST_BOY"}, 0);
    ASSERT_TRUE(RunUntilEffectsEnd(600));
    clear.run();
    ASSERT_TRUE(RunUntilEffectsEnd(600));
    run.CommandSetCharacter(3, "ST_GIRL_BODY", 960, -20);
    ASSERT_TRUE(RunFrames(1));
    ExpectOnEveryPath(girl, girl_snapshot);
  }
}

// OUT_SPR and MOV_SPR work through the layout's S variables, which the save holds: a load
// shows the characters faded and moved as they stood.
TEST_F(RestoreTest, AFadedOrMovedCharacterStandsAsItStoodAfterALoad) {
  StartChapter("MODES");
  ASSERT_TRUE(RunUntilClickWait(300));
  const Frame empty = AboveWindow();
  scene::SetCharacterLayout(-1, {"ST_BOY", "ST_BOY", "ST_BOY"}, 0);
  scene::AnimateCharacter(1, 0, 0, 0, 0);     // OUT_SPR
  scene::AnimateCharacter(2, 1, 0, 40, -30);  // MOV_SPR
  scene::AnimateCharacter(1, 2, 0, 0, 0);
  scene::SetSVar(97, 100 << 8);  // half seen, as in the midst of a fade
  ASSERT_TRUE(RunFrames(1));
  const Frame before = AboveWindow();
  ASSERT_GT(Differences(before, empty), 0);
  SaveAndLoad(1);
  EXPECT_EQ(Differences(AboveWindow(), before), 0);
}

// A layout slot showing a variant (a name ending in '_' while V900 is on) that CHAR keeps as
// a fixed slot shows the same picture after a snapshot, a mode switch and a load.
TEST_F(RestoreTest, AVariantLayoutSlotKeptByCharShowsItsPictureAgain) {
  StartChapter("MODES");
  ASSERT_TRUE(RunUntilClickWait(300));
  scene::SetCharacterLayout(-1, {"ST_BOY"}, 0);
  scene::SetCharacter(3, "ST_GIRL_BODY", 960, -20);
  ASSERT_TRUE(RunFrames(1));
  const Frame plain = AboveWindow();
  const Frame plain_snapshot = SnapshotAboveWindow();
  scene::DeleteCharacter(-1);
  script::SetVariable(900, 1);
  scene::SetCharacterLayout(-1, {"ST_BOY_"}, 0);  // shows ST_BOY
  scene::SetCharacter(3, "ST_GIRL_BODY", 960, -20);
  ASSERT_TRUE(RunFrames(1));
  ExpectOnEveryPath(plain, plain_snapshot);
}

// A CHAR after a layout keeps the slots the layout draws, and none that a later SPR left out.
TEST_F(RestoreTest, ACharKeepsNoCharacterALaterLayoutLeftOut) {
  StartChapter("MODES");
  ASSERT_TRUE(RunUntilClickWait(300));
  scene::DeleteCharacter(-1);
  scene::SetCharacterLayout(-1, {"ST_BOY"}, 0);
  scene::SetCharacter(3, "ST_GIRL_BODY", 960, -20);
  ASSERT_TRUE(RunFrames(1));
  const Frame one = AboveWindow();
  const Frame one_snapshot = SnapshotAboveWindow();
  scene::DeleteCharacter(-1);
  scene::SetCharacterLayout(-1, {"ST_BOY", "#BOYA"}, 0);
  scene::SetCharacterLayout(-1, {"ST_BOY"}, 0);
  scene::SetCharacter(3, "ST_GIRL_BODY", 960, -20);
  ASSERT_TRUE(RunFrames(1));
  ExpectOnEveryPath(one, one_snapshot);
}

// The layout's slots that CHAR keeps stand as the layout drew them, on every path: a composite
// with its parts, a fade (OUT_SPR half way), a move (MOV_SPR) where POS_SPR would have put it.
TEST_F(RestoreTest, ACharKeepsTheLayoutAsItWasDrawn) {
  StartChapter("MODES");
  ASSERT_TRUE(RunUntilClickWait(300));
  scene::DeleteCharacter(-1);
  scene::SetCharacterLayout(-1, {"#BOYA", "ST_BOY"}, 0);
  scene::SetSVar(95, 100 << 8);
  scene::MoveCharacter(1, scene::SVar(72) + 40, -30);
  ASSERT_TRUE(RunFrames(1));
  const Frame layout = AboveWindow();
  const Frame layout_snapshot = SnapshotAboveWindow();
  scene::DeleteCharacter(-1);
  scene::SetCharacterLayout(-1, {"#BOYA", "ST_BOY"}, 0);
  scene::SetSVar(95, 100 << 8);
  scene::AnimateCharacter(2, 1, 0, 40, -30);
  scene::SetCharacter(3, "ST_GIRL_BODY", -4000, 0);  // off the screen
  ASSERT_TRUE(RunFrames(1));
  ExpectOnEveryPath(layout, layout_snapshot);
}

// Three overlapping layout characters drawn 0, 2, 1 keep that stacking when a CHAR turns them
// into fixed slots: on screen, after a mode switch and after a load. The snapshot blends them in
// slot order before the CHAR and after it.
TEST_F(RestoreTest, ACharKeepsTheStackingOfOverlappingLayoutCharacters) {
  StartWithoutCharacters();
  for (int i = 0; i < 3; ++i) scene::SetSVar(script::kSCharacterX + 3 + i, 560 + 80 * i);
  scene::SetSVar(50, 0);
  scene::SetCharacterLayout(-1, {"ST_GIRL_BODY", "#BOYA", "ST_BOY"}, 0);
  const Shown layout = ShownNow();
  scene::SetCharacter(8, "ST_GIRL_BODY", -4000, 0);  // off the screen
  ASSERT_TRUE(RunFrames(1));
  ExpectOnEveryPath(layout.screen, layout.snapshot);
}

// POS_SPR moves layout characters from their layout places, a composite with its parts: the
// snapshot, a mode switch and a load keep them where they were put.
TEST_F(RestoreTest, LayoutCharactersPosSprMovedStayOnEveryPath) {
  StartWithoutCharacters();
  scene::SetCharacterLayout(-1, {"#BOYA", "ST_GIRL_BODY"}, 0);
  const Shown placed = ShownNow();
  scene::MoveCharacter(0, 300, -40);
  scene::MoveCharacter(1, 1000, 10);
  const Shown moved = ShownNow();
  ASSERT_GT(Differences(moved.screen, placed.screen), 0);
  ASSERT_GT(Differences(moved.snapshot, placed.snapshot), 0);
  ExpectOnEveryPath(moved.screen, moved.snapshot);
}

// #BOYA and #BOYB share the eye picture at different offsets. Standing apart side by side, each
// draws its eye where it draws it alone: on screen, in the snapshot, after a mode switch and
// after a load.
TEST_F(RestoreTest, CompositesSharingAPartDrawItAtTheirOwnOffsetsOnEveryPath) {
  StartWithoutCharacters();
  auto show = [](const std::vector<platform::AnsiString>& names) {
    scene::SetCharacterLayout(-1, names, 0);
    return ShownNow();
  };
  const Shown none = show({"", ""});
  const Shown a = show({"#BOYA", ""});
  const Shown b = show({"", "#BOYB"});
  Shown both = none;
  auto merge = [](const Frame& one, const Frame& other, const Frame& empty, Frame& out) {
    for (size_t i = 0; i < out.size(); ++i) {
      ASSERT_TRUE(one[i] == empty[i] || other[i] == empty[i]) << "the two overlap at " << i;
      out[i] = one[i] != empty[i] ? one[i] : other[i];
    }
  };
  merge(a.screen, b.screen, none.screen, both.screen);
  merge(a.snapshot, b.snapshot, none.snapshot, both.snapshot);
  show({"#BOYA", "#BOYB"});
  ExpectOnEveryPath(both.screen, both.snapshot);
}

// With the low-memory setting the picture cache holds 20 MB. When the boy's body is its oldest
// picture and the cache is full, showing the characters again for the snapshot pushes that body
// out: the snapshot and a save's thumbnail still show both characters, as every other path does.
TEST_F(RestoreTest, CharactersWhosePicturesLeaveTheCacheStayInTheSnapshot) {
  StartWithoutCharacters();
  scene::SetSVar(script::kSPlayState, script::kPlayGame);
  scene::ShowBackground("BG_SKY", -1);
  scene::SetCharacterLayout(-1, {"#BOYA", "ST_GIRL_BODY"}, 0);
  const Shown both = ShownNow();
  ASSERT_TRUE(screens::WriteSave(2));
  const std::vector<uint8_t> thumbnail = Thumbnail(2);
  script::SetG(64, 1);
  auto fill_cache = [] {
    const scene::PictureCache& cache = scene::Scene.pictureCache;
    scene::LoadPicture("", nullptr, nullptr);
    for (const char* name : {"ST_BOY", "BG_SKY", "BG_TALL", "JP_PHOTO", "BG_GRID", "BG_PHOTO"})
      scene::LoadPicture(name, nullptr, nullptr);
    ASSERT_EQ(cache.names[0], "ST_BOY");
    ASSERT_GT(cache.total, scene::kPictureBudgetLowKb);
  };
  fill_cache();
  EXPECT_EQ(Differences(SnapshotAboveWindow(), both.snapshot), 0);
  fill_cache();
  ASSERT_TRUE(screens::WriteSave(2));
  EXPECT_EQ(Thumbnail(2), thumbnail);
  fill_cache();
  ExpectOnEveryPath(both.screen, both.snapshot);
}

// Fixed slots placed by POS_SPR, hidden by TRANS_SPR 0 and zoomed by ZOOM_SPR (one both moved
// and zoomed) stand so after a load too.
TEST_F(RestoreTest, FixedSlotsKeepTheirPlaceAlphaAndZoom) {
  StartChapter("MODES");
  ASSERT_TRUE(RunUntilClickWait(300));
  scene::DeleteCharacter(-1);
  scene::SetCharacter(0, "ST_BOY", 300, 0);
  scene::SetCharacterAlpha(0, 0);
  scene::SetCharacter(1, "ST_GIRL_BODY", 600, -20);
  scene::SetCharacterZoom(1, 50);
  scene::SetCharacter(2, "ST_BOY", 900, 0);
  scene::MoveCharacter(2, 1000, -40);
  scene::SetCharacter(4, "ST_GIRL_BODY", 1100, 0);
  scene::SetCharacterZoom(4, 150);
  scene::MoveCharacter(4, 1150, -10);
  ASSERT_TRUE(RunFrames(1));
  ExpectOnEveryPath(AboveWindow(), SnapshotAboveWindow());
}

// A deleted object, or one the clear of all objects took, is drawn nowhere when the script
// shows its layer again: not on screen, in the snapshot, in a save's thumbnail, after a mode
// switch or after a load.
TEST_F(RestoreTest, AnObjectDeletedThenShownByItsLayerIsDrawnNowhere) {
  StartChapter("MODES");
  ASSERT_TRUE(RunUntilClickWait(300));
  scene::SetSVar(script::kSPlayState, script::kPlayGame);
  const Frame empty = AboveWindow();
  const Frame empty_snapshot = SnapshotAboveWindow();
  ASSERT_TRUE(screens::WriteSave(1));
  const std::vector<uint8_t> empty_thumbnail = Thumbnail(1);
  ASSERT_FALSE(empty_thumbnail.empty());
  struct Removal {
    const char* how;
    std::function<void()> run;
  };
  const Removal removals[] = {
      {"OBJ_DEL", [] { scene::DeleteScriptObject(0); }},
      {"all cleared", [] { scene::ClearObjects(); }},
  };
  for (const Removal& removal : removals) {
    SCOPED_TRACE(removal.how);
    scene::SetObject(0, "OB_STAR", 160, 100);
    ASSERT_TRUE(RunFrames(1));
    ASSERT_GT(Differences(AboveWindow(), empty), 0);
    removal.run();
    scene::SetSVar(script::kSObjectRecords, script::kObjectBeforeCharacters);
    ASSERT_TRUE(RunFrames(1));
    ASSERT_TRUE(screens::WriteSave(2));
    EXPECT_EQ(Thumbnail(2), empty_thumbnail);
    ExpectOnEveryPath(empty, empty_snapshot);
  }
}

}  // namespace
