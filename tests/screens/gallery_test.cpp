// The gallery: the picture registry and its seen bits, the viewer's pages, sets and entries,
// the music room, and the CG view's order of pictures, scrolling, zoom and composites.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_config.h"
#include "platform/kit.h"
#include "platform/text_encoding.h"
#include "resources/resources_state.h"
#include "scene/scene_fixture.h"
#include "scene/soft_image_ops.h"
#include "screens/gallery_index.h"
#include "scene/screen_hooks.h"
#include "screens/gallery_viewer.h"
#include "screens/title_hooks.h"
#include "script/engine_variables.h"
#include "script/script_error.h"
#include "script/script_state.h"
#include "sound/music_stream.h"
#include "script/variables.h"
#include "writers/script_builder.h"

namespace screens {
namespace {

using scene::testing::kScreenH;
using scene::testing::kScreenW;
using scene::testing::ScreenPixel;
using scene::testing::Solid;
using scene::testing::TestPicture;

std::string Sj(const std::string& utf8) { return platform::Utf8ToCp932(utf8); }

std::vector<AnsiString> Lines(const std::vector<std::string>& utf8) {
  std::vector<AnsiString> out;
  for (const std::string& line : utf8) out.push_back(Sj(line));
  return out;
}

std::vector<AnsiString> RegistryOf(const std::vector<std::string>& lines) {
  BuildGalleryIndexFrom(Lines(lines));
  return GalleryIndex.CgRegistry.items;
}

// The engine's blend of one opaque colour over another.
uint32_t Blended(uint32_t under, uint32_t over) {
  const int dest = platform::NewArgbSoftImage(1, 1);
  const int src = platform::NewArgbSoftImage(1, 1);
  platform::ClearSoftImageToColor(dest, (under >> 16) & 0xFF, (under >> 8) & 0xFF, under & 0xFF, 255);
  platform::ClearSoftImageToColor(src, (over >> 16) & 0xFF, (over >> 8) & 0xFF, over & 0xFF, over >> 24);
  scene::BlendSoftImage(dest, 0, 0, src);
  const uint8_t* p = platform::GetSoftImagePixels(dest);
  const uint32_t out = 0xFF000000u | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
  platform::FreeSoftImage(dest);
  platform::FreeSoftImage(src);
  return out;
}

void ClearSeen() { script::Script.Vars.SeenPictureBits.fill(0); }

TEST(GalleryIndex, RegistersPicturesByFieldStartWithMarksRemoved) {
  // Without a page GRA field 0 is the first picture too; with one it is only the thumbnail.
  EXPECT_EQ(RegistryOf({":VIEW_1", "{", "TYPE:0", "SET:1", "}", "{", "1:CG01↑,cg01,CG02◎", "}"}),
            (std::vector<AnsiString>{"CG01", "CG01", "CG02"}));
  EXPECT_EQ(RegistryOf({":VIEW_1", "{", "TYPE:0", "GRA:A,B", "SET:1", "}", "{", "1:CG01↑,cg01,CG02◎", "}"}),
            (std::vector<AnsiString>{"CG01", "CG02"}));
  // Only the first of each mark goes, "○" included.
  EXPECT_EQ(RegistryOf({":VIEW_1", "{", "TYPE:0", "}", "{", "1:X○↑↑", "}", "{", "1:LATE", "}"}),
            (std::vector<AnsiString>{Sj("X↑")}));
}

TEST(GalleryIndex, FieldStartQuirkCarriesToLaterPagesAndOffsetsArePerPage) {
  const auto reg = RegistryOf({":VIEW_1", "{", "TYPE:0", "GRA:A,B", "SET:1", "}", "{", "1:T1,P1,P2", "}",
                               ":VIEW_2", "{", "TYPE:0", "SET:1", "}", "{", "1:T2,Q1", "}"});
  EXPECT_EQ(reg, (std::vector<AnsiString>{"P1", "P2", "Q1"}));
  EXPECT_EQ(GalleryIndex.PageRegistryOffset[1], 0);
  EXPECT_EQ(GalleryIndex.PageRegistryOffset[2], 2);
}

TEST(GalleryIndex, MalformedNumbersSkipTheirLine) {
  // "SET:x" is skipped, so the first "}" after the header ends the kind; "1A" is no entry.
  EXPECT_EQ(RegistryOf({":VIEW_1", "{", "TYPE:zero", "}", "{", "1:NOPE", "}"}), std::vector<AnsiString>{});
  EXPECT_EQ(RegistryOf({":VIEW_1", "{", "TYPE:0", "SET:two", "}", "{", "1A:BAD", "2:GOOD", "}", "{", "1:GONE", "}"}),
            (std::vector<AnsiString>{"GOOD"}));
}

TEST(GalleryIndex, StopsAtTheSeenBitsCapacity) {
  std::vector<std::string> lines = {":VIEW_1", "{", "TYPE:0", "SET:1", "}", "{"};
  std::string entry = "1:";
  for (int f = 0; f < 50; ++f) entry += (f ? "," : "") + ("P" + std::to_string(f));
  for (int k = 0; k < 400; ++k) lines.push_back(entry);  // 20,000 pictures
  lines.push_back("}");
  EXPECT_EQ(RegistryOf(lines).size(), static_cast<size_t>(kMaxCgPictures));
}

TEST(GalleryIndex, MarkCgSeenIgnoresCaseAndUnknownNames) {
  ClearSeen();
  RegistryOf({":VIEW_1", "{", "TYPE:0", "SET:1", "}", "{", "1:CG01,CG02,CG02", "}"});
  MarkCgSeen("cg02");
  MarkCgSeen("NOPE");
  EXPECT_EQ(script::TestSeenFlag(0), 0);
  EXPECT_EQ(script::TestSeenFlag(1), 1);
  EXPECT_EQ(script::TestSeenFlag(2), 0);
  EXPECT_TRUE(IsCgSeen("CG02"));
  EXPECT_FALSE(IsCgSeen("NOPE"));
}

// ---- The viewer on a definition in the script archive --------------------------------------

constexpr uint32_t kPage = 0xFF102030;
constexpr uint32_t kSelected = 0xFF405060;
constexpr uint32_t kPlate = 0xFF800000;
constexpr uint32_t kPlate2 = 0xFF008000;

class ViewerTest : public scene::testing::PictureArchiveTest {
 protected:
  void SetUp() override {
    PictureArchiveTest::SetUp();
    ASSERT_EQ(platform::LibraryInitialize(), 0) << platform::KitErrorText();
    Viewer = GalleryViewerState{};
    Viewer.PlayBgm = [](int n) { played.push_back(n); };
    played.clear();
    script::Commands = script::CommandTable{};
    script::Script = script::ScriptState{};
    platform::kit_testing::InjectMouseMove(0, 0);
  }
  void TearDown() override {
    if (core::g.GameMode == core::kModeGallery) CloseViewer();
    platform::LibraryShutdown();
    PictureArchiveTest::TearDown();
  }
  void Open(const std::vector<std::string>& view, std::vector<TestPicture> extra = {}) {
    std::vector<TestPicture> pictures = {Solid("PAGE", kScreenW, kScreenH, kPage),
                                         Solid("SEL", kScreenW, kScreenH, kSelected),
                                         Solid("PLATE", 8, 8, kPlate), Solid("PLATE2", 8, 8, kPlate2),
                                         Solid("A", kScreenW, kScreenH, 0xFFAA0000),
                                         Solid("B", kScreenW, kScreenH, 0xFF00BB00),
                                         Solid("C", kScreenW, kScreenH, 0xFF0000CC)};
    for (TestPicture& p : extra) pictures.push_back(std::move(p));
    std::vector<std::string> pool;
    for (const AnsiString& line : Lines(view)) pool.push_back(line);
    OpenPictures(pictures, {{"_VIEW", writers::BuildCompiledFile({}, {}, pool, {})}});
    BuildGalleryIndex();
  }
  static void Hover(int x, int y) {
    platform::kit_testing::InjectMouseMove(x, y);
    platform::PumpWindowMessages();
    UpdateViewerHover();
  }
  static void ClickAt(int x, int y) {
    Hover(x, y);
    ClickViewer(1);
  }
  static uint32_t Drawn(int x, int y) {
    platform::ClearDrawTarget();
    DrawViewer();
    return ScreenPixel(x, y) | 0xFF000000u;
  }
  static inline std::vector<int> played;
};

// A CG page of two sets: set 0 has entries 1 (A, B, C) at (0, 0) and 2 (B) at (16, 0).
std::vector<std::string> CgPage(const std::string& extra_header = "", const std::string& entry1 = "A,B,C") {
  std::vector<std::string> v = {":VIEW_0", "{", "M1:60,40,64,48", "}", ":VIEW_1", "{", "TYPE:0",
                                "SET:2", "THM_SIZE:8,8", "1:0,0", "2:16,0", "PLATE:PLATE",
                                "NEXT:40,40,48,48", "PREV:48,40,56,48", "P1:0,40,8,48", "P2:8,40,16,48"};
  if (!extra_header.empty()) v.push_back(extra_header);
  for (const std::string& l : std::vector<std::string>{"}", "{", "GRA:PAGE,SEL", "1:" + entry1, "2:B", "}", "{", "GRA:PAGE,SEL", "1:C", "}"}) {
    v.push_back(l);
  }
  return v;
}

TEST_F(ViewerTest, CompletionRuleUnlocksTheWholeEntry) {
  Open(CgPage());
  ClearSeen();
  MarkCgSeen("B");  // registry: A B C B C; the first B is bit 1
  OpenViewer(1);
  ASSERT_EQ(core::g.GameMode, core::kModeGallery);
  const ViewerEntry& e = Viewer.sets[0].entries[0];
  EXPECT_EQ(e.EntryState, kEntryUnlocked);
  for (int bit = 0; bit < 3; ++bit) EXPECT_EQ(script::TestSeenFlag(bit), 1) << bit;
  EXPECT_EQ(Viewer.seenCount, 3);
  EXPECT_EQ(Viewer.total, 5);
  // The locked entry 2 wears the plate and takes no hover.
  EXPECT_EQ(Viewer.sets[0].entries[1].EntryState, kEntryLocked);
  EXPECT_EQ(Drawn(17, 1), Blended(kPage, kPlate));
  Hover(17, 1);
  EXPECT_EQ(Viewer.ViewerHover, 0);
  Hover(1, 1);
  EXPECT_EQ(Viewer.ViewerHover, 1);
}

TEST_F(ViewerTest, Plate2MakesEntriesPartlySeen) {
  Open(CgPage("PLATE2:PLATE2"));
  ClearSeen();
  MarkCgSeen("A");
  OpenViewer(1);
  const ViewerEntry& e = Viewer.sets[0].entries[0];
  EXPECT_EQ(e.EntryState, kEntryPartly);
  EXPECT_EQ(e.seen, 1);
  EXPECT_EQ(e.pictures, 3);
  EXPECT_EQ(script::TestSeenFlag(1), 0);
  EXPECT_EQ(Drawn(1, 1), Blended(kPage, kPlate2));
}

TEST_F(ViewerTest, SecondCgPageUnlocksItsOwnPictures) {
  auto view = CgPage();
  for (const char* l : {":VIEW_2", "{", "TYPE:0", "SET:1", "THM_SIZE:8,8", "1:0,0", "}", "{",
                        "GRA:PAGE,SEL", "1:D,E", "}"}) {
    view.push_back(l);
  }
  Open(view);
  ClearSeen();
  MarkCgSeen("D");  // registry: A B C B C D E: bit 5
  OpenViewer(2);
  EXPECT_EQ(Viewer.sets[0].entries[0].EntryState, kEntryUnlocked);
  EXPECT_EQ(script::TestSeenFlag(6), 1);
  // The first page's pictures stay locked.
  for (int bit = 0; bit < 5; ++bit) EXPECT_EQ(script::TestSeenFlag(bit), 0) << bit;
}

// Page 2 has no GRA after page 1 gave one: the registry read it from field 1 (Q2 only), so
// its entry owns one bit, and opening it must not unlock page 3's first picture.
TEST_F(ViewerTest, APageWithoutGraAfterOneWithItKeepsToItsOwnBits) {
  std::vector<std::string> view = {":VIEW_0", "{", "M1:60,40,64,48", "}"};
  const char* pages[][2] = {{"GRA:PAGE,SEL", "1:T1,P1"}, {"SET:1", "1:Q1,Q2"}, {"GRA:PAGE,SEL", "1:T3,R1"}};
  for (int p = 0; p < 3; ++p) {
    view.insert(view.end(), {":VIEW_" + std::to_string(p + 1), "{", "TYPE:0", pages[p][0], "SET:1",
                             "THM_SIZE:8,8", "1:0,0", "}", "{", "GRA:PAGE,SEL", pages[p][1], "}"});
  }
  Open(view);
  ASSERT_EQ(GalleryIndex.CgRegistry.items, (std::vector<AnsiString>{"P1", "Q2", "R1"}));
  ClearSeen();
  MarkCgSeen("Q2");
  OpenViewer(2);
  ASSERT_EQ(core::g.GameMode, core::kModeGallery);
  EXPECT_EQ(Viewer.sets[0].entries[0].EntryState, kEntryUnlocked);
  EXPECT_EQ(Viewer.total, 1);
  EXPECT_EQ(script::TestSeenFlag(2), 0) << "page 3's R1 stays locked";
  EXPECT_EQ(script::TestSeenFlag(0), 0);
}

// An entry key outside 1-50 is no entry of the page, but the registry holds its pictures: the
// entries after it keep to their own bits (registry X1 X2 A1 A2 B1).
TEST_F(ViewerTest, EntryKeysOutsideThePageKeepLaterBitsInStep) {
  for (const char* key : {"51", "0"}) {
    Open({":VIEW_0", "{", "}", ":VIEW_1", "{", "TYPE:0", "SET:1", "THM_SIZE:8,8", "1:0,0", "2:16,0", "}", "{",
          "GRA:PAGE,SEL", std::string(key) + ":X1,X2", "1:A1,A2", "2:B1", "}"});
    ASSERT_EQ(GalleryIndex.CgRegistry.items, (std::vector<AnsiString>{"X1", "X2", "A1", "A2", "B1"})) << key;
    ClearSeen();
    MarkCgSeen("B1");
    OpenViewer(1);
    ASSERT_EQ(core::g.GameMode, core::kModeGallery) << key;
    EXPECT_EQ(Viewer.sets[0].entries[1].EntryState, kEntryUnlocked) << key;
    EXPECT_EQ(Viewer.sets[0].entries[0].EntryState, kEntryLocked) << key;
    EXPECT_EQ(Viewer.total, 3) << key;
    for (int bit = 0; bit < 4; ++bit) EXPECT_EQ(script::TestSeenFlag(bit), 0) << key << " bit " << bit;
    CloseViewer();
  }
}

// Numbers near the 32-bit limits in the definition: an area's end, a button's width, the
// drawing origin added and the selector's rows stay within 32 bits (a button spanning them
// all is still drawn when hovered).
TEST_F(ViewerTest, AbsurdNumbersInTheDefinitionDoNotOverflow) {
  Open({":VIEW_0", "{", "}", ":VIEW_1", "{", "TYPE:0", "SET:1", "THM_SIZE:2147483000,2147483000",
        "1:2147483000,2147483000", "NEXT:-2147483000,-2147483000,2147483000,2147483000",
        "PER_POS:2147483000,2147483000", "CAPTION:2147483000,2147483000,0,0", "}", "{", "GRA:PAGE,SEL",
        "1:A", "}",
        ":VIEW_4", "{", "TYPE:4", "SET:1", "GRA:L1,BG1", "CHARA:C1,N1", "SEL_Y:2147483000,2147483000",
        "SEL_X:2147483000,-2147483000,2147483000,2147483000", "}", "{", "BODY:B1,NB1", "}"});
  ClearSeen();
  MarkCgSeen("A");
  OpenViewer(1);
  ASSERT_EQ(core::g.GameMode, core::kModeGallery);
  Hover(1, 1);
  EXPECT_EQ(Viewer.ViewerHover, kHoverButton);  // NEXT; entry 1 lies far off the screen
  EXPECT_NE(Drawn(1, 1), kPage);
  CloseViewer();
  OpenViewer(4);
  ASSERT_EQ(core::g.GameMode, core::kModeGallery);
  Hover(1, 1);
  Drawn(1, 1);
}

TEST_F(ViewerTest, SetButtonsWrapAndAreRemembered) {
  Open(CgPage());
  OpenViewer(1);
  ClickAt(41, 41);  // NEXT
  EXPECT_EQ(Viewer.ViewerSet, 1);
  ClickAt(41, 41);
  EXPECT_EQ(Viewer.ViewerSet, 0);
  ClickAt(49, 41);  // PREV from 0
  EXPECT_EQ(Viewer.ViewerSet, 1);
  ClickViewer(2);   // right press closes
  EXPECT_EQ(core::g.GameMode, core::kModeScript);
  OpenViewer(1);
  EXPECT_EQ(Viewer.ViewerSet, 1);
  ClickAt(1, 41);  // set button P1
  EXPECT_EQ(Viewer.ViewerSet, 0);
}

TEST_F(ViewerTest, PagesWithoutSetsAndOutOfRangePagesAreSafe) {
  Open({":VIEW_0", "{", "}", ":VIEW_1", "{", "TYPE:2", "NEXT:0,0,8,8", "PREV:8,0,16,8", "GRA:PAGE,SEL", "}"});
  OpenViewer(1);
  ASSERT_EQ(core::g.GameMode, core::kModeGallery);
  ClickAt(1, 1);
  EXPECT_EQ(Viewer.ViewerSet, 0);
  ClickAt(9, 1);
  EXPECT_EQ(Viewer.ViewerSet, 0);
  CloseViewer();
  script::Commands.CommandViewer = nullptr;
  RegisterGalleryCommands(script::Commands);
  script::Commands.CommandViewer(200);
  EXPECT_EQ(core::g.GameMode, core::kModeScript);
  OpenViewer(7);  // no such section
  EXPECT_EQ(core::g.GameMode, core::kModeScript);
}

TEST_F(ViewerTest, MusicRoomButtons) {
  Open({":VIEW_0", "{", "}", ":VIEW_1", "{", "TYPE:3", "GRA:PAGE,SEL", "THM_SIZE:8,8", "1:0,0", "2:8,0",
        "3:16,0", "NEXT:0,40,8,48", "PREV:8,40,16,48", "PLAY:16,40,24,48", "}"});
  sound::Wady.WadyState = 0;
  OpenViewer(1);
  EXPECT_TRUE(played.empty());  // a music room plays nothing on opening
  ClickAt(17, 1);
  EXPECT_EQ(Viewer.musicNumber, 3);
  ClickAt(1, 41);  // NEXT after the last entry
  EXPECT_EQ(Viewer.musicNumber, 1);
  ClickAt(9, 41);  // PREV before the first
  EXPECT_EQ(Viewer.musicNumber, 3);
  Viewer.musicNumber = 0;
  ClickAt(17, 41);  // PLAY while stopped with no track: track 1
  sound::Wady.WadyState = 1;
  ClickAt(17, 41);  // PLAY while playing: stop
  EXPECT_EQ(played, (std::vector<int>{3, 1, 3, 1, 0}));
  sound::Wady.WadyState = 0;
}

// A track the music room offers but the game lacks is said missing at the room's page of the
// definition, where it is offered, not at the VIEWER line that opened the gallery; so is a
// page's own music. Other names are said at the running line again once it has played.
TEST_F(ViewerTest, AMissingTrackIsSaidAtItsPage) {
  Open({":VIEW_0", "{", "}", ":VIEW_1", "{", "TYPE:2", "MUSIC:7", "}",
        ":VIEW_2", "{", "TYPE:3", "GRA:PAGE,SEL", "THM_SIZE:8,8", "1:0,0", "2:8,0", "}"});
  script::Script.Slots[0].name = "GALLERY";
  script::Script.Slots[0].CurrentLine = 9;
  // As the sound channels say a track they cannot find.
  Viewer.PlayBgm = [](int n) { script::TellMissingName("music track", "BGM0" + std::to_string(n)); };
  sound::Wady.WadyState = 0;
  ::testing::internal::CaptureStderr();
  OpenViewer(1);
  CloseViewer();
  OpenViewer(2);
  ClickAt(9, 1);  // track 2
  script::TellMissingName("picture", "GONE");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "kyve: script _VIEW, :VIEW_1: no music track named \"BGM07\" in the game; skipped\n"
            "kyve: script _VIEW, :VIEW_2: no music track named \"BGM02\" in the game; skipped\n"
            "kyve: script GALLERY, line 10: no picture named \"GONE\" in the game; skipped\n");
}

// A title return or a load closes the viewer without a click on it: the next opening shows
// the selector and takes its first click, and the music room has no track chosen.
TEST_F(ViewerTest, AnOpeningForgetsHideAndTheTrackOfTheOpeningBefore) {
  Open({":VIEW_0", "{", "}", ":VIEW_1", "{", "TYPE:2", "SET:2", "NEXT:0,40,8,48", "HIDE:8,40,16,48", "}",
        "{", "GRA:PAGE,SEL", "}", "{", "GRA:PAGE,SEL", "}",
        ":VIEW_2", "{", "TYPE:3", "GRA:PAGE,SEL", "THM_SIZE:8,8", "1:0,0", "2:8,0", "PLAY:16,40,24,48", "}"});
  OpenViewer(1);
  ClickAt(9, 41);  // HIDE
  ASSERT_EQ(Viewer.ViewerHidden, 1);
  CloseViewer();
  OpenViewer(1);
  ClickAt(1, 41);  // NEXT
  EXPECT_EQ(Viewer.ViewerSet, 1);
  CloseViewer();
  sound::Wady.WadyState = 0;
  OpenViewer(2);
  ClickAt(9, 1);  // track 2
  CloseViewer();
  OpenViewer(2);
  played.clear();
  ClickAt(17, 41);  // PLAY with the stream stopped
  EXPECT_EQ(played, (std::vector<int>{1}));
}

// A character page that gives no HIDE or EXIT draws neither button.
TEST_F(ViewerTest, ACharacterPageDrawsOnlyTheButtonsItGives) {
  Open({":VIEW_0", "{", "}", ":VIEW_4", "{", "TYPE:4", "SET:1", "GRA:L1,A", "CHARA:C1,#N",
        "SEL_X:100,110,140,4", "SEL_Y:100,6", "}", "{", "BODY:B1,X", "FACE:F1,Y", "}"},
       {Solid("charview_hide", 8, 8, 0xFF123456), Solid("charview_back", 8, 8, 0xFF654321)});
  OpenViewer(4);
  ASSERT_EQ(core::g.GameMode, core::kModeGallery);
  EXPECT_EQ(Drawn(1, 1), 0xFFAA0000u);  // the background, with nothing over its corner
}

TEST_F(ViewerTest, PercentageDrawsItsDigits) {
  // Digits 0-9 of 2 × 2 each, grey level 20 × digit.
  scene::testing::TestPicture strip{"DIGITS", 2, 20, std::vector<uint8_t>(2 * 20 * 4)};
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 2; ++x) {
      uint8_t* p = &strip.pixels[static_cast<size_t>(y * 2 + x) * 4];
      p[0] = p[1] = p[2] = static_cast<uint8_t>(20 * (y / 2) + 10);
      p[3] = 255;
    }
  }
  // Eight pictures, five seen, completion off: 62 percent.
  Open({":VIEW_0", "{", "}", ":VIEW_1", "{", "TYPE:0", "SET:1", "PLATE2:PLATE2", "PER_NUM:DIGITS",
        "PER_POS:30,30", "}", "{", "GRA:PAGE,SEL", "1:A,B,C,D,E,F,G,H", "}"},
       {strip});
  ClearSeen();
  for (const char* n : {"A", "B", "C", "D", "E"}) MarkCgSeen(n);
  OpenViewer(1);
  platform::ClearDrawTarget();
  DrawViewer();
  EXPECT_EQ(ScreenPixel(30, 30) | 0xFF000000u, kPage);  // the blank first place
  EXPECT_EQ(ScreenPixel(32, 30) & 0xFF, 130u);          // 6
  EXPECT_EQ(ScreenPixel(34, 30) & 0xFF, 50u);           // 2
}

