// The backlog: the list screen (SystemScreen 2), a scrolling text list of the kept pages with
// speaker headers, voice buttons and a scroll bar, and the replay (SystemScreen 3), which puts
// an earlier page back onto the real scene and restores the scene on leaving.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/ansi_string.h"
#include "sound/channels.h"

namespace screens {

using platform::AnsiString;
using platform::StringList;

constexpr int kBacklogVoiceSlots = 20;
constexpr int kReplayCharacterSlots = 5;  // SPR names at most five characters
// The background zoom from its state to its glide, S150 to S161, which replayed pages change.
constexpr int kReplayZoomVariables = 12;

// The scene the replay changes, as it was when the replay was entered.
struct ReplaySavedScene {
  int32_t characterCount = 0;
  AnsiString background;
  AnsiString shownBackground;  // the picture on screen, which an empty or unlisted name left
  int32_t scrollView = 0;      // S860: a SCROLL's end view as the background
  std::array<AnsiString, kReplayCharacterSlots> characters;
  AnsiString speaker;
  int32_t namePlate = 0;  // a kPlate value: the name may be kept with its plate hidden
  AnsiString face;
  std::array<int32_t, kReplayZoomVariables> zoom{};  // S150 to S161
  int32_t CharacterLine = 0;
};

// The backlog's state: the list's pictures, rows and scroll bar exist only while it is open.
struct BacklogState {
  int32_t BacklogPosition = 1;  // list: 1 = newest row at the bottom; replay: n-th newest entry
  StringList BacklogLines;
  int32_t BacklogVisibleLines = 0;
  std::array<AnsiString, kBacklogVoiceSlots> BacklogVoiceSlots;
  int32_t BacklogHover = 0;     // 1 up, 2 down, 3 bar, 10 + r voice button of row r
  int32_t BacklogThumbOffset = 0;
  int32_t BacklogDragging = 0;
  int32_t baseImage = -1;       // "sys_bl_base"
  int32_t textImage = -1;       // Cfg[104] × Cfg[105]
  int32_t baseGraph = -1;
  int32_t textGraph = -1;
  std::array<int32_t, 8> partGraphs{-1, -1, -1, -1, -1, -1, -1, -1};  // the bar pictures
  int32_t buttonWidth = 0, buttonHeight = 0;  // "sys_bl_up1", for both buttons
  int32_t barWidth = 0, barHeight = 0;
  int32_t thumbWidth = 0, thumbHeight = 0;
  int32_t PageGraph = -1;       // the replay's page picture
  ReplaySavedScene saved;
  // The sound channels' voice call, which the voice buttons and the replay make.
  void (*PlayVoice)(const AnsiString& name) = sound::PlayVoice;
};
extern BacklogState Backlog;

// Plays a voice of the backlog, said missing (when it is) where the page named it: in entry
// `entry`, or with -1 in the newest entry that names it.
void PlayBacklogVoice(const AnsiString& voice, int32_t entry);

// The list screen.
void OpenBacklogScreen();
void CloseBacklogScreen();
void RenderBacklogPage();
void DrawBacklogScreen();
void RecreateBacklogTextures();
void WheelBacklogScreen();
void ClickBacklogScreen(int buttons);
void ReleaseBacklogScreen();
void UpdateBacklogHover();
void TickBacklogScreen();
// The rows of the list: per entry Cfg[110] blank rows, a header ">speaker,voices" when either
// is set, and the text cut into rows of at most `wrap` bytes (at least 2) at line breaks and
// character boundaries.
StringList BuildBacklogLines(int32_t wrap);
// The fields of a text between separators; an empty text, or an empty remainder after the
// last separator, adds no field.
StringList SplitFields(std::string_view text, char separator);
// The text cut into rows of at most `wrap` bytes (at least 2), never inside a double-byte
// character, and at every "\n"; appended to `rows`. The message window's no-line-start rule
// applies: a closing mark ending its line stays on the row (two bytes past `wrap`), one in the
// middle of a line takes the character before it to the next row.
void WrapBacklogText(std::string_view text, int32_t wrap, StringList& rows);

// The replay.
void EnterBacklogReplay();
void LeaveBacklogReplay();
void ShowBacklogEntry(int restore);
void WheelBacklogReplay();
void ClickBacklogReplay(int buttons);
// The replay's page graph made again from PageImage when the page changed (composer).
void RefreshPageGraph();

// Fills the scene's screen hooks of the backlog (drawing, page graph, the quick button).
void RegisterBacklogScreens();

}  // namespace screens
