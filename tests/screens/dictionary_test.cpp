// The dictionary: the list's maximum and term sections, DICT's registrations (and the numbers
// it refuses), stepping through registered terms, scrolling limits, and the drawn screen.
#include "screens/dictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_config.h"
#include "platform/kit.h"
#include "scene/scene_fixture.h"
#include "script/compiled_format.h"
#include "script/script_state.h"
#include "script/variables.h"
#include "writers/script_builder.h"

namespace screens {
namespace {

using platform::StringList;
using scene::testing::ScreenPixel;
using scene::testing::Solid;

// Four distinct opaque colours for the base screen, term 5's picture, any hovered button and the
// scroll thumb, so one pixel tells what was drawn.
constexpr uint32_t kBase = 0xFF101010, kPicture = 0xFF00FF00, kHover = 0xFFFF0000, kThumb = 0xFF0000FF;

StringList List(std::vector<std::string> lines) {
  StringList list;
  for (std::string& line : lines) list.Add(std::move(line));
  return list;
}

// DICT leaves its result here: 2 for a new registration, 1 for a term already registered.
int32_t V100() { return script::GetVariable(script::kCodeV + 100); }

// Alternates "A" and empty lines, so blank lines count toward a term's height: n = 3 gives A,
// empty, A.
std::vector<std::string> TermLines(int n) {
  std::vector<std::string> lines;
  for (int i = 0; i < n; ++i) lines.push_back(i % 2 == 0 ? "A" : "");
  return lines;
}

// The cases cover MAX clamped down to 499, a negative or missing number read as 0, MAX on the
// eleventh line not found, and an empty list giving 0.
TEST(DictionaryList, MaximumIsReadFromTheFirstTenLinesWithin499) {
  struct Case {
    std::vector<std::string> lines;
    int32_t max;
  } cases[] = {
      {{"#RULE_DIC", "MAX,6"}, 6},
      {{"MAX,900"}, 499},
      {{"MAX,-5"}, 0},
      {{"MAX"}, 0},
      {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "MAX,6"}, 0},
      {{}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadDictionaryMax(List(c.lines)), c.max);
}

TEST(DictionaryList, TermTakesItsLinesUpToTheNextSection) {
  // Term 1 stops at ":002" and keeps its blank middle line; term 2 is found but empty because
  // ":003" follows at once; there is no ":004".
  const StringList list = List({"MAX,3", ":001", "ONE", "", "TWO", ":002", ":003", "X"});
  StringList lines;
  ASSERT_TRUE(FindDictionaryTerm(list, 1, &lines));
  EXPECT_EQ(lines.items, (std::vector<platform::AnsiString>{"ONE", "", "TWO"}));
  ASSERT_TRUE(FindDictionaryTerm(list, 2, &lines));
  EXPECT_EQ(lines.Count(), 0);
  EXPECT_FALSE(FindDictionaryTerm(list, 4, &lines));
  std::vector<std::string> long_term = {":001"};
  // 5000 lines after ":001" are cut to kDictionaryTermLines.
  for (int i = 0; i < 5000; ++i) long_term.push_back("L");
  ASSERT_TRUE(FindDictionaryTerm(List(long_term), 1, &lines));
  EXPECT_EQ(lines.Count(), kDictionaryTermLines);
}

class DictionaryTest : public scene::testing::PictureArchiveTest {
 protected:
  void SetUp() override {
    PictureArchiveTest::SetUp();
    // A 1280 × 720 display, the size of SYS_MP_BASE, matching the button coordinates the tests
    // click.
    platform::SetDisplayMode(1280, 720, 32, 60);
    script::Script.Vars = script::VariableBanks{};
    Dictionary = DictionaryState{};
  }
  void TearDown() override {
    // Closes the screen only when a test left it open.
    if (core::g.SystemScreen == core::kScreenDictionary) CloseDictionaryScreen();
    PictureArchiveTest::TearDown();
  }
  // Terms 2 and 5 of six: term 2 has `lines2` text lines, term 5 three.
  void OpenGame(int lines2) {
    std::vector<std::string> pool = {"#RULE_DIC", "MAX,6", ":002"};
    for (const std::string& line : TermLines(lines2)) pool.push_back(line);
    for (const char* line : {":005", "A", "B", "C"}) pool.push_back(line);
    std::vector<scene::testing::TestPicture> pictures = {Solid("SYS_MP_BASE", 1280, 720, kBase),
                                                         Solid("TIRDIC005", 100, 100, kPicture),
                                                         Solid("SYS_MP_CUR", 26, 16, kThumb)};
    for (const char* hover : {"SYS_MP_BACK2", "SYS_MP_NEXT2", "SYS_MP_EXIT2", "SYS_MP_UP2", "SYS_MP_DOWN2"})
      pictures.push_back(Solid(hover, 26, 26, kHover));
    OpenPictures(pictures, {{"TIR_DIC", writers::BuildCompiledFile({0}, {}, pool, {})}});
    // DICT n sets E flag 500 + n (DICT 3 sets 503 below), so these two calls register terms 2 and
    // 5.
    script::SetEFlag(502);
    script::SetEFlag(505);
  }
  static void MoveTo(int32_t x, int32_t y) {
    core::g.MouseX = x;
    core::g.MouseY = y;
    DictionaryHover();
  }
  static void ClickAt(int32_t x, int32_t y) {
    MoveTo(x, y);
    // Input 1 is a left press; input 2 is a right press, which closes the screen.
    DictionaryInput(1);
  }
  static void Draw() {
    platform::ClearDrawTarget();
    DrawDictionaryScreen();
  }
};

TEST_F(DictionaryTest, DictRegistersTermsOneTo499Only) {
  // The first DICT 3 registers the term and stores 3 as the entry; the second finds it already
  // registered and gives 1.
  DictCommand(3);
  EXPECT_EQ(V100(), 2);
  EXPECT_EQ(Dictionary.DictionaryEntry, 3);
  DictCommand(3);
  EXPECT_EQ(V100(), 1);
  EXPECT_NE(script::TestEFlag(503), 0);
  DictCommand(499);
  EXPECT_NE(script::TestEFlag(999), 0);
  const script::VariableBanks before = script::Script.Vars;
  // Numbers outside 1-499 change neither the entry, the E flags nor V100.
  for (int32_t n : {500, 1000, -1, -32768, 32767}) {
    DictCommand(n);
    EXPECT_EQ(Dictionary.DictionaryEntry, 499) << n;
    EXPECT_EQ(script::Script.Vars.E, before.E) << n;
    EXPECT_EQ(V100(), 2) << n;  // as the last registration left it
  }
}

TEST_F(DictionaryTest, BackAndNextWrapOverRegisteredTerms) {
  script::SetEFlag(502);
  script::SetEFlag(505);
  // Stepping wraps: forward from 5 past the maximum of 6 reaches 2, and back from 2 reaches 5.
  EXPECT_EQ(StepDictionaryTerm(5, 6, 1), 2);
  EXPECT_EQ(StepDictionaryTerm(2, 6, -1), 5);
  EXPECT_EQ(StepDictionaryTerm(2, 6, 1), 5);
  EXPECT_EQ(StepDictionaryTerm(2, 4, 1), 2);  // only the current term below the maximum
  EXPECT_EQ(StepDictionaryTerm(0, 0, 1), 0);  // nothing registered or no terms
  script::Script.Vars = script::VariableBanks{};
  // With no flags set there is nothing to step to, so 0 comes back.
  EXPECT_EQ(StepDictionaryTerm(0, 6, -1), 0);
}

TEST_F(DictionaryTest, OpensOnTheFirstTermAndPagesWithTheButtons) {
  OpenGame(3);
  // DICT 0 opens the screen on the first registered term.
  DictCommand(0);
  ASSERT_EQ(core::g.SystemScreen, core::kScreenDictionary);
  EXPECT_EQ(Dictionary.DictionaryMax, 6);
  EXPECT_EQ(Dictionary.DictionaryEntry, 2);
  // Three text lines give 90, so each line is 30 high.
  EXPECT_EQ(Dictionary.textHeight, 90);
  ClickAt(1141, 391);  // next
  EXPECT_EQ(Dictionary.DictionaryEntry, 5);
  Draw();
  EXPECT_EQ(ScreenPixel(176, 40), kPicture);
  EXPECT_EQ(ScreenPixel(1150, 340), kHover);  // next hovered
  EXPECT_EQ(ScreenPixel(100, 340), kBase);
  EXPECT_EQ(ScreenPixel(1085, 70), kBase);    // no thumb: the text fits
  ClickAt(1141, 392);                          // just below next: nothing
  EXPECT_EQ(Dictionary.DictionaryHoverItem, 0);
  EXPECT_EQ(Dictionary.DictionaryEntry, 5);
  ClickAt(101, 328);  // back
  EXPECT_EQ(Dictionary.DictionaryEntry, 2);
  ClickAt(1167, 643);  // exit
  EXPECT_EQ(core::g.SystemScreen, core::kScreenNone);
  // Closing the screen sets the base picture to -1.
  EXPECT_EQ(Dictionary.baseGraph, -1);
  DictCommand(0);
  EXPECT_EQ(Dictionary.DictionaryEntry, 2);  // kept between openings
  DictionaryInput(2);                        // a right press closes
  EXPECT_EQ(core::g.SystemScreen, core::kScreenNone);
}

TEST_F(DictionaryTest, TextScrollsOnlyPastNineteenLines) {
  OpenGame(19);
  DictCommand(0);
  // 19 lines make 570, which fits, so the wheel leaves the offset at 0.
  EXPECT_EQ(Dictionary.textHeight, 570);
  core::g.WheelDelta = -1;
  DictionaryWheel();
  EXPECT_EQ(Dictionary.DictionaryTextOffset, 0);
  CloseDictionaryScreen();
  OpenGame(20);
  DictCommand(0);
  DictionaryWheel();
  // 20 lines make 600, which is 30 past the 570 that fit. One wheel step reaches the limit of 30,
  // and a second step stays there.
  EXPECT_EQ(Dictionary.DictionaryTextOffset, 30);
  DictionaryWheel();
  EXPECT_EQ(Dictionary.DictionaryTextOffset, 30);
  Draw();
  EXPECT_EQ(ScreenPixel(1080, 60 + 510), kThumb);  // the thumb at the bottom
  ClickAt(1080, 610);                                // up held
  for (int i = 0; i < 3; ++i) DictionaryScrollStep();
  // The press and three held steps take the offset from 30 down to 6.
  EXPECT_EQ(Dictionary.DictionaryTextOffset, 6);
  DictionaryRelease();
  DictionaryScrollStep();
  // After the release, a further step leaves the offset at 6.
  EXPECT_EQ(Dictionary.DictionaryTextOffset, 6);
  ClickAt(1090, 323);  // the bar's middle
  // A press on the bar itself starts a drag (mode 3); at the bar's middle it gives 15, half of the
  // 30 limit.
  EXPECT_EQ(Dictionary.DictionaryScrollMode, 3);
  EXPECT_EQ(Dictionary.DictionaryTextOffset, 15);
  MoveTo(5, 9999);  // dragged far below the bar
  // Dragging clamps the offset to 0-30 however far the mouse goes.
  EXPECT_EQ(Dictionary.DictionaryTextOffset, 30);
  MoveTo(5, -9999);
  EXPECT_EQ(Dictionary.DictionaryTextOffset, 0);
}

TEST_F(DictionaryTest, MissingListOrSectionShowsTheBaseOnly) {
  // The archive holds no TIR_DIC list.
  OpenPictures({Solid("SYS_MP_BASE", 1280, 720, kBase)});
  script::SetEFlag(501);
  DictCommand(0);
  EXPECT_EQ(core::g.SystemScreen, core::kScreenDictionary);
  // Without the list the maximum is 0, so the entry stays 0 even though flag 501 is set.
  EXPECT_EQ(Dictionary.DictionaryMax, 0);
  EXPECT_EQ(Dictionary.DictionaryEntry, 0);
  Draw();
  EXPECT_EQ(ScreenPixel(200, 60), kBase);
  // The next button has no term to go to.
  ClickAt(1141, 330);
  EXPECT_EQ(Dictionary.DictionaryEntry, 0);
}

}  // namespace
}  // namespace screens