TEST_F(ViewerTest, CharacterPageReadsItsListsForTheCharacterViewer) {
  Open({":VIEW_0", "{", "}", ":VIEW_4", "{", "TYPE:4", "SET:2", "GRA:L1,BG1,L2,BG2", "CHARA:C1,N1,C2,N2",
        "SEL_Y:100,40", "SEL_X:10,40,300,30", "}", "{", "BODY:B1,NB1", "FACE:F1,NF1,F2,NF2", "}", "{",
        "BODY:B2,NB2", "}"});
  ASSERT_TRUE(ReadViewerPage(4));
  const CharViewPage& page = Viewer.characterPage;
  ASSERT_EQ(page.backgrounds.size(), 2u);
  EXPECT_EQ(page.backgrounds[1].name, "BG2");
  ASSERT_EQ(page.characters.size(), 2u);
  EXPECT_EQ(page.characters[0].faces.size(), 2u);
  EXPECT_EQ(page.characters[1].bodies[0].name, "NB2");
  EXPECT_EQ(page.selY, 100);
  EXPECT_EQ(page.pitch, 40);
  EXPECT_EQ(page.rightX, 300);
  EXPECT_EQ(page.arrowWidth, 30);
}

// ---- The CG view ----------------------------------------------------------------------------

class CgViewTest : public ViewerTest {
 protected:
  void OpenOn(const std::string& entry, const std::string& header = "", std::vector<TestPicture> extra = {}) {
    Open(CgPage(header, entry), std::move(extra));
    ClearSeen();
    for (int bit = 0; bit < 40; ++bit) script::SetSeenFlag(bit);
    OpenViewer(1);
    ASSERT_EQ(core::g.GameMode, core::kModeGallery);
    ClickAt(1, 1);
  }
  static uint32_t CgPixel() {
    for (int i = 0; i < 16; ++i) Drawn(0, 0);
    return Drawn(kScreenW / 2, kScreenH / 2);
  }
};

