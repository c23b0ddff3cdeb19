// The text engine's and the message window's entries of the command table: the hand-over of
// message and speaker records, the auto waits, the window commands and the reset calls.
#include "core/game_config.h"
#include "scene/engine_vars.h"
#include "scene/message_text.h"
#include "scene/message_window.h"
#include "scene/quick_buttons.h"
#include "scene/text_images.h"
#include "script/engine_variables.h"
#include "sound/channels.h"

namespace scene {
namespace {

using script::kSTextColor;
using core::kCfgMessageWaitMode;
constexpr int32_t kClickWaitLength = 20;
// CHG_TW's ten words, in the order they are written.
constexpr int kChangeWindowTargets[] = {184, 185, 186, 187, 188, 189, 194, 195, 182, 183};

bool IsTypingLine() { return Message.TypingState != kTypingIdle; }
bool IsWindowFading() { return Window.WindowFadeSteps != 0; }
AnsiString Substitute(const AnsiString& text) { return SubstituteNameVariables(text); }

void HandOverMessageLine(const AnsiString& text, int32_t color) {
  NoteLineVoicePlaces(text);
  Message.PendingLine = text;
  Message.TextColor = color;
  TypeMessageStep();
}

// CV: the voice is remembered for the replay button and the page's backlog entry even when
// skipping leaves it unheard.
void CommandVoice(const AnsiString& name) {
  if (core::g.SkipHeld == 0) sound::PlayVoice(name);
  Message.CurrentVoice = name;
  if (SVar(script::kSPlayState) != script::kPlayTitle) {
    TextPage.PageVoices = name;
    NoteVoicePlace(name);
  }
}

void SetSpeaker(const AnsiString& shown, const AnsiString& page_speaker) {
  SetSpeakerName(shown, SVar(kSTextColor));
  TextPage.PageSpeaker = page_speaker;
}

void DismissNamePlate() {
  if (Message.NamePlateState != kPlateUntilNextLine) return;
  Message.NamePlateState = kPlateNone;
  Message.Speaker.clear();
}

void StartPageWaitAuto() {
  if (core::g.Config.Cfg[kCfgMessageWaitMode] != core::kMessageWaitEveryLine) {
    SetAutoWaitFromLength(Message.AutoTextLength);
  } else if (core::g.AutoMode != 0 && core::g.AutoCount == 0) {
    // The line ended before auto mode was on (or its count went to a wait inside the line):
    // the page gets the count its line's end gives, or auto mode would wait on it for ever.
    SetAutoWaitFromLength(Message.TypePos);
  }
  Message.AutoTextLength = 0;
}

void StartClickWaitAuto(bool reset_length) {
  SetAutoWaitFromLength(kClickWaitLength);
  if (reset_length) Message.AutoTextLength = 0;
}

void CommandWindowOpen(int16_t w) { ShowWindowFade(w); }
void CommandWindowClose(int16_t w) { HideWindowFade(w); }
void CommandClearPage() { EndMessagePage(); }

void CommandChangeWindow(const AnsiString& picture, const std::vector<int16_t>& layout) {
  Window.WindowPicture = picture;
  for (size_t i = 0; i < std::size(kChangeWindowTargets) && i < layout.size(); ++i) {
    SetSVar(kChangeWindowTargets[i], layout[i]);
  }
  SetWindowType(2);
}

void CommandWindowType(uint8_t type) { SetWindowType(type); }
void SetTypingDelay(int32_t delay) { Message.TypingDelay = delay; }

// A game reset or a recollection starts a backlog of its own: the kept pages go, and so do the
// lines of the page on screen, which would otherwise be recorded at its end.
void ClearBacklog() {
  TextPage.PageLines.Clear();
  TextPage.PageVoicePlaces.clear();
  TextPage.Backlog = BacklogLists{};
}

}  // namespace

void RegisterMessageCommands(script::CommandTable& table) {
  table.IsTypingLine = IsTypingLine;
  table.IsWindowFading = IsWindowFading;
  table.SubstituteNameVariables = Substitute;
  table.HandOverMessageLine = HandOverMessageLine;
  table.SetSpeaker = SetSpeaker;
  table.CommandVoice = CommandVoice;
  table.DismissNamePlate = DismissNamePlate;
  table.StartPageWaitAuto = StartPageWaitAuto;
  table.StartClickWaitAuto = StartClickWaitAuto;
  table.UpdateQuickButtonStates = UpdateQuickButtonStates;
  table.CommandWindowOpen = CommandWindowOpen;
  table.CommandWindowClose = CommandWindowClose;
  table.CommandClearPage = CommandClearPage;
  table.CommandChangeWindow = CommandChangeWindow;
  table.CommandWindowType = CommandWindowType;
  table.SetTypingDelay = SetTypingDelay;
  table.ClearBacklog = ClearBacklog;
}

}  // namespace scene
