// The frame loop and its two frame routines. Presentation waits for the vertical blank and is
// the loop's only pacing; the clock is 31 bits and wraps, so only differences are compared.
#include "program/frame_loop.h"

#include "core/game_config.h"
#include "platform/kit.h"
#include "platform/quit_signals.h"
#include "program/input_poll.h"
#include "scene/composer.h"
#include "scene/message_text.h"
#include "scene/glyph_cache.h"
#include "scene/text_images.h"
#include "screens/backlog.h"
#include "screens/config_screen.h"
#include "screens/dictionary.h"
#include "screens/popup_menu.h"
#include "screens/staff_roll.h"
#include "screens/title_hooks.h"
#include "script/command_handlers.h"
#include "script/interpreter.h"
#include "sound/channels.h"

namespace program {

using namespace core;  // the shared state every step of the program reads

namespace {

int32_t MillisecondsSinceFrameStart() {
  return platform::MillisecondsBetween(g.FrameStartTime, platform::GetMillisecondCount());
}

bool VoicePlaying() { return script::Commands.IsVoicePlaying(); }
bool EffectSoundPlaying() { return script::Commands.IsSePlaying(); }

// Compose and draw the whole screen into the back buffer. A popup that a screen or a panel
// opened over since the last frame is gone first.
void Draw() {
  screens::ClosePopupUnderScreen();
  scene::ComposeScreen();
}

// The budget counts from the frame start, so the poll and the sound update count too.
bool BudgetUsed() { return MillisecondsSinceFrameStart() > kInterpreterBudgetMs; }

// Runs slot 0 until a step yields, an effect wait starts, or the interpreter's time budget of
// the frame is used.
void RunInterpreter() {
  for (;;) {
    int result = script::ExecuteScriptStep(0);
    // Steps that ask to run again are bounded by the budget too, so that a script looping
    // through such steps cannot hold the frame for ever; a request left over runs next frame.
    // An extra step that yields (a SLEEP or CLICK after a character command) ends the run like
    // any other, or the wait it started would be run past.
    while (g.RunAgain != 0 && !BudgetUsed()) {
      g.RunAgain = 0;
      result |= script::ExecuteScriptStep(0);
    }
    if (g.EffectWait != kEffectNone || result == 1) return;
    if (BudgetUsed()) return;
  }
}

void RunClickWait() {
  if (g.AutoMode == 0 || g.AutoCount == 0) return;
  g.AutoCount -= 1;
  // The wait never ends while the voice plays.
  if (g.AutoCount == 0 && VoicePlaying()) g.AutoCount = 1;
  if (g.AutoCount == 0) {
    if (g.InputWait == kWaitLineClick) scene::EndMessagePage();
    g.InputWait = kWaitNone;
  }
}

void RunScriptMode() {
  if (g.SkipHeld != 0 && g.InputWait == kWaitLineClick) {
    scene::EndMessagePage();
    g.InputWait = kWaitNone;
  }
  if (g.SkipHeld != 0 && g.InputWait == kWaitClick) g.InputWait = kWaitNone;
  switch (g.InputWait) {
    case kWaitNone: RunInterpreter(); break;
    case kWaitLineClick:
    case kWaitClick: RunClickWait(); break;
    case kWaitVoice: if (!VoicePlaying()) g.InputWait = kWaitNone; break;
    case kWaitSound: if (!EffectSoundPlaying()) g.InputWait = kWaitNone; break;
    case kWaitVoiceAndSound: if (!VoicePlaying() && !EffectSoundPlaying()) g.InputWait = kWaitNone; break;
    default: break;
  }
  // Message typing advances by one frame, in every case.
  scene::TypeMessageStep();
}

void RunGameMode() {
  switch (g.GameMode) {
    case kModeScript: RunScriptMode(); break;
    case kModeTitleScreen: screens::TitleFrameHook(); break;
    case kModeCredits:
      if (g.StaffRollReady != 0) script::ExecuteScriptStep(0);
      screens::TickStaffRoll();
      break;
    default: break;  // choices, click maps and the gallery act on input only
  }
}

// Steps 2 to 7 of a frame; returns when the frame has nothing more to do but draw.
void RunFrameLogic() {
  sound::UpdateSound();
  if (g.WaitTimer != 0) {
    // The interpreter runs from the frame after the one in which the timer runs out.
    g.WaitTimer -= kFramePeriodMs + kFramePeriodMs * g.LagFrames;
    if (g.WaitTimer < 0) g.WaitTimer = 0;
    return;
  }
  if (g.EffectWait != kEffectNone || g.ConfirmActive != kDialogNone) return;
  // The quick buttons follow the state a system screen left behind.
  if (g.SystemScreen == kScreenNone && g.PrevSystemScreen != kScreenNone) script::Commands.UpdateQuickButtonStates();
  g.PrevSystemScreen = g.SystemScreen;
  switch (g.SystemScreen) {
    case kScreenNone:
    case kScreenPanic: RunGameMode(); break;
    case kScreenBacklog: screens::TickBacklogScreen(); break;
    case kScreenSettings: screens::TickConfigScreen(); break;
    case kScreenDictionary: screens::DictionaryScrollStep(); break;
    default: break;  // window hidden, backlog replay, save/load: input only
  }
}

}  // namespace

int32_t ComputeLagFrames(int32_t elapsed_ms) {
  if (elapsed_ms < kFramePeriodMs) return 0;
  const int32_t lag = elapsed_ms / kFramePeriodMs;
  return lag > kLagLimit ? 0 : lag;
}

void RunFrame() {
  // A consumed input event ends the frame's logic: only drawing follows.
  if (!PollInput()) RunFrameLogic();
  Draw();
}

int32_t PumpFrame() {
  g.FrameStartTime = platform::GetMillisecondCount();
  PollInput();
  sound::UpdateSound();
  Draw();
  g.LagFrames = ComputeLagFrames(MillisecondsSinceFrameStart());
  platform::PresentScreen();
  return g.LagFrames;
}

bool RunFrameLoopOnce() {
  g.FrameStartTime = platform::GetMillisecondCount();
  RunFrame();
  if (platform::PumpWindowMessages() == -1) return false;
  g.LagFrames = ComputeLagFrames(MillisecondsSinceFrameStart());
  platform::PresentScreen();
  g.FrameCounter += 1;
  // A first start's glyph cache is built between the frames, after the first is shown.
  scene::ContinueGlyphCacheBuild();
  return true;
}

void RunFrameLoop() {
  while (g.QuitRequested == 0) {
    // A quit signal ends the loop as closing the window does: the shutdown follows.
    if (platform::QuitSignalled() || !RunFrameLoopOnce()) break;
  }
}

}  // namespace program
