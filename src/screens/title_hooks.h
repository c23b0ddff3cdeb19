// The title's own hooks into the engine (all empty in this title) and its picture-name filter,
// which shows a variant picture without its trailing "_" and marks the variant seen.
#pragma once

#include <string_view>

#include "platform/ansi_string.h"
#include "script/command_handlers.h"

namespace screens {

// Once at the end of start-up loading; every frame in game mode 4; after every graphics
// restore and slot load; mouse release and wheel in game mode 4; after the quick buttons.
void TitleInitHook();
void TitleFrameHook();
void TitleRestoreHook();
void TitleReleaseHook();
void TitleWheelHook();
void TitleDrawHook();

// The name to show for a background (kind 1), character (2) or face (3): upper-cased; a name
// ending in "_" loses it while V900 is set, outside a recollection, and is marked seen with it.
platform::AnsiString FilterCgName(std::string_view name, int kind);

// The title unit's entries: the scene's calls (filter, map select and dictionary drawing, the
// dictionary quick buttons, the map select's snapshot) and the MAP and DICT commands.
void RegisterMapDictScreens();
void RegisterMapDictCommands(script::CommandTable& table);

}  // namespace screens