TEST_F(CgViewTest, ShowsPicturesInOrderThenCloses) {
  OpenOn("A,B,C");
  EXPECT_EQ(CgPixel(), 0xFFAA0000u);
  ClickViewer(1);
  EXPECT_EQ(CgPixel(), 0xFF00BB00u);
  ClickViewer(1);
  EXPECT_EQ(CgPixel(), 0xFF0000CCu);
  ClickViewer(1);
  EXPECT_EQ(Viewer.cg.CgViewOpen, 0);
  EXPECT_EQ(core::g.GameMode, core::kModeGallery);
}

TEST_F(CgViewTest, LoopStartsOverAndUnseenPicturesAreSkipped) {
  OpenOn("A,B,C", "LOOP:1");
  ClickViewer(1);
  ClickViewer(1);
  ClickViewer(1);  // nothing new
  EXPECT_EQ(CgPixel(), 0xFF0000CCu);
  ClickViewer(1);
  EXPECT_EQ(CgPixel(), 0xFFAA0000u);
  ClickViewer(2);
  EXPECT_EQ(Viewer.cg.CgViewOpen, 0);
  script::Script.Vars.SeenPictureBits.fill(0);
  script::SetSeenFlag(0);
  script::SetSeenFlag(2);
  Viewer.loop = 0;
  ClickAt(1, 1);
  ClickViewer(1);  // B is unseen: C
  EXPECT_EQ(CgPixel(), 0xFF0000CCu);
}

