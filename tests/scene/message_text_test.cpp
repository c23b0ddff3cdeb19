// The message text engine: pace, line ends, single bytes, control words and their faults,
// name markers and the name plate.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/game_config.h"
#include "core/params.h"
#include "scene/message_text.h"
#include "scene/background_layer.h"
#include "scene/message_window.h"
#include "scene/scene_fixture.h"
#include "scene/text_images.h"
#include "script/command_handlers.h"
#include "script/engine_variables.h"
#include "script/variables.h"
#include "support/case_names.h"
#include "writers/game_description_writer.h"

namespace scene {
namespace {

// Shift-JIS characters used below.
const std::string kA = "\x82\xA0";      // あ
const std::string kI = "\x82\xA2";      // い
const std::string kLongVowel = "\x81\x5B";  // ー, whose trail byte is '['

class MessageTextTest : public testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    ResetMessageText();
    TextPage.PageLines.Clear();
    script::SetS(script::kSWindowShown, 1);   // window shown
    script::SetS(script::kSColumns, 10); // ten full-width columns
    script::SetS(script::kSPitchX, 24);
    script::SetS(script::kSPitchY, 30);
    Message.TypingDelay = 2;
  }
  void Hand(const std::string& text) {
    Message.PendingLine = text;
    TypeMessageStep();
  }
  int32_t CharactersTyped() const {
    int32_t n = 0;
    const std::string& line = TextPage.PageLines.items.back();
    for (int32_t i = 0; i + 1 < Message.TypePos && i < static_cast<int32_t>(line.size()); ++i) {
      if (platform::IsLeadByte(line[static_cast<size_t>(i)])) { ++n; ++i; }
    }
    return n;
  }
};

