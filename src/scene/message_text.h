// The message text engine: the page being typed, the typing step with its line breaking,
// control words and ruby, the player-name markers and the speaker's name plate.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/ansi_string.h"
#include "script/command_handlers.h"

namespace scene {

using platform::AnsiString;

// Values of TypingState. The interpreter does not run while a line is being typed.
constexpr int32_t kTypingIdle = 0;    // the last line is complete
constexpr int32_t kTypingPaced = 1;   // typing at the set pace
constexpr int32_t kTypingAtOnce = 2;  // typing the rest of the line at once

// Values of NamePlateState.
constexpr int32_t kPlateNone = 0;
constexpr int32_t kPlateShown = 1;
constexpr int32_t kPlateUntilNextLine = 2;  // shown until the next message line starts

// The page being typed (one instance); its lines are TextPage.PageLines (text_images.h).
// AutoMode, AutoCount, SkipHeld and SkipUnread are shared with the frame loop (core::g).
struct MessageTextState {
  AnsiString PendingLine;          // handed over by the interpreter, not yet in the page
  int32_t TypePos = 1;             // 1-based byte position of the next character, last line
  int32_t TypingState = kTypingIdle;  // a kTyping value
  int32_t TextColumn = 0;          // half-width units
  int32_t TextLine = 0;
  int32_t TextColor = 0;           // ARGB of the characters typed next
  int32_t AtOnce = 0;              // the rest of the page without pace limits
  int32_t CharDelay = 0;           // frames left before the next step ([S n])
  int32_t CharDelayReload = 0;
  int32_t AutoTextLength = 0;      // summed line lengths when MessageWaitMode is set
  int32_t TypingDelay = 0;         // half-width units per step, 0 the whole line at once
  int32_t NamePlateState = kPlateNone;  // a kPlate value
  AnsiString Speaker;
  int32_t NameImage = -1;          // Cfg[47] x Cfg[48], made with the window parts
  int32_t NameGraph = -1;
  AnsiString CurrentVoice;         // replayed by the voice button
};

extern MessageTextState Message;

// One typing step: takes a handed-over line into the page, then types at the page's pace.
// Does nothing while a system screen is open.
void TypeMessageStep();
// Completes the line on screen: every later line of the page is typed at once too.
void FlushMessageText();
// Forgets a line handed over while a system screen held the typing back: the story it belongs
// to was left (back to the title, a load, a dropped script).
void DropPendingLine();
// Runs the control word written between '[' and ']'; true when typing stops for this step.
bool ControlWord(std::string_view text);
// Ruby over the place where the next character will be typed.
void DrawRubyText(std::string_view text);
// In auto mode: frames before an auto-mode click wait ends, from a text length.
void SetAutoWaitFromLength(int32_t n);
// "＄０"-"＄３" and "$0"-"$3" replaced by the four names of the game.
AnsiString SubstituteNameVariables(std::string_view text);
// Draws the speaker's name into the name plate; an empty name hides the plate.
void SetSpeakerName(const AnsiString& name, int32_t colour);
// Draws the page's character images inside the text area of the window (composer).
void DrawMessageGlyphs();
// The name plate and speaker emptied (a background change).
void ClearSpeaker();
// The page end's reach into the typing state: position and pace back to the page start; a
// shown name plate goes at once (Cfg[41]) or stays until the next line starts.
void ResetTypingAtPageEnd();
void EndPageNamePlate();
int32_t CurrentFaceTextShift();
void SetTypingState(int32_t state);
// Back to the start values (a new run or a test); frees the name graph.
void ResetMessageText();

// The text engine's entries of the command table (message records, waits, reset calls).
void RegisterMessageCommands(script::CommandTable& table);

}  // namespace scene