TEST_F(CgViewTest, CircleMarkedPicturesAreShown) {
  OpenOn("A○,B");
  EXPECT_EQ(CgPixel(), 0xFFAA0000u);
}

TEST_F(CgViewTest, UpScrollRunsFromBottomToTopAndEndsOnAClick) {
  TestPicture tall{"TALL", kScreenW, kScreenH * 2, {}};
  tall.pixels = scene::testing::SolidPixels(kScreenW, kScreenH * 2, 0xFF000000);
  for (int y = 0; y < kScreenH * 2; ++y) tall.pixels[static_cast<size_t>(y * kScreenW) * 4] = static_cast<uint8_t>(y);
  OpenOn("TALL↑,A", "", {tall});
  ASSERT_EQ(Viewer.cg.direction, 1);
  EXPECT_EQ(Drawn(0, 0) & 0xFF, static_cast<uint32_t>(kScreenH));  // bottom edge at the bottom
  EXPECT_EQ(Drawn(0, 0) & 0xFF, static_cast<uint32_t>(kScreenH - 4));
  for (int i = 0; i < kScreenH / 4; ++i) Drawn(0, 0);
  EXPECT_EQ(Viewer.cg.ScrollPhase, 2);
  EXPECT_EQ(Drawn(0, 0) & 0xFF, 0u);
  // A click during a scroll jumps to its end; the next goes on.
  ClickViewer(1);
  EXPECT_EQ(Viewer.cg.ScrollPhase, 0);
  EXPECT_EQ(CgPixel(), 0xFFAA0000u);
}

