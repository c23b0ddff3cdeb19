// Text images over a small hand-made glyph cache: page images, strings into soft images,
// centred strings with colour tags, the page end's backlog record and the page relayout
// against the same page typed.
#include "scene/text_images.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_config.h"
#include "platform/kit.h"
#include "scene/glyph_cache.h"
#include "scene/message_text.h"
#include "scene/scene_fixture.h"
#include "script/engine_variables.h"
#include "script/script_state.h"
#include "script/variables.h"

namespace scene {
namespace {

constexpr int kCellW = 4;
constexpr int kCellH = 3;
constexpr uint32_t kA = 0x41;         // full coverage, outline 0xC0
constexpr uint32_t kHa = 0x82CD;      // は: coverage 0x80, outline 0x40
constexpr uint32_t kI = 0x82A2;       // い: coverage 0x0F, outline 0x10

class TextImagesTest : public testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    core::g.GlyphCellWidth = kCellW;
    core::g.GlyphCellHeight = kCellH;
    core::g.GlyphCellBytes = kCellW * kCellH * 2;
    Glyphs.GlyphCache.Fill(static_cast<size_t>(core::g.GlyphCellBytes), 0);
    FillCell(kA, 0xFF, 0xC0);
    FillCell(kHa, 0x80, 0x40);
    FillCell(kI, 0x0F, 0x10);
    TextPage = TextImagesState{};
    CreateMessageLists();
  }
  void TearDown() override { FreeGlyphSprites(); }

  static void FillCell(uint32_t code, uint8_t coverage, uint8_t outline) {
    uint8_t* cell = Glyphs.GlyphCache.WritableCell(static_cast<size_t>(GlyphCellIndex(code)));
    std::fill(cell, cell + kCellW * kCellH, coverage);
    std::fill(cell + kCellW * kCellH, cell + 2 * kCellW * kCellH, outline);
  }
  static uint32_t Pixel(int image, int x, int y) {
    const uint8_t* p = platform::GetSoftImagePixels(image);
    return reinterpret_cast<const uint32_t*>(p + y * platform::GetSoftImagePitch(image))[x];
  }
  // The x of every column where a glyph starts in row y (a pixel set after an empty one).
  static std::vector<int> GlyphStarts(int image, int y) {
    std::vector<int> xs;
    for (int x = 0; x < platform::GetSoftImageWidth(image); ++x) {
      if (Pixel(image, x, y) != 0 && (x == 0 || Pixel(image, x - 1, y) == 0)) xs.push_back(x);
    }
    return xs;
  }
};

TEST_F(TextImagesTest, GlyphColouringAndsTheColourWithCoverage) {
  EXPECT_EQ(GlyphColour(0xFFFFFFFF, 0x80, 0x40), 0x40808080u);
  EXPECT_EQ(GlyphColour(0x00F00F55, 0x3C, 0xFF), 0xFF300C14u);
  EXPECT_EQ(GlyphColour(0x00FFFFFF, 0, 0x33), 0x33000000u);
}

TEST_F(TextImagesTest, CharImagesForValidCodesUntilTheListIsFull) {
  MakeCharImage(kA, 0xFF00FF00, 5, 6);
  for (uint32_t none : {0x1Fu, 0xE0u, 0xFFu, 0xF040u, 0x813Fu}) MakeCharImage(none, 0xFFFFFF, 0, 0);
  const GlyphSprites& list = TextPage.GlyphSpriteList;
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(list.x[0], 5);
  EXPECT_EQ(list.y[0], 6);
  EXPECT_EQ(platform::GetSoftImageWidth(list.soft[0]), kCellW);
  EXPECT_EQ(Pixel(list.soft[0], 3, 2), 0xC000FF00u);
  EXPECT_GE(list.graph[0], 0);
  for (int n = 1; n < kGlyphSpriteCapacity + 5; ++n) MakeCharImage(kHa, 0xFFFFFF, 0, 0);
  EXPECT_EQ(list.count, kGlyphSpriteCapacity);
  FreeGlyphSprites();
  EXPECT_EQ(list.count, 0);
}

TEST_F(TextImagesTest, BlitsMergeAndAreCutToTheImage) {
  const int image = platform::NewArgbSoftImage(6, 4);
  BlitGlyphToImage(kI, 0xFFFFFF, 0, image, 0);
  BlitGlyphToImage(kHa, 0xFFFFFF, 2, image, 2);  // overlaps at (2-3, 2) and leaves the image
  BlitGlyphToImage(kA, 0xFFFFFF, -3, image, -2);
  EXPECT_EQ(Pixel(image, 1, 1), 0x100F0F0Fu);
  EXPECT_EQ(Pixel(image, 2, 2), 0x508F8F8Fu);  // ORed
  EXPECT_EQ(Pixel(image, 5, 3), 0x40808080u);
  EXPECT_EQ(Pixel(image, 0, 0), 0xD0FFFFFFu);  // 0xC0FFFFFF | 0x100F0F0F
  platform::FreeSoftImage(image);
}

