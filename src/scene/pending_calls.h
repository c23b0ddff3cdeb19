// Scene layers that are not built yet (the message window and text,
// choices, click maps, the panic screen, movies): each is a stand-in here that does the least
// sound thing until the layer's own definition replaces it (both together fail the link).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/ansi_string.h"

namespace scene {

// The click map (game mode 3), the choice buttons (2) and the panic screen.
void DrawClickMap();
void DrawChoices();
// The movie graph of ANIM: true while one is on screen (it is drawn, nothing else is).
bool DrawMovie();
// The height of the message window picture, against which the face is placed.
int32_t WindowHeight();

// Message text and window work the program calls at start-up and every frame.
void BuildSmallFont();
// Writes a string of the small font into a soft image, 8 pixels per half-width unit; `width`
// limits its length (the right-click menu, the save slots).
void DrawSmallString(std::string_view text, int x, int y, int image, uint32_t colour, int width);

// Message text state the page end and the relayout change (the text engine's own values).
void ResetTypingAtPageEnd();    // TextLine, TextColumn, CharDelay, CharDelayReload, AtOnce := 0
void EmptyWindowHook();         // the message window's page-end hook
// The name plate at the page end: with Cfg[41] a shown plate goes at once, else it stays
// until the next line starts.
void EndPageNamePlate();
bool ControlWord(std::string_view text);  // runs a control word; true when typing stops
int32_t CurrentFaceTextShift(); // FaceTextShift: pixels added to x while a face is shown
void SetTypingState(int32_t state);
// The standing characters recorded with a page: the shown count (-1 the fixed mode), the name
// of a slot, and the backlog's CharacterLine.
int32_t ShownCharacterCount();
platform::AnsiString CharacterSlotName(int slot);
int32_t CharacterLine();

// Choices and click maps.
void PickChoice(int buttons);
void HoverChoices();
void EndChoices();
void EndClickMap();
// The scene snapshot: the scene composed into a screen-sized soft image that the scene owns
// (replaced by the next capture); -1 when none was made.
int CaptureSceneSnapshot();
// Characters, objects and the face that a return to plain script play clears.
void DeleteScriptObject(int n);     // -1 or 255: all

}  // namespace scene