TEST_F(CgViewTest, LeftScrollEndsAtItsOwnEnd) {
  TestPicture wide = Solid("WIDE", kScreenW * 2, kScreenH, 0xFF000000);
  for (int x = 0; x < kScreenW * 2; ++x) wide.pixels[static_cast<size_t>(x) * 4] = static_cast<uint8_t>(x);
  OpenOn("WIDE←", "", {wide});
  ASSERT_EQ(Viewer.cg.direction, 4);
  EXPECT_EQ(Drawn(0, 0) & 0xFF, 0u);
  EXPECT_EQ(Viewer.cg.ScrollPhase, 1);  // not at its end after the first frame
  EXPECT_EQ(Drawn(0, 0) & 0xFF, 8u);
  for (int i = 0; i < kScreenW / 8; ++i) Drawn(0, 0);
  EXPECT_EQ(Viewer.cg.ScrollPhase, 2);
  EXPECT_EQ(Drawn(0, 0) & 0xFF, static_cast<uint32_t>(kScreenW));
}

TEST_F(CgViewTest, FitKeepsZoomAndSquareResetsIt) {
  TestPicture big = Solid("BIG", kScreenW * 2, kScreenH * 2, 0xFF123456);
  OpenOn("BIG◎,BIG◎,BIG□", "", {big});
  EXPECT_EQ(Viewer.cg.zoom, 500);
  Viewer.cg.cx = 10;
  ClickViewer(1);
  EXPECT_EQ(Viewer.cg.zoom, 500);
  EXPECT_EQ(Viewer.cg.cx, 10);
  ClickViewer(1);
  EXPECT_EQ(Viewer.cg.zoom, 1000);
  // Held covering the screen.
  EXPECT_EQ(Drawn(0, 0), 0xFF123456u);
  EXPECT_EQ(Drawn(kScreenW - 1, kScreenH - 1), 0xFF123456u);
}

