// Confirmation panels: the system message texts ("_sys_mes"), opening a panel of a kind, its
// drawing (with the saved notice's fade and the name entry), hover, clicks and yes actions.
#pragma once

#include <string_view>

#include "core/game_config.h"
#include "platform/ansi_string.h"
#include "screens/dialog_state.h"
#include "script/command_handlers.h"

namespace screens {

// Panel kinds: the values of ConfirmActive.
using enum core::SystemDialogKind;

// Indexes of SystemMessages.
enum SystemMessageIndex {
  kMessageSaved = 0,
  kMessageExit = 1,
  kMessageEndRecollection = 2,
  kMessageTitle = 3,
  kMessageLoad = 4,
  kMessageDelete = 5,
  kMessageOverwriteCopy = 6,
  kMessageOverwriteSave = 7,
  kMessageChangeName = 8,
  kMessageCannotSave = 9,
};

// The texts' defaults, then the "_sys_mes" lines "KEY,text" (a later line for a key wins).
void LoadSystemMessages();
// The default texts alone; then each "KEY,text" line of a list.
void SetDefaultSystemMessages();
void ApplySystemMessageLine(std::string_view line);

// Opens a panel of a kind with its text (lines split at line feeds). A panel already open
// stays and the request is dropped: only one panel is open at a time.
void ShowSystemDialog(const platform::AnsiString& text, int kind);
// Once per composed frame while a panel is open.
void DrawSystemDialog();
void UpdateSystemDialogHover();
// bit value 1 the left button, 2 the right one.
void ClickSystemDialog(int buttons);
void CloseSystemDialog();
// Makes the panel's graphs again from its soft images (at opening and after a device loss).
void RecreateDialogTextures();
// Adds a line under the open panel's text (the name entry's reason for a refused character).
void AddSystemDialogLine(const platform::AnsiString& line);

// Fills the composer's and the quick buttons' entries of scene::Screens, and the commands.
void RegisterDialogScreens();
void RegisterDialogCommands(script::CommandTable& table);

}  // namespace screens
