// Scene layers that are not built yet (transitions, the message window and text,
// choices, click maps, the panic screen, movies): each is a stand-in here that does the least
// sound thing until the layer's own definition replaces it (both together fail the link).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/ansi_string.h"

namespace scene {

// Starts the screen transition of an effect number (nothing until transitions exist).
void StartTransition(int effect);
// The composer's transition step, run when a transition type is set.
void DrawTransitionStep();
// The message window with its text, face, name plate and quick buttons (scene steps 9-10).
void DrawMessageWindow();
// The click-wait icon (scene step 12).
void DrawClickWaitIcon();
// The click map (game mode 3), the choice buttons (2) and the panic screen.
void DrawClickMap();
void DrawChoices();
void DrawPanicScreen();
// The movie graph of ANIM: true while one is on screen (it is drawn, nothing else is).
bool DrawMovie();
// Names and the speaker of the message window, reset by a background change.
void ClearSpeaker();
// The height of the message window picture, against which the face is placed.
int32_t WindowHeight();

// Message text and window work the program calls at start-up and every frame.
void CreateMessageLists();      // the page lines and the four backlog lists
void CreateGlyphBuffers();      // the glyph canvas and work buffers; text handles cleared
void LoadWindowParts();         // the system window graphics
void LoadOrBuildGlyphCache();   // "_FONTSET.KYV", rebuilt when missing or made for another font
void BuildSmallFont();
void TypeMessageStep();         // one frame of message typing
void EndMessagePage();          // a click wait of kind 1 ended without a click

}  // namespace scene