TEST_F(CgViewTest, AFittedPictureWithoutWidthIsSkipped) {
  // A composite whose base has no width cannot be loaded, nor one without a base line: the
  // view passes over both in the same click and shows the next picture as it is.
  resources::Res.BgRuleLines.Clear();
  for (const char* l : {"#FLAT", "FLAT", "#NONE", "", "#END"}) resources::Res.BgRuleLines.Add(l);
  OpenOn("#FLAT◎,#NONE◎,A", "", {Solid("FLAT", 0, 0, 0)});
  EXPECT_EQ(Viewer.cg.CgPictureIndex, 3);
  EXPECT_EQ(Viewer.cg.direction, 0);
  EXPECT_EQ(Viewer.cg.zoom, 0);  // nothing was fitted
  EXPECT_EQ(Viewer.cg.w, kScreenW);
  EXPECT_EQ(CgPixel(), 0xFFAA0000u);
}

TEST_F(CgViewTest, CompositeLayersAreCutToTheirBase) {
  resources::Res.BgRuleLines.Clear();
  for (const char* l : {"#COMP", "A", "LAYER,60,44", "#NEXT"}) resources::Res.BgRuleLines.Add(l);
  OpenOn("#COMP", "", {Solid("LAYER", 8, 8, 0xFFFFFFFF), Solid("#COMP", 1, 1, 0)});
  for (int i = 0; i < 16; ++i) Drawn(0, 0);
  EXPECT_EQ(Drawn(63, 47), Blended(0xFFAA0000u, 0xFFFFFFFFu));
  EXPECT_EQ(Drawn(59, 47), 0xFFAA0000u);
  EXPECT_EQ(Viewer.cg.w, kScreenW);
}

}  // namespace
}  // namespace screens