struct PaceCase {
  int32_t delay;
  int32_t first_step;
};
class MessagePace : public MessageTextTest, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(MessagePace, TypesByTypingDelay) {
  const PaceCase& c = GetParam();
  Message.TypingDelay = c.delay;
  Hand(kA + kI + kA + kI + kA);
  EXPECT_EQ(CharactersTyped(), c.first_step) << "delay " << c.delay;
  EXPECT_EQ(Message.TypingState, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, MessagePace,
                         ::testing::Values(PaceCase{1, 1}, PaceCase{2, 1}, PaceCase{3, 2},
                                           PaceCase{4, 2}),
                         [](const ::testing::TestParamInfo<PaceCase>& row) {
                           return "Delay" + std::to_string(row.param.delay);
                         });

TEST_F(MessageTextTest, AClickCompletesThePage) {
  Message.TypingDelay = 4;
  Hand(kA + kI + kA + kI + kA);
  ASSERT_EQ(Message.TypingState, 1);
  FlushMessageText();
  EXPECT_EQ(Message.TypingState, 0);
  EXPECT_EQ(Message.TextLine, 1);
  Hand(kA + kI);  // a later line of the same page comes at once
  EXPECT_EQ(Message.TypingState, 0);
  EXPECT_EQ(Message.TextLine, 2);
}

TEST_F(MessageTextTest, TypingDelayZeroShowsTheLineAndTheWindowAtOnce) {
  script::SetS(script::kSWindowShown, 0);
  Message.TypingDelay = 0;
  Hand(kA + kI + kA);
  EXPECT_EQ(Message.TypingState, 0);
  EXPECT_EQ(script::GetS(script::kSWindowShown), 1);
  EXPECT_EQ(script::GetS(script::kSIconY), 1 * 30 + 12);
}

TEST_F(MessageTextTest, LineOfSingleBytesTypesNothingAndSetsNoAutoWait) {
  core::g.AutoMode = 3;
  core::g.AutoCount = 0;
  Hand("abc");
  TypeMessageStep();
  EXPECT_EQ(Message.TypingState, 0);
  EXPECT_EQ(Message.TextColumn, 0);
  EXPECT_EQ(Message.TextLine, 0);
  EXPECT_EQ(core::g.AutoCount, 0);
}

TEST_F(MessageTextTest, AutoModeTypesOneCharacterPerStep) {
  core::g.AutoMode = 1;
  Hand(kA + kI + kA);
  EXPECT_EQ(CharactersTyped(), 1);
}

TEST_F(MessageTextTest, AutoModeTypesTheLineAtOnceAtG69Of255) {
  script::SetG(script::kGAutoSpeed, 255);
  core::g.AutoMode = 1;
  Hand(kA + kI + kA);
  EXPECT_EQ(Message.TypingState, 0);
  EXPECT_EQ(core::g.AutoCount, (7 / 15 + 5) * 2);  // TypePos 7, one past the line
}

TEST_F(MessageTextTest, IndentStartsRowsInColumnTwo) {
  core::g.Config.Cfg[core::kCfgIndent] = 1;
  Message.TypingDelay = 0;
  Hand(kA);
  EXPECT_EQ(Message.TextColumn, 2);
  EXPECT_EQ(Message.TextLine, 1);
}

// Control words: each row gives the word, whether skipping is held, and whether typing stops.
struct ControlWordCase {
  const char* word;
  bool skipping;
  bool stops;
};
// A control word in a test name: the signs spelled out.
std::string ControlWordName(std::string_view word) {
  if (word.empty()) return "Empty";
  std::string spelled;
  for (const char c : word)
    spelled += c == '=' ? "Equals " : c == '~' ? "Tilde " : std::string(1, c);
  return case_names::Words(spelled);
}

class MessageControlWords : public MessageTextTest, public ::testing::WithParamInterface<ControlWordCase> {};

TEST_P(MessageControlWords, StopTypingAsTheyShould) {
  const ControlWordCase& c = GetParam();
  core::g.SkipHeld = c.skipping ? 1 : 0;
  EXPECT_EQ(ControlWord(c.word), c.stops) << "[" << c.word << "]";
}

INSTANTIATE_TEST_SUITE_P(
    Table, MessageControlWords,
    ::testing::Values(ControlWordCase{"", false, false}, ControlWordCase{"~ruby", false, false},
                      ControlWordCase{"=", false, true}, ControlWordCase{"U", false, false},
                      ControlWordCase{"U CV", false, false}, ControlWordCase{"U XX", false, true},
                      ControlWordCase{"U", true, true}, ControlWordCase{"W 500", false, true},
                      ControlWordCase{"w 500", true, false}, ControlWordCase{"S 3", false, true},
                      ControlWordCase{"ATONCE", false, true}, ControlWordCase{"C F00", false, false},
                      ControlWordCase{"SPR x", false, false}, ControlWordCase{"FONT x", false, false},
                      ControlWordCase{"NOSUCH", false, false}),
    [](const ::testing::TestParamInfo<ControlWordCase>& row) {
      return ControlWordName(row.param.word) + (row.param.skipping ? "WhileSkipping" : "");
    });

TEST_F(MessageTextTest, ControlWordsSetTheirState) {
  ControlWord("W 500");
  EXPECT_EQ(core::g.WaitTimer, 500);
  ControlWord("=");
  EXPECT_EQ(core::g.InputWait, core::kWaitClick);
  ControlWord("c f00");
  EXPECT_EQ(Message.TextColor, 0xF00000);
}

// "[C]" with fewer than three digits reads only what is there: missing digits count as 255.
TEST_F(MessageTextTest, ColourWordWithShortDigitsStaysInsideTheText) {
  ControlWord("C F");
  EXPECT_EQ(Message.TextColor, 0xF0FFFF);
  ControlWord("C");
  EXPECT_EQ(Message.TextColor, 0xFFFFFF);
}

// A pace of 0 or less is off: a negative count never ran out and the line never ended.
TEST_F(MessageTextTest, NegativePaceCountsAsOff) {
  Message.TypingDelay = 0;
  Hand("[S -3]" + kA + kI);
  EXPECT_EQ(Message.CharDelayReload, 0);
  for (int i = 0; i < 3 && Message.TypingState != 0; ++i) TypeMessageStep();
  EXPECT_EQ(Message.TypingState, 0);
}

TEST_F(MessageTextTest, NegativeForcedAutoCountsAsOff) {
  script::SetS(script::kSForcedAuto, -5);
  Message.TypingDelay = 0;
  Hand(kA + kI);
  EXPECT_EQ(core::g.AutoMode, 0);
  EXPECT_EQ(Message.TypingState, 0);
}

TEST_F(MessageTextTest, ForcedAutoSetsTheAutoMode) {
  script::SetS(script::kSForcedAuto, 2);
  Hand(kA);
  EXPECT_EQ(core::g.AutoMode, 2);
}

TEST_F(MessageTextTest, PaceWordMakesEveryLaterStepWait) {
  Message.TypingDelay = 2;
  Hand("[S 3]" + kA + kI);
  EXPECT_EQ(CharactersTyped(), 0);  // the word ends the step
  int steps = 0;
  while (Message.TypingState != 0 && steps < 20) {
    TypeMessageStep();
    ++steps;
  }
  EXPECT_EQ(steps, 4 + 4);  // three frames of wait, then one character, twice
}

// An unclosed '[' drops the whole character after it: a trail byte of '[' is not read as a
// new word.
TEST_F(MessageTextTest, UnclosedBracketDropsAWholeCharacter) {
  Message.TypingDelay = 0;
  Hand("[" + kLongVowel + "W 500]" + kA);
  EXPECT_EQ(core::g.WaitTimer, 0);
  EXPECT_EQ(Message.TypingState, 0);
  EXPECT_EQ(Message.TextLine, 1);
}

TEST_F(MessageTextTest, UntilVoiceWithNothingPlayingTypesOnInTheSameStep) {
  Message.TypingDelay = 0;
  Hand("[U CV]" + kA);
  EXPECT_EQ(core::g.InputWait, core::kWaitNone);
  EXPECT_EQ(Message.TypingState, 0);
  EXPECT_EQ(Message.TextLine, 1);
}

// [BG] shows its background whether the line is typed, skipped or laid out again after a load,
// so the three end on the same picture (and the backlog records the one shown).
TEST_F(MessageTextTest, BackgroundWordShowsItsPictureAlsoWhileSkipping) {
  const std::string line = "[bg S0F0]" + kA;
  for (const std::string how : {"typed", "skipped", "laid out after a load"}) {
    ShowBackground("S000", -1);
    ResetMessageText();
    TextPage.PageLines.Clear();
    Message.TypingDelay = 2;
    core::g.SkipHeld = how == "skipped" ? 1 : 0;
    if (how == "laid out after a load") {
      platform::StringList lines;
      lines.Add(line);
      RetypesetPage(0xFFFFFF, lines);
    } else {
      Hand(line);
    }
    EXPECT_EQ(Scene.background.BackgroundName, "S0F0") << how;
    ASSERT_GE(Scene.background.solidImage, 0) << how;
    EXPECT_EQ(testing::SoftImagePixel(Scene.background.solidImage, 0, 0), 0xFF00F000u) << how;
  }
}

TEST_F(MessageTextTest, NameMarkersBecomeTheNamesOnce) {
  // A name that holds a marker is put in as it is, not searched again.
  core::g.Config.Names[0] = "Taro$1";
  core::g.Config.Names[1] = "Hana";
  EXPECT_EQ(SubstituteNameVariables("\x81\x90\x82\x4F:$0 $1"), "Taro$1:Taro$1 Hana");
  core::g.Config.Names[1] = "\x81\x90\x82\x4F";
  EXPECT_EQ(SubstituteNameVariables("$1$0"), "\x81\x90\x82\x4FTaro$1");
  // A marker is never found across two characters: 0x81 0x90 here is a trail and a lead byte.
  const std::string split = "\x88\x81\x90\x82\x4F";
  EXPECT_EQ(SubstituteNameVariables(split), split);
}

// Text types only double-byte characters: the default description's names, put in for their
// markers, are typed whole, every character of them.
TEST_F(MessageTextTest, TheDefaultNamesShowInText) {
  script::SetS(script::kSColumns, 40);
  Message.TypingDelay = 0;
  const core::GameConfig defaults = writers::DefaultGameDescription().config;
  core::g.Config.Names = defaults.Names;
  size_t bytes = 0;
  for (int n = 0; n < core::kNameMarkerCount; ++n) {
    core::g.Config.Names[static_cast<size_t>(n)] = defaults.DefaultNames[static_cast<size_t>(n)];
    bytes += defaults.DefaultNames[static_cast<size_t>(n)].size();
  }
  ASSERT_GT(bytes, 0u);
  // $0＄１$2＄３, then a single byte that keeps the row's column (a line ending in one does).
  Hand(SubstituteNameVariables("$0\x81\x90\x82\x50$2\x81\x90\x82\x52") + "x");
  EXPECT_EQ(Message.TypingState, 0);
  EXPECT_EQ(Message.TextLine, 0);
  EXPECT_EQ(Message.TextColumn, static_cast<int32_t>(bytes));  // two columns a character
}

TEST_F(MessageTextTest, SpeakerPlateLastsUntilTheNextLineAfterThePageEnd) {
  core::g.Config.Cfg[core::kCfgNamePlateWidth] = 64;
  core::g.Config.Cfg[core::kCfgNamePlateHeight] = 32;
  core::g.Config.Cfg[core::kCfgPitchX] = 24;
  Message.NameImage = platform::NewArgbSoftImage(64, 32);
  SetSpeakerName("Hana", 0xFFFFFF);
  EXPECT_EQ(Message.NamePlateState, 1);
  EXPECT_NE(Message.NameGraph, -1);
  EndPageNamePlate();
  EXPECT_EQ(Message.NamePlateState, 2);
  Hand(kA);
  EXPECT_EQ(Message.NamePlateState, 0);
  EXPECT_TRUE(Message.Speaker.empty());
  core::g.Config.Cfg[core::kCfgNameWithoutPlate] = 1;
  SetSpeakerName("Hana", 0xFFFFFF);
  EndPageNamePlate();
  EXPECT_EQ(Message.NamePlateState, 0);
  SetSpeakerName("", 0);
  EXPECT_EQ(Message.NamePlateState, 0);
}

TEST_F(MessageTextTest, MessageRecordsReachTheEngineThroughTheCommandTable) {
  script::CommandTable table;
  RegisterMessageCommands(table);
  Message.TypingDelay = 2;
  table.HandOverMessageLine(kA + kI, 0x123456);
  EXPECT_TRUE(table.IsTypingLine());
  EXPECT_EQ(Message.TextColor, 0x123456);
  table.SetTypingDelay(0);
  EXPECT_EQ(Message.TypingDelay, 0);
  core::g.AutoMode = 1;
  Message.AutoTextLength = 30;
  core::g.Config.Cfg[core::kCfgMessageWaitMode] = core::kMessageWaitEveryPage;
  table.StartPageWaitAuto();
  EXPECT_EQ(core::g.AutoCount, (30 / 15 + 5) * 2);
  EXPECT_EQ(Message.AutoTextLength, 0);
}

}  // namespace
}  // namespace scene
