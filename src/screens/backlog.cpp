// The backlog list screen: the rows of every kept page, their voice buttons, the scroll bar
// with its buttons and thumb, and the scene hooks of the backlog.
#include "screens/backlog.h"

#include <algorithm>

#include "core/game_config.h"
#include "platform/kit.h"
#include "resources/picture_loader.h"
#include "screens/graph_handles.h"
#include "scene/message_window.h"
#include "scene/screen_hooks.h"
#include "scene/text_images.h"
#include "script/command_handlers.h"
#include "script/engine_variables.h"
#include "script/script_error.h"
#include "script/variables.h"
#include "sound/channels.h"

namespace screens {

BacklogState Backlog;

namespace {

using core::g;

// The bar pictures the message window keeps, in its order.
enum BarPart { kBar, kThumb, kUp1, kUp2, kDown1, kDown2, kVoice1, kVoice2 };
constexpr int kHoverUp = 1;
constexpr int kHoverDown = 2;
constexpr int kHoverBar = 3;
constexpr int kHoverVoice = 10;
constexpr int kVoiceZoneWidth = 300;  // whatever the voice button's picture is
constexpr int kSeOpen = 5;
constexpr int kSeClose = 6;

using core::Cfg;

// A row pitch of 0 or less would stack every row (and divide by zero): rows advance at least
// one pixel.
int32_t RowPitch() { return std::max(Cfg(108), 1); }

// The rows the text area shows; never more voice slots than there are.
int32_t VisibleLines() { return std::max(0, (Cfg(105) - 20) / RowPitch()); }
int32_t VoiceRows() { return std::min(Backlog.BacklogVisibleLines, kBacklogVoiceSlots); }

// The wrap width in bytes from the pitch of the current window type. A missing pitch or a
// narrow area would give no room at all, and a piece of nothing never ends the text: two bytes
// at least, so every row takes one whole character.
int32_t WrapWidth() {
  const int32_t pitch = script::GetS(script::kSWindowType) == 1
                            ? Cfg(core::kCfgType1 + core::kCfgPitchX)
                            : Cfg(core::kCfgPitchX);
  const int32_t columns = pitch > 0 ? Cfg(104) / pitch : 0;
  return std::max(columns * 2 - 2, 2);
}

int32_t Lines() { return Backlog.BacklogLines.Count(); }

void PartSize(BarPart part, int32_t* w, int32_t* h) {
  *w = 0;
  *h = 0;
  platform::QuerySoftImageSize(scene::Window.BacklogPartImages[part], w, h);
}

bool InRange(int32_t a, int32_t v, int32_t b) { return a <= v && v < b; }

void Blit(int32_t x, int32_t y, int32_t graph) {
  if (graph == -1) return;
  platform::BlitGraph(platform::MouseOffset.x + x, platform::MouseOffset.y + y, graph, 1);
}

// Sets the position from the mouse y while the thumb is dragged: the thumb's middle follows
// the mouse within the drag range. Without a drag range the position stays.
void PositionFromMouse(int32_t y) {
  const int32_t range = Cfg(99);
  if (range <= 0) return;
  int32_t d = y - (Cfg(97) + Cfg(98)) - Backlog.thumbHeight / 2;
  d = std::clamp(d, 0, range);
  const int64_t rows = int64_t{Lines()} - Backlog.BacklogVisibleLines + 1;
  Backlog.BacklogPosition = static_cast<int32_t>(std::max<int64_t>(rows * (range - d) / range + 1, 1));
}

void StepOlder() {
  if (Lines() - Backlog.BacklogPosition < 0) return;
  ++Backlog.BacklogPosition;
  RenderBacklogPage();
}

void StepNewer() {
  if (Backlog.BacklogPosition <= 1) return;
  --Backlog.BacklogPosition;
  RenderBacklogPage();
}

// A header row ">speaker,voice,voice...": the speaker is drawn, the voices go to the slots of
// this row and the rows below it that are shown.
void RenderHeader(std::string_view header, int32_t row, int32_t y) {
  const size_t comma = header.find(',');
  const std::string_view speaker = header.substr(0, comma);
  if (!speaker.empty()) {
    scene::DrawStringToImageColoured(speaker, 0, y, static_cast<uint32_t>(script::GetS(34)),
                                     Backlog.textImage, Cfg(core::kCfgPitchX));
  }
  if (comma == std::string_view::npos) return;
  const StringList voices = SplitFields(header.substr(comma + 1), ',');
  for (int32_t i = 0; i < voices.Count() && row + i < VoiceRows(); ++i) {
    Backlog.BacklogVoiceSlots[static_cast<size_t>(row + i)] = voices.items[static_cast<size_t>(i)];
  }
}

void RenderRow(std::string_view text, int32_t row) {
  const int32_t y = row * RowPitch();
  if (text.empty()) return;
  if (text[0] == '>') {
    RenderHeader(text.substr(1), row, y);
    return;
  }
  scene::DrawStringToImageColoured(text, 0, y, static_cast<uint32_t>(script::GetS(34)), Backlog.textImage,
                                   Cfg(core::kCfgPitchX));
}

void ClearVoiceSlots() {
  for (AnsiString& voice : Backlog.BacklogVoiceSlots) voice.clear();
}

void UpdateBarHover(int32_t x, int32_t y) {
  if (!InRange(Cfg(96), x, Cfg(96) + Backlog.barWidth)) return;
  const int32_t bar_y = Cfg(97);
  if (InRange(bar_y + Cfg(101), y, bar_y + Cfg(101) + Backlog.buttonHeight)) Backlog.BacklogHover = kHoverUp;
  if (InRange(bar_y + Cfg(102), y, bar_y + Cfg(102) + Backlog.buttonHeight)) Backlog.BacklogHover = kHoverDown;
  if (InRange(bar_y + Cfg(98), y, bar_y + Cfg(99) + Backlog.thumbHeight)) Backlog.BacklogHover = kHoverBar;
}

void UpdateVoiceHover(int32_t x, int32_t y) {
  if (!InRange(Cfg(109), x, Cfg(109) + kVoiceZoneWidth)) return;
  for (int32_t r = 0; r < VoiceRows(); ++r) {
    if (Backlog.BacklogVoiceSlots[static_cast<size_t>(r)].empty()) continue;
    if (InRange(Cfg(107) + r * RowPitch(), y, Cfg(107) + (r + 1) * RowPitch())) Backlog.BacklogHover = kHoverVoice + r;
  }
}

// Where a row of at most `width` bytes ends, before any line break: characters are walked from
// the start (a trail byte may look like a lead byte), then the no-line-start rule moves the cut.
size_t RowCut(std::string_view text, size_t width) {
  if (text.size() <= width) return text.size();
  size_t cut = 0;
  size_t last = 0;  // where the row's last character begins
  while (cut < width) {
    const size_t next = cut + scene::CharAt(text, cut).bytes;
    if (next > width) break;
    last = cut;
    cut = next;
  }
  if (text.substr(0, cut).find('\n') != std::string_view::npos) return cut;
  const scene::TextChar following = scene::CharAt(text, cut);
  const size_t after = cut + following.bytes;
  const bool ends_line = after >= text.size() || text[after] == '\n';
  if (scene::HangsPastRow(following.code, ends_line)) return after;
  // A carry never empties the row.
  if (last > 0 && scene::CarriedWithNext(scene::CharAt(text, last).code, following.code, ends_line)) return last;
  return cut;
}

}  // namespace

StringList SplitFields(std::string_view text, char separator) {
  StringList fields;
  while (!text.empty()) {
    const size_t end = text.find(separator);
    fields.Add(AnsiString(text.substr(0, end)));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return fields;
}

void WrapBacklogText(std::string_view text, int32_t wrap, StringList& rows) {
  const size_t width = static_cast<size_t>(std::max(wrap, 2));
  while (!text.empty()) {
    size_t cut = RowCut(text, width);
    size_t take = cut;
    const size_t line_end = text.substr(0, cut).find('\n');
    if (line_end != std::string_view::npos) {
      take = line_end + 1;
      cut = line_end;
    }
    rows.Add(AnsiString(text.substr(0, cut)));
    text.remove_prefix(take);
  }
}

StringList BuildBacklogLines(int32_t wrap) {
  const scene::BacklogLists& lists = scene::TextPage.Backlog;
  StringList rows;
  for (int i = 0; i < lists.text.Count(); ++i) {
    for (int32_t blank = 0; blank < Cfg(110); ++blank) rows.Add("");
    const AnsiString speaker = i < lists.speaker.Count() ? lists.speaker.items[static_cast<size_t>(i)] : "";
    const size_t comma = speaker.find(',');
    const std::string_view name = std::string_view(speaker).substr(0, comma);
    const std::string_view voices =
        comma == AnsiString::npos ? std::string_view() : std::string_view(speaker).substr(comma + 1);
    if (!name.empty() || !voices.empty()) rows.Add(">" + AnsiString(name) + "," + AnsiString(voices));
    WrapBacklogText(lists.text.items[static_cast<size_t>(i)], wrap, rows);
  }
  return rows;
}

void PlayBacklogVoice(const AnsiString& voice, int32_t entry) {
  std::string place = scene::BacklogVoicePlace(voice, entry);
  if (place.empty()) place = "a backlog page from before the game was loaded";
  const script::NamesWrittenAt written(std::move(place));
  Backlog.PlayVoice(voice);
}

void OpenBacklogScreen() {
  script::Commands.UpdateWindowMenuItems(3);
  sound::PlaySystemSe(kSeOpen);
  g.SystemScreen = core::kScreenBacklog;
  Backlog.BacklogPosition = 1;
  Backlog.BacklogHover = 0;
  Backlog.BacklogDragging = 0;
  FreeSoftImage(Backlog.baseImage);
  FreeSoftImage(Backlog.textImage);
  Backlog.baseImage = resources::LoadImage("sys_bl_base");
  Backlog.textImage = platform::NewArgbSoftImage(std::max(Cfg(104), 1), std::max(Cfg(105), 1));
  PartSize(kUp1, &Backlog.buttonWidth, &Backlog.buttonHeight);
  PartSize(kBar, &Backlog.barWidth, &Backlog.barHeight);
  PartSize(kThumb, &Backlog.thumbWidth, &Backlog.thumbHeight);
  Backlog.BacklogLines = BuildBacklogLines(WrapWidth());
  Backlog.BacklogVisibleLines = VisibleLines();
  RecreateBacklogTextures();
  ClearVoiceSlots();
  RenderBacklogPage();
}

void CloseBacklogScreen() {
  sound::PlaySystemSe(kSeClose);
  FreeSoftImage(Backlog.baseImage);
  FreeSoftImage(Backlog.textImage);
  FreeGraph(Backlog.baseGraph);
  FreeGraph(Backlog.textGraph);
  for (int32_t& graph : Backlog.partGraphs) FreeGraph(graph);
  g.SkipHeld = 0;
  g.SystemScreen = core::kScreenNone;
  script::Commands.UpdateWindowMenuItems(0);
  Backlog.BacklogLines.Clear();
  Backlog.BacklogDragging = 0;
}

// Graphs already made are freed first, so a call while they live loses nothing.
void RecreateBacklogTextures() {
  for (size_t i = 0; i < Backlog.partGraphs.size(); ++i) {
    RemakeGraph(Backlog.partGraphs[i], scene::Window.BacklogPartImages[i]);
  }
  RemakeGraph(Backlog.baseGraph, Backlog.baseImage);
  RemakeGraph(Backlog.textGraph, Backlog.textImage);
}

void RenderBacklogPage() {
  platform::ClearSoftImageToColor(Backlog.textImage, 0, 0, 0, 0);
  const int32_t lines = Lines();
  const int32_t visible = Backlog.BacklogVisibleLines;
  const int32_t top = std::max(lines - visible - Backlog.BacklogPosition + 1, 0);
  ClearVoiceSlots();
  for (int32_t r = 0; r < visible && top + r < lines; ++r) {
    RenderRow(Backlog.BacklogLines.items[static_cast<size_t>(top + r)], r);
  }
  RemakeGraph(Backlog.textGraph, Backlog.textImage);
  Backlog.BacklogThumbOffset =
      lines > visible ? static_cast<int32_t>(int64_t{Cfg(99) - Cfg(98)} * top / (lines - visible)) : 0;
}

void DrawBacklogScreen() {
  platform::SetBlendMode(1, 255);
  const auto& part = Backlog.partGraphs;
  const int32_t hover = Backlog.BacklogHover;
  const int32_t bar_x = Cfg(96), bar_y = Cfg(97);
  Blit(0, 0, Backlog.baseGraph);
  Blit(bar_x, bar_y, part[kBar]);
  Blit(bar_x + Cfg(103), bar_y + Cfg(101), part[hover == kHoverUp ? kUp2 : kUp1]);
  Blit(bar_x + Cfg(103), bar_y + Cfg(102), part[hover == kHoverDown ? kDown2 : kDown1]);
  Blit(bar_x + Cfg(100), bar_y + Cfg(98) + Backlog.BacklogThumbOffset, part[kThumb]);
  Blit(Cfg(106), Cfg(107), Backlog.textGraph);
  for (int32_t r = 0; r < VoiceRows(); ++r) {
    if (Backlog.BacklogVoiceSlots[static_cast<size_t>(r)].empty()) continue;
    Blit(Cfg(109), Cfg(107) + r * RowPitch(), part[hover == kHoverVoice + r ? kVoice2 : kVoice1]);
  }
}

void UpdateBacklogHover() {
  Backlog.BacklogHover = 0;
  if (Backlog.BacklogDragging != 0) {
    PositionFromMouse(g.MouseY);
    RenderBacklogPage();
    return;
  }
  UpdateBarHover(g.MouseX, g.MouseY);
  UpdateVoiceHover(g.MouseX, g.MouseY);
}

void ClickBacklogScreen(int buttons) {
  if ((buttons & 2) != 0) {
    CloseBacklogScreen();
    return;
  }
  if ((buttons & 1) == 0) return;
  const int32_t hover = Backlog.BacklogHover;
  if (hover >= kHoverVoice && hover < kHoverVoice + kBacklogVoiceSlots) {
    const AnsiString& voice = Backlog.BacklogVoiceSlots[static_cast<size_t>(hover - kHoverVoice)];
    if (!voice.empty()) PlayBacklogVoice(voice, -1);
  } else if (hover == kHoverBar) {
    Backlog.BacklogDragging = 1;
    if (Lines() > Backlog.BacklogVisibleLines) {
      PositionFromMouse(g.MouseY);
      RenderBacklogPage();
    }
  }
}

void ReleaseBacklogScreen() { Backlog.BacklogDragging = 0; }

void WheelBacklogScreen() {
  if (g.WheelDelta > 0) StepOlder();
  if (g.WheelDelta < 0) StepNewer();
}

void TickBacklogScreen() {
  if ((g.MouseButtons & 1) == 0) return;
  if (Backlog.BacklogHover == kHoverUp) StepOlder();
  if (Backlog.BacklogHover == kHoverDown) StepNewer();
}

void RefreshPageGraph() {
  if (scene::TextPage.PageImageChanged == 0) return;
  FreeGraph(Backlog.PageGraph);
  if (scene::TextPage.PageImage != -1) Backlog.PageGraph = platform::GraphFromSoftImage(scene::TextPage.PageImage);
  scene::TextPage.PageImageChanged = 0;
}

void RegisterBacklogScreens() {
  scene::Screens.DrawBacklogScreen = DrawBacklogScreen;
  scene::Screens.RefreshPageGraph = RefreshPageGraph;
  scene::Screens.OpenBacklogScreen = OpenBacklogScreen;
}

}  // namespace screens