namespace screens {
namespace {

TEST(GalleryFilter, VariantNamesAreMarkedSeenOutsideRecollections) {
  BuildGalleryIndexFrom({":VIEW_1", "{", "TYPE:0", "SET:1", "}", "{", "1:EV01_", "}"});
  const scene::ScreenHooks saved = scene::Screens;
  RegisterGalleryScreens();  // the title's filter marks through the gallery
  script::Script.Vars.SeenPictureBits.fill(0);
  script::SetS(script::kSPlayState, script::kPlayTitle);
  script::Script.Vars.V[900] = 0;
  EXPECT_EQ(FilterCgName("ev01_", 1), "EV01_");
  EXPECT_EQ(script::TestSeenFlag(0), 0);
  script::Script.Vars.V[900] = 1;
  script::SetS(script::kSPlayState, script::kPlayRecollection);
  EXPECT_EQ(FilterCgName("ev01_", 1), "EV01_");
  EXPECT_EQ(script::TestSeenFlag(0), 0);
  script::SetS(script::kSPlayState, script::kPlayTitle);
  EXPECT_EQ(FilterCgName("ev01_", 1), "EV01");
  EXPECT_EQ(script::TestSeenFlag(0), 1);
  script::Script.Vars.V[900] = 0;
  scene::Screens = saved;
}

}  // namespace
}  // namespace screens