TEST_F(TextImagesTest, StringsAdvanceByPitchAndStopAtTheEdge) {
  const int image = platform::NewArgbSoftImage(40, 3);
  // A, は, A: columns 0, 1, 3 at pitch 10 → x 0, 5, 15; then a lone lead byte at the end.
  DrawStringToImageColoured(std::string("A\x82\xCD" "A\x82", 5), 0, 0, 0xFFFFFF, image, 10);
  EXPECT_EQ(GlyphStarts(image, 1), (std::vector<int>{0, 5, 15}));
  EXPECT_EQ(Pixel(image, 8, 1), 0x40808080u);
  platform::FreeSoftImage(image);

  // Width 16, pitch 8: A at 0, A at 4, A at 8; the next place (12) reaches 16 - 4 → stop.
  const int narrow = platform::NewArgbSoftImage(16, 3);
  DrawStringToImageColoured("AAAAAA", 0, 0, 0xFFFFFF, narrow, 8);
  EXPECT_EQ(Pixel(narrow, 11, 0), 0xC0FFFFFFu);
  EXPECT_EQ(Pixel(narrow, 12, 0), 0u);
  platform::FreeSoftImage(narrow);
}

TEST_F(TextImagesTest, CountVisibleCharsDropsTagBytes) {
  const struct { std::string text; int count; } cases[] = {
      {"ab[W 500]c", 3}, {"[C F00]\x82\xCD", 2}, {"[\x82\xCD]", 2}, {"a[unclosed", 1}, {"a]b", 3},
      {"\x82", 1}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(CountVisibleChars(c.text), c.count) << c.text;
}

TEST_F(TextImagesTest, CentredStringsWithColourTags) {
  const int image = platform::NewArgbSoftImage(20, 3);
  // "[C F00]はい": 4 half-widths at pitch 4 → 8 pixels, x0 = 6.
  DrawCentredString("[C F00]\x82\xCD\x82\xA2", 0, 4, image, 0xFFFFFFFF);
  EXPECT_EQ(Pixel(image, 6, 0), 0x40800000u);  // red 0xF0 & 0x80, no green or blue
  EXPECT_EQ(Pixel(image, 10, 0), 0x10000000u);  // い: 0xF0 & 0x0F
  platform::ClearSoftImageToColor(image, 0, 0, 0, 0);

  // A lower-case digit counts as 255; a tag cut off by the text's end reads nothing past it.
  for (std::string text : {"[C f00]A", "[C 0", "[C", "A[C 00"}) {
    platform::ClearSoftImageToColor(image, 0, 0, 0, 0);
    DrawCentredString(text, 0, 4, image, 0xFF123456);
  }
  platform::ClearSoftImageToColor(image, 0, 0, 0, 0);
  DrawCentredString("[C f00]A", 0, 4, image, 0xFF123456);
  EXPECT_EQ(Pixel(image, 9, 0), 0xC0FF0000u);
  platform::ClearSoftImageToColor(image, 0, 0, 0, 0);
  DrawCentredString("A[C 0", 0, 4, image, 0xFF123456);
  EXPECT_EQ(Pixel(image, 9, 0), 0xC0123456u);

  // Wider than the image: nothing at all.
  platform::ClearSoftImageToColor(image, 0, 0, 0, 0);
  DrawCentredString("AAAAAAAAAAA", 0, 4, image, 0xFFFFFFFF);
  for (int x = 0; x < 20; ++x) EXPECT_EQ(Pixel(image, x, 0), 0u) << x;
  platform::FreeSoftImage(image);
}

StringList Lines(std::vector<AnsiString> lines) {
  StringList list;
  list.items = std::move(lines);
  return list;
}

TEST_F(TextImagesTest, PageEndRecordsTheTextWithoutTags) {
  script::SetS(script::kSPlayState, script::kPlayGame);
  const struct { std::vector<AnsiString> lines; AnsiString text; AnsiString speaker; } cases[] = {
      {{"A", "", "B"}, "A\nB", ","},
      {{"", "B"}, "\nB", ","},
      {{"[cv V01]text[cv V02]"}, "text", ",V01,V02"},
      {{"[CV V01]x"}, "x", ","},                       // only lower-case tags are collected
      {{"abc[W 100][U]def"}, "abcdef", ","},
      {{"a[unclosed"}, "a[unclosed", ","},
      {{"\x81[cv x]"}, "\x81[cv x]", ","},           // a trail byte is never a bracket
      {{"A", "[cv V03"}, "A\n", ",V03"},               // a voice tag cut off at the end
      {{"x\x82"}, "x\x82", ","},
  };
  for (const auto& c : cases) {
    TextPage.PageLines = Lines(c.lines);
    EndMessagePage();
    ASSERT_EQ(TextPage.Backlog.text.Count(), 1) << c.text;
    EXPECT_EQ(TextPage.Backlog.text.items[0], c.text);
    EXPECT_EQ(TextPage.Backlog.speaker.items[0], c.speaker) << c.text;
    EXPECT_EQ(TextPage.PageLines.Count(), 0);
    EXPECT_TRUE(TextPage.PageVoices.empty());
    CreateMessageLists();
  }
  // A page of tags alone, and any page while no game runs, records nothing.
  TextPage.PageLines = Lines({"[W 100]"});
  EndMessagePage();
  script::SetS(script::kSPlayState, script::kPlayTitle);
  TextPage.PageLines = Lines({"text"});
  EndMessagePage();
  EXPECT_EQ(TextPage.Backlog.text.Count(), 0);
  EXPECT_EQ(TextPage.PageLines.Count(), 0);
}

TEST_F(TextImagesTest, PageEndEntriesAndTrimming) {
  script::SetS(script::kSPlayState, script::kPlayGame);
  TextPage.PageImage = platform::NewArgbSoftImage(8, 8);
  platform::ClearSoftImageToColor(TextPage.PageImage, 1, 2, 3, 4);
  MakeCharImage(kA, 0xFFFFFF, 0, 0);
  Scene.background.BackgroundName = "BG01";
  TextPage.PageSpeaker = "Yui";
  TextPage.PageVoices = "V00";
  TextPage.PageLines = Lines({"[cv V01]hello"});
  EndMessagePage();
  EXPECT_EQ(TextPage.GlyphSpriteList.count, 0);
  EXPECT_EQ(Pixel(TextPage.PageImage, 3, 3), 0u);
  EXPECT_EQ(TextPage.PageImageChanged, 1);
  EXPECT_EQ(TextPage.Backlog.background.items[0], "BG01");
  EXPECT_EQ(TextPage.Backlog.characters.items[0], "");
  EXPECT_EQ(TextPage.Backlog.speaker.items[0], "Yui,V00,V01");
  EXPECT_TRUE(TextPage.PageSpeaker.empty());

  script::SetS(script::kSZoomState, script::kZoomPrepared);  // the background zoom is on
  script::SetS(script::kSZoomFactor, 512);
  script::SetS(script::kSZoomTargetX, 100 * 256);
  script::SetS(script::kSZoomTargetY, -3);
  for (int page = 2; page <= 301; ++page) {
    TextPage.PageLines = Lines({"page " + std::to_string(page)});
    EndMessagePage();
  }
  const BacklogLists& b = TextPage.Backlog;
  EXPECT_EQ(b.background.items.back(), "BG01,512,25600,-3");
  for (const StringList* list : {&b.text, &b.background, &b.characters, &b.speaker}) {
    EXPECT_EQ(list->Count(), 251);
  }
  EXPECT_EQ(b.text.items.front(), "page 51");
  platform::FreeSoftImage(TextPage.PageImage);
}

// A page's entry keeps where its voices were written (a CV record, the voice tags of its
// lines); entries read from a save know none, and the places stay with their entries when
// the oldest are trimmed.
TEST_F(TextImagesTest, PageEndKeepsWhereItsVoicesWereWritten) {
  script::SetS(script::kSPlayState, script::kPlayGame);
  script::ScriptSlot& running = script::Script.Slots[0];
  running.name = "ST";
  // Two entries as a load leaves them: no places.
  for (const char* text : {"one", "two"}) {
    TextPage.Backlog.text.Add(text);
    TextPage.Backlog.speaker.Add(",V01");
  }
  running.CurrentLine = 4;
  NoteVoicePlace("V00");
  running.CurrentLine = 6;
  NoteLineVoicePlaces("[cv V01]a[W 10][cv V02]b[CV V09]");
  TextPage.PageLines = Lines({"[cv V01]a[W 10][cv V02]b[CV V09]"});
  TextPage.PageVoices = "V00";
  EndMessagePage();
  ASSERT_EQ(TextPage.Backlog.text.Count(), 3);
  EXPECT_EQ(TextPage.Backlog.speaker.items[2], ",V00,V01,V02");
  EXPECT_EQ(BacklogVoicePlace("V00", 2), "script ST, line 5");
  EXPECT_EQ(BacklogVoicePlace("V02", 2), "script ST, line 7");
  EXPECT_EQ(BacklogVoicePlace("V09", 2), "");  // an upper-case tag is no page voice
  EXPECT_EQ(BacklogVoicePlace("V01", 0), "");  // read from a save
  EXPECT_EQ(BacklogVoicePlace("V01", 7), "");
  EXPECT_EQ(BacklogVoicePlace("V01", -1), "script ST, line 7");
  EXPECT_TRUE(TextPage.PageVoicePlaces.empty());

  // Trimmed past 300 entries: the newest page's places stay with it.
  for (int page = 4; page <= 301; ++page) {
    running.CurrentLine = page;
    NoteLineVoicePlaces("[cv P" + std::to_string(page) + "]");
    TextPage.PageLines = Lines({"[cv P" + std::to_string(page) + "]x"});
    EndMessagePage();
  }
  ASSERT_EQ(TextPage.Backlog.text.Count(), 251);
  EXPECT_EQ(BacklogVoicePlace("P301", 250), "script ST, line 302");
  EXPECT_EQ(BacklogVoicePlace("P51", 0), "script ST, line 52");
  script::Script = script::ScriptState{};
}

// Each character image of the page: its place and the colour of its first pixel.
struct Placed {
  int x, y;
  uint32_t pixel;
  bool operator==(const Placed&) const = default;
};
void PrintTo(const Placed& p, std::ostream* os) {
  *os << "(" << p.x << "," << p.y << " " << std::hex << p.pixel << std::dec << ")";
}
std::vector<Placed> PagePlaces() {
  const GlyphSprites& list = TextPage.GlyphSpriteList;
  std::vector<Placed> out;
  for (int n = 0; n < list.count; ++n) {
    const uint8_t* p = platform::GetSoftImagePixels(list.soft[n]);
    out.push_back({list.x[n], list.y[n], *reinterpret_cast<const uint32_t*>(p)});
  }
  return out;
}

// Hands the lines to the typing one by one, each starting in `colour` as the interpreter
// sets it, and types each until it is complete or `steps` steps have run.
void TypeLines(const std::vector<AnsiString>& lines, uint32_t colour, int steps = 200) {
  for (const AnsiString& line : lines) {
    Message.TextColor = static_cast<int32_t>(colour);
    Message.PendingLine = line;
    for (int n = 0;
         n < steps && (!Message.PendingLine.empty() || Message.TypingState != kTypingIdle); ++n) {
      TypeMessageStep();
    }
  }
}

class RetypesetTest : public TextImagesTest {
 protected:
  void SetUp() override {
    TextImagesTest::SetUp();
    ResetMessageText();
    script::SetS(script::kSWindowShown, 1);
    script::SetS(script::kSColumns, 10);
    script::SetS(script::kSPitchX, 20);
    script::SetS(script::kSPitchY, 30);
    Message.TypingDelay = 2;
  }
  void TearDown() override {
    ResetMessageText();
    TextImagesTest::TearDown();
  }
};

constexpr uint32_t kGiven = 0xFFC0C0C0;

// A page typed to its end and the same page laid out at once show the same characters in the
// same places and colours; the relayout leaves the typing position, colour and state and the
// waits as it found them (a loaded game is not held by a wait its page already went through).
TEST_F(RetypesetTest, LaysOutWhatTypingShowedAndKeepsTheWaits) {
  const std::string ha = "\x82\xCD", i = "\x82\xA2";
  const std::vector<AnsiString> cases[] = {
      {ha + i + ha},
      {"[C F80]" + ha + i + "[C FFF]" + ha + "[C 0F0]" + ha},
      {ha + "[S 4]" + i + ha + "[S 0]" + ha + "[ATONCE]" + ha},
      {ha + "[W 400]" + i + ha, ha + "[=]" + i + ha},
      {"[C F00]" + ha, ha + i},  // every line starts in the given colour
      {ha + "[W 10]", ha + "[S 1]", ha},
      {ha + "[\x81\x5B" + ha + i},  // an unclosed '[' drops the whole ー after it
  };
  for (const auto& lines : cases) {
    ResetMessageText();
    Message.TypingDelay = 2;
    TextPage.PageLines.Clear();
    FreeGlyphSprites();
    TypeLines(lines, kGiven);
    const std::vector<Placed> typed = PagePlaces();
    core::g.InputWait = core::kWaitLineClick;
    core::g.WaitTimer = 0;
    core::g.AutoMode = 0;
    const MessageTextState before = Message;
    RetypesetPage(kGiven, TextPage.PageLines);
    EXPECT_EQ(PagePlaces(), typed) << lines[0];
    EXPECT_EQ(core::g.InputWait, core::kWaitLineClick) << lines[0];
    EXPECT_EQ(core::g.WaitTimer, 0) << lines[0];
    EXPECT_EQ(Message.TypingState, before.TypingState) << lines[0];
    EXPECT_EQ(Message.TextColumn, before.TextColumn) << lines[0];
    EXPECT_EQ(Message.TextLine, before.TextLine) << lines[0];
    EXPECT_EQ(Message.TextColor, before.TextColor) << lines[0];
  }
}

// A line still being typed (the pace word holds it) is laid out as far as typing has come; the
// typing then goes on from there and the page ends as a page typed without a break.
TEST_F(RetypesetTest, LineStillBeingTypedIsLaidOutAsFarAsTyped) {
  const std::string ha = "\x82\xCD", i = "\x82\xA2";
  const std::vector<AnsiString> lines = {ha + i,
                                         "[C F80]" + ha + "[S 3]" + i + ha + "[C FFF]" + ha};
  TypeLines(lines, kGiven);
  const std::vector<Placed> whole = PagePlaces();
  ResetMessageText();
  Message.TypingDelay = 2;
  TextPage.PageLines.Clear();
  FreeGlyphSprites();
  TypeLines({lines[0]}, kGiven);
  TypeLines({lines[1]}, kGiven, 6);  // up to the character after the pace word
  ASSERT_NE(Message.TypingState, kTypingIdle);
  const std::vector<Placed> part = PagePlaces();
  RetypesetPage(kGiven, TextPage.PageLines, static_cast<size_t>(Message.TypePos) - 1);
  EXPECT_EQ(PagePlaces(), part);
  for (int n = 0; n < 200 && Message.TypingState != kTypingIdle; ++n) TypeMessageStep();
  EXPECT_EQ(PagePlaces(), whole);
}

TEST_F(TextImagesTest, RetypesetLaysOutWithCarryHangWrapAndIndent) {
  script::SetS(script::kSColumns, 3);  // three full-width places a row
  script::SetS(script::kSPitchX, 20);
  script::SetS(script::kSPitchY, 30);
  // あ い う 。 え, あ い う 。, い, あ[W 100] い, あ い う え お.
  const std::string a = "\x82\xA0", i = "\x82\xA2", u = "\x82\xA4", e = "\x82\xA6", o = "\x82\xA8";
  const std::string maru = "\x81\x42", kagi = "\x81\x75";
  const struct { int indent; std::vector<AnsiString> lines; std::vector<std::pair<int, int>> places; } cases[] = {
      // う on the row's last place moves on with the 。 after it.
      {0, {a + i + u + maru + e}, {{0, 12}, {20, 12}, {0, 42}, {20, 42}, {40, 42}}},
      // 。 ending the line hangs past the row.
      {0, {a + i + u + maru}, {{0, 12}, {20, 12}, {40, 12}, {60, 12}}},
      // A line ending in a double-byte character opens a new row; one ending in a tag does not.
      {0, {a, i}, {{0, 12}, {0, 42}}},
      {0, {a + "[W 100]", i}, {{0, 12}, {20, 12}}},
      {0, {a + i + u + e + o}, {{0, 12}, {20, 12}, {40, 12}, {0, 42}, {20, 42}}},
      // With the indent, 「 starts in column 0, anything else in column 2, every later row in 2.
      {1, {kagi + a + i + u}, {{0, 12}, {20, 12}, {40, 12}, {20, 42}}},
      {1, {a, i + "[", "\x82"}, {{20, 12}, {20, 42}}},
  };
  for (const auto& c : cases) {
    core::g.Config.Cfg[core::kCfgIndent] = c.indent;
    RetypesetPage(0xFFFFFF, Lines(c.lines));
    const GlyphSprites& list = TextPage.GlyphSpriteList;
    std::vector<std::pair<int, int>> places;
    for (int n = 0; n < list.count; ++n) places.emplace_back(list.x[n], list.y[n]);
    EXPECT_EQ(places, c.places) << c.lines[0];
  }
}

}  // namespace
}  // namespace scene
