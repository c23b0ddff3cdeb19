// The choice buttons of a SELECT block: layout, text images, hover, pick and cancel, and the
// shared choice state that the click maps use too.
#include "scene/choices.h"

#include <algorithm>

#include "core/game_config.h"
#include "platform/kit.h"
#include "scene/click_map.h"
#include "scene/engine_vars.h"
#include "scene/message_text.h"
#include "scene/message_window.h"
#include "scene/transitions.h"
#include "scene/screen_hooks.h"
#include "scene/text_images.h"
#include "script/engine_variables.h"
#include "script/script_state.h"
#include "sound/channels.h"

namespace scene {

// The one state shared by choices and click maps: ShowChoices fills it, HoverChoices and
// PickChoice read it, and ResetChoices returns it to its start values.
ChoiceState Choices;

namespace {

// The gap in pixels between stacked buttons when the layout gap cfg[191] is 0.
constexpr int32_t kDefaultChoiceGap = 20;
// Bits of PickChoice's argument; right takes priority when both are set.
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;

// The block whose items are offered; the interpreter keeps it within the table.
int CurrentDepth() { return std::clamp(script::Script.BlockDepth, 0, script::kChoiceDepths - 1); }

// Layout values of 0 get their defaults once; the replacement stays in the game description.
void FillLayoutDefaults(int32_t frame_width) {
  // cfg[189] is the vertical centre of the button stack, cfg[190] its left edge and cfg[191] the
  // gap; a default written here stays, so later SELECTs keep it.
  auto& cfg = core::g.Config.Cfg;
  if (cfg[189] == 0)
    cfg[189] = SVar(script::kSWindowShown) == 0 ? core::g.Config.ScreenHeight / 2
                                                : cfg[core::kCfgWindowY] / 2;
  // Centres the frame horizontally, e.g. a screen 800 wide and a frame 400 wide give 200.
  if (cfg[190] == 0) cfg[190] = (core::g.Config.ScreenWidth - frame_width) / 2;
  if (cfg[191] == 0) cfg[191] = kDefaultChoiceGap;
}

// Leaves all four handles at -1 so the button reads as empty.
void FreeButton(ChoiceButton& b) {
  FreeSoftImageOf(&b.image);
  FreeSoftImageOf(&b.hoverImage);
  FreeGraphOf(&b.graph);
  FreeGraphOf(&b.hoverGraph);
}

void MakeButtonGraphs(ChoiceButton& b) {
  b.graph = GraphOf(b.image);
  b.hoverGraph = GraphOf(b.hoverImage);
}

// The text of item i in the button's two images, normal in S32 and hovered in S33.
void MakeButton(ChoiceButton& b, const platform::AnsiString& text, int32_t w, int32_t h) {
  // Frees the slot's earlier pictures first, so rebuilding a slot for a new SELECT replaces them.
  FreeButton(b);
  b.image = platform::NewArgbSoftImage(w, h);
  b.hoverImage = platform::NewArgbSoftImage(w, h);
  // The glyph cell width plus 4 is passed as the character pitch; Cfg(197) gives the text's top
  // inside the button.
  const int32_t pitch = core::g.GlyphCellWidth + 4;
  const int32_t y = core::Cfg(197);
  DrawCentredString(text, y, pitch, b.image, static_cast<uint32_t>(SVar(32)));
  DrawCentredString(text, y, pitch, b.hoverImage, static_cast<uint32_t>(SVar(33)));
  MakeButtonGraphs(b);
}

void MakeFrameGraphs() {
  Choices.ChoiceFrameGraph = GraphOf(Window.ChoiceFrameImage);
  Choices.ChoiceFrameHoverGraph = GraphOf(Window.ChoiceFrameHoverImage);
}

}  // namespace

// Setting -1 after freeing lets GraphOf and DrawChoices' hover fallback see the handle as none.
void FreeGraphOf(int32_t* graph) {
  platform::FreeGraph(*graph);
  *graph = -1;
}

void FreeSoftImageOf(int32_t* soft) {
  platform::FreeSoftImage(*soft);
  *soft = -1;
}

// A missing soft image passes through as -1, e.g. no hover frame gives no hover graph.
int32_t GraphOf(int32_t soft) { return soft == -1 ? -1 : platform::GraphFromSoftImage(soft); }

void ShowChoices() {
  ChoiceState& c = Choices;
  const auto depth = static_cast<size_t>(CurrentDepth());
  // Clamped to 0..kChoiceSlots so the buttons and rectangles arrays are never indexed past their
  // end.
  c.ShownChoiceCount = std::clamp(script::Script.ChoiceCounts[depth], 0, kChoiceSlots);
  c.HoveredChoice = 0;
  // The speaker name is kept only while its name plate is shown.
  if (Message.NamePlateState != kPlateShown) Message.Speaker.clear();
  Screens.AutoSave();
  StartTransition(2);

  // The frame graphs are freed before they are made again, so a repeated SELECT does not keep the
  // earlier ones.
  FreeGraphOf(&c.ChoiceFrameGraph);
  FreeGraphOf(&c.ChoiceFrameHoverGraph);
  MakeFrameGraphs();
  int32_t w = 0;
  int32_t h = 0;
  // The frame's size is every button's size and feeds the default left edge.
  platform::QuerySoftImageSize(Window.ChoiceFrameImage, &w, &h);
  FillLayoutDefaults(w);

  // Row pitch is frame height plus gap, in 64 bits against overflow: h 40, gap 20, 3 items, centre
  // 300 give tops 210, 270 and 330.
  const int64_t pitch = static_cast<int64_t>(h) + core::Cfg(191);
  for (int i = 0; i < c.ShownChoiceCount; ++i) {
    MakeButton(c.buttons[static_cast<size_t>(i)], script::Script.ChoiceTexts[depth][static_cast<size_t>(i)], w, h);
    ChoiceRect& r = c.ChoiceRects[static_cast<size_t>(i)];
    r.top = ClampPosition(core::Cfg(189) - pitch * c.ShownChoiceCount / 2 + pitch * i);
    r.bottom = ClampPosition(static_cast<int64_t>(r.top) + h);
    r.left = core::Cfg(190);
    r.right = ClampPosition(static_cast<int64_t>(r.left) + w);
  }
  // The mode switches only after every button and rectangle exists.
  core::g.GameMode = core::kModeChoices;
}

void HoverChoices() {
  ChoiceState& c = Choices;
  // The earlier hover is kept so the sound plays only on a change.
  const int32_t before = c.HoveredChoice;
  c.HoveredChoice = 0;
  const int32_t x = core::g.MouseX;
  const int32_t y = core::g.MouseY;
  // The first matching rectangle wins where rectangles overlap.
  for (int i = 0; i < std::min(c.ShownChoiceCount, kChoiceSlots); ++i) {
    const ChoiceRect& r = c.ChoiceRects[static_cast<size_t>(i)];
    if (r.left <= x && x < r.right && r.top <= y && y < r.bottom) {
      c.HoveredChoice = i + 1;
      break;
    }
  }
  // Leaving every button plays nothing; only a newly hovered one does.
  if (c.HoveredChoice != 0 && c.HoveredChoice != before) sound::PlaySystemSe(4);
}

void PickChoice(int buttons) {
  script::ScriptState& s = script::Script;
  const int32_t hovered = Choices.HoveredChoice;
  // Right cancels only when a cancel target is set; ShowClickMap clears it, so maps cannot be
  // cancelled.
  if ((buttons & kRightButton) != 0 && s.CancelTarget != 0) {
    s.Slots[0].pc = s.CancelTarget;
  } else if ((buttons & kLeftButton) != 0 && hovered > 0 && hovered <= kChoiceSlots) {
    sound::PlaySystemSe(3);
    // HoveredChoice is 1-based, so item hovered - 1 of the current block gives the target.
    s.Slots[0].pc = s.ChoiceTargets[static_cast<size_t>(CurrentDepth())][static_cast<size_t>(hovered - 1)];
  } else {
    return;
  }
  // Whichever of the two modes is shown is ended before the script resumes.
  if (core::g.GameMode == core::kModeChoices) EndChoices();
  if (core::g.GameMode == core::kModeClickMap) EndClickMap();
  core::g.GameMode = core::kModeScript;
}

void EndChoices() {
  ChoiceState& c = Choices;
  FreeGraphOf(&c.ChoiceFrameGraph);
  FreeGraphOf(&c.ChoiceFrameHoverGraph);
  // Cleared so the next SELECT starts without a cancel target.
  script::Script.CancelTarget = 0;
  for (ChoiceButton& b : c.buttons) FreeButton(b);
  c.ShownChoiceCount = 0;
  c.HoveredChoice = 0;
  // Skipping continues past the choice only when the skip-past-choices variable is set.
  if (GVar(script::kGSkipPastChoices) == 0) core::g.SkipHeld = 0;
  EndMessagePage();
}

void DrawChoices() {
  const ChoiceState& c = Choices;
  const int32_t ox = platform::MouseOffset.x;
  const int32_t oy = platform::MouseOffset.y;
  for (int i = 0; i < std::min(c.ShownChoiceCount, kChoiceSlots); ++i) {
    const bool hovered = c.HoveredChoice == i + 1;
    const ChoiceButton& b = c.buttons[static_cast<size_t>(i)];
    const ChoiceRect& r = c.ChoiceRects[static_cast<size_t>(i)];
    // A missing hover frame falls back to the normal frame.
    const int32_t frame =
        hovered && c.ChoiceFrameHoverGraph != -1 ? c.ChoiceFrameHoverGraph : c.ChoiceFrameGraph;
    // Frame first, then the text image over it.
    platform::BlitGraph(ox + r.left, oy + r.top, frame, 1);
    platform::BlitGraph(ox + r.left, oy + r.top, hovered ? b.hoverGraph : b.graph, 1);
  }
}

// Sets the handles to -1 without freeing them; the soft images stay for RemakeChoiceGraphs.
void ForgetChoiceGraphs() {
  ChoiceState& c = Choices;
  c.ChoiceFrameGraph = -1;
  c.ChoiceFrameHoverGraph = -1;
  for (ChoiceButton& b : c.buttons) {
    b.graph = -1;
    b.hoverGraph = -1;
  }
  c.MapBaseGraph = -1;
  c.MapHoverGraph = -1;
}

// Only what the current mode shows is rebuilt.
void RemakeChoiceGraphs() {
  if (core::g.GameMode == core::kModeChoices) {
    MakeFrameGraphs();
    for (int i = 0; i < std::min(Choices.ShownChoiceCount, kChoiceSlots); ++i)
      MakeButtonGraphs(Choices.buttons[static_cast<size_t>(i)]);
  } else if (core::g.GameMode == core::kModeClickMap) {
    MakeClickMapGraphs();
  }
}

void ResetChoices() {
  ChoiceState& c = Choices;
  FreeGraphOf(&c.ChoiceFrameGraph);
  FreeGraphOf(&c.ChoiceFrameHoverGraph);
  for (ChoiceButton& b : c.buttons) FreeButton(b);
  FreeClickMap();
  // After freeing, every field returns to its start value, including each area's fade mode.
  c = ChoiceState{};
}

void RegisterChoiceCommands(script::CommandTable& table) {
  table.ShowChoices = ShowChoices;
  table.ShowClickMap = ShowClickMap;
}

}  // namespace scene
