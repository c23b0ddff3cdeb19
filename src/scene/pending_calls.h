// Calls the scene makes into layers and screens that are not built yet (characters, objects,
// transitions, the message window and text, the system screens, the gallery's seen marks).
// Each is a plain function here that does the least sound thing until its own work replaces it.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/ansi_string.h"

namespace scene {

// The picture-name filter of the title unit: upper case (variant names come later).
platform::AnsiString FilterCgName(std::string_view name, int kind);
// The gallery's seen mark of a shown picture (nothing until the gallery registry exists).
void MarkCgSeen(std::string_view name);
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
// Screens of the game modes: click map (3), map select (4), gallery viewer (5), credits (7).
void DrawClickMap();
void DrawMapSelect();
void DrawViewer();
void DrawStaffRoll();
// System screens: backlog (2), settings (4), save/load (5), dictionary (6).
void DrawBacklogScreen();
void DrawConfigScreen();
void DrawSaveLoadScreen();
void DrawDictionaryScreen();
// The open confirmation panel, and the right-click menu or top bar when one is open.
void DrawSystemDialog();
void DrawPopupMenu();
void DrawChoices();
void DrawPanicScreen();
// The backlog replay's page graph, remade when its page changed.
void RefreshPageGraph();
// The movie graph of ANIM: true while one is on screen (it is drawn, nothing else is).
bool DrawMovie();
// Names and the speaker of the message window, reset by a background change.
void ClearSpeaker();
// Whether any character is shown, and clearing them with a transition.
bool CharactersShown();
void ClearCharacters(int effect);
// The credits roll's picture (BG while the roll runs).
void SetStaffRollPicture(std::string_view name);

}  // namespace scene
