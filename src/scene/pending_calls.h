// Scene layers that are not built yet (characters, transitions, the message window and text,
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
// Whether a character slot still draws this body (body) or part entry of the caches.
bool CharacterEntryInUse(bool body, int index);
// Characters of the scene, drawn between the object layers 1 and 2.
void DrawCharacterLayer();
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
// Whether any character is shown, and clearing them with a transition.
bool CharactersShown();
void ClearCharacters(int effect);

// Message text and window work the program calls at start-up and every frame.
void CreateMessageLists();      // the page lines and the four backlog lists
void CreateGlyphBuffers();      // the glyph canvas and work buffers; text handles cleared
void LoadWindowParts();         // the system window graphics
void LoadOrBuildGlyphCache();   // "_FONTSET.KYV", rebuilt when missing or made for another font
void BuildSmallFont();
void TypeMessageStep();         // one frame of message typing
void EndMessagePage();          // a click wait of kind 1 ended without a click

// Message text, window and quick buttons the input routing reaches.
void FlushMessageText();        // the rest of the line at once
void ShowWindowFade(int duration);
void SetWindowType(int type);
void QuickButtonAction(int n);
bool ClickQuickButton();        // true when the hovered quick button acted
void QuickButtonReleaseHook();
// Choices and click maps.
void PickChoice(int buttons);
void HoverChoices();
void EndChoices();
void EndClickMap();
// Characters, objects and the face that a return to plain script play clears.
void DeleteCharacter(int slot);     // -1 or 255: all
void DeleteScriptObject(int n);     // -1 or 255: all
void ShowFace(const platform::AnsiString& name, int mode);

}  // namespace scene
