// The start-up sequence: kit start, folders, screen mode, archives, script slots, the start
// script, the message font, and the notice shown when a required file is missing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ansi_string.h"

namespace program {

// Before a game starts: the shared state and the state of every unit back at its start value,
// so that a second game started in one process starts as the first did.
void ResetUnitStates();

// Fills the tables through which the lower units reach the higher ones (script::Commands).
void WireUnits();

// Mirrors the settings read with the configuration into the G bank and S6.
void ApplySettingsToVariables();

// Runs the start-up once, after the configuration was read and the kit set up. Returns 0 when
// it completed; after a notice (QuitRequested is set) 1 when a script or picture archive is
// missing and 2 when the start script is; -1 when the kit did not start (nothing else was
// touched).
int InitGame();

// Loads a set script ("_sprset" or "_bgset") into slot 1 and expands it into the sprite
// (mode 0) or background (mode 1) rule lines and names; a missing script leaves them empty.
void ExpandSetScript(const char* name, int mode);

// Shows a notice in a grey box in the middle of the game screen and waits for a key.
void ShowStartupNotice(const platform::AnsiString& text);

// Picks the installed fonts whose names are written in Japanese (no vertical '@' variants).
platform::StringList CollectJapaneseFonts(const std::vector<platform::AnsiString>& faces);

// DefaultFontFace, FontName, FontSizeBase and the glyph cell size from Cfg[14], Cfg[15], the
// installed fonts and the stored font name.
void ChooseMessageFont();

// The save folder: the game folder's "save" when it can be written there, else the game's own
// folder under the user's data folder (an installed game may be read-only), said on stderr.
void PrepareSaveFolder();

// The disc folder is kept only when it lies on a mounted optical disc.
void ValidateDiscFolder();

// Notices of the start-up (CP932).
extern const char* const kNoticeNoDisclessStart;
extern const char* const kNoticeStartFileMissing;

}  // namespace program
