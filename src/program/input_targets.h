// The places the input routing hands the player's input to (message window, choices, system
// screens, sound), gathered in one table so that a test can see which way an event went. Each
// entry holds the unit's own function; the program never changes them.
#pragma once

#include <string_view>

#include "platform/ansi_string.h"
#include "scene/background_layer.h"
#include "scene/characters.h"
#include "scene/choices.h"
#include "scene/click_map.h"
#include "scene/face.h"
#include "scene/message_text.h"
#include "scene/message_window.h"
#include "scene/objects.h"
#include "scene/quick_buttons.h"
#include "scene/text_images.h"
#include "screens/backlog.h"
#include "screens/gallery_viewer.h"
#include "screens/config_screen.h"
#include "screens/dictionary.h"
#include "screens/map_select.h"
#include "screens/screen_modes.h"
#include "screens/staff_roll.h"
#include "screens/popup_menu.h"
#include "screens/saveload_screen.h"
#include "screens/system_dialog.h"
#include "screens/title_hooks.h"
#include "script/script_slots.h"
#include "sound/channels.h"

namespace program {

// Each entry is a plain function pointer with a default member initialiser, so a default-built
// table already points every entry at its unit's function, and callers reach a unit only through
// the table.
struct InputTargets {
  // Script loading (a dropped file).
  int (*LoadScript)(std::string_view text, int is_call) = script::LoadScript;

  // Message text, window and quick buttons.
  void (*FlushMessageText)() = scene::FlushMessageText;
  void (*EndMessagePage)() = scene::EndMessagePage;
  // CloseSystemScreens calls this last, after the input wait is cleared and the page is ended, so
  // a line held back while a screen was open is dropped rather than typed into the next play.
  void (*DropPendingLine)() = scene::DropPendingLine;
  void (*ShowWindowFade)(int duration) = scene::ShowWindowFade;
  // ResetPlayState stores -1 as the script's window type first and then sets type 0 here.
  void (*SetWindowType)(int type) = scene::SetWindowType;
  void (*QuickButtonAction)(int n) = scene::QuickButtonAction;
  bool (*ClickQuickButton)() = scene::ClickQuickButton;
  void (*QuickButtonReleaseHook)() = scene::QuickButtonReleaseHook;

  // Choices, click maps and the scene cleared on a return to script play.
  void (*PickChoice)(int buttons) = scene::PickChoice;
  void (*HoverChoices)() = scene::HoverChoices;
  // EndModeScreen calls this, or EndClickMap, EndMapSelect or CloseViewer, for the current game
  // mode, and then sets the mode back to script.
  void (*EndChoices)() = scene::EndChoices;
  void (*EndClickMap)() = scene::EndClickMap;
  void (*ClearZoomLayers)() = scene::ClearZoomLayers;
  // ClearScene passes -1 here and to DeleteScriptObject to clear the scene's characters and
  // objects.
  void (*DeleteCharacter)(int slot) = scene::DeleteCharacter;
  void (*DeleteScriptObject)(int n) = scene::DeleteScriptObject;
  // ClearScene calls this with an empty name and mode 0 to take the face away.
  void (*ShowFace)(std::string_view name, int mode) = scene::ShowFace;

  // Sound.
  void (*StopVoice)() = sound::StopVoice;
  void (*StopSe)() = sound::StopSe;
  // StopSounds calls this with 0 after the voice and sound effects stop, and calls StopLoopSe with
  // channel 0.
  void (*PlayBgm)(int n) = sound::PlayBgm;
  void (*StopLoopSe)(int channel) = sound::StopLoopSe;
  void (*ApplyVolumes)() = sound::ApplyVolumes;

  // Screen modes, confirmation panels, the right-click menu.
  void (*SetScreenMode)(int mode) = [](int mode) { screens::SetScreenMode(mode); };
  void (*ShowSystemDialog)(const platform::AnsiString& text, int kind) = screens::ShowSystemDialog;
  void (*ClickSystemDialog)(int buttons) = screens::ClickSystemDialog;
  void (*UpdateSystemDialogHover)() = screens::UpdateSystemDialogHover;
  bool (*HandleRightClickMenu)(int buttons) = screens::HandleRightClickMenu;
  void (*UpdatePopupMenuHover)() = screens::UpdatePopupMenuHover;
  // CloseSystemScreens calls this before anything else, so the right-click menu goes with the play
  // it was opened over.
  void (*ClosePopupMenu)() = screens::ClosePopupMenu;

  // Backlog list and replay.
  void (*OpenBacklogScreen)() = screens::OpenBacklogScreen;
  // A return to script play calls this for the backlog list and LeaveBacklogReplay for the replay,
  // since each screen state has its own way out.
  void (*CloseBacklogScreen)() = screens::CloseBacklogScreen;
  void (*ClickBacklogScreen)(int buttons) = screens::ClickBacklogScreen;
  void (*ReleaseBacklogScreen)() = screens::ReleaseBacklogScreen;
  void (*UpdateBacklogHover)() = screens::UpdateBacklogHover;
  void (*WheelBacklogScreen)() = screens::WheelBacklogScreen;
  void (*EnterBacklogReplay)() = screens::EnterBacklogReplay;
  void (*LeaveBacklogReplay)() = screens::LeaveBacklogReplay;
  void (*ClickBacklogReplay)(int buttons) = screens::ClickBacklogReplay;
  void (*WheelBacklogReplay)() = screens::WheelBacklogReplay;

  // Settings, save/load and dictionary screens.
  void (*OpenConfigScreen)() = screens::OpenConfigScreen;
  // A non-zero argument closes the settings screen as cancelled, which is how
  // CloseOpenSystemScreen closes it.
  void (*CloseConfigScreen)(int cancel) = screens::CloseConfigScreen;
  void (*ClickConfigScreen)(int buttons) = screens::ClickConfigScreen;
  void (*UpdateConfigHover)() = screens::UpdateConfigHover;
  void (*OpenSaveLoadScreen)(int is_save) = screens::OpenSaveLoadScreen;
  void (*CloseSaveLoadScreen)() = screens::CloseSaveLoadScreen;
  void (*ClickSaveLoadScreen)(int buttons) = screens::ClickSaveLoadScreen;
  void (*UpdateSaveLoadHover)() = screens::UpdateSaveLoadHover;
  void (*CloseDictionaryScreen)() = screens::CloseDictionaryScreen;
  void (*DictionaryInput)(int buttons) = screens::DictionaryInput;
  void (*DictionaryRelease)() = screens::DictionaryRelease;
  void (*DictionaryHover)() = screens::DictionaryHover;
  void (*DictionaryWheel)() = screens::DictionaryWheel;

  // Map select, gallery viewer and credits roll.
  void (*PickMapArea)(int buttons) = screens::PickMapArea;
  void (*TitleReleaseHook)() = screens::TitleReleaseHook;
  void (*HoverMapSelect)() = screens::HoverMapSelect;
  void (*TitleWheelHook)() = screens::TitleWheelHook;
  void (*EndMapSelect)() = screens::EndMapSelect;
  void (*ClickViewer)(int buttons) = screens::ClickViewer;
  void (*ReleaseViewer)() = screens::ReleaseViewer;
  void (*UpdateViewerHover)() = screens::UpdateViewerHover;
  void (*ViewerWheel)() = screens::ViewerWheel;
  // This closes the gallery mode and also ends a running recollection before the play state goes
  // back to the title.
  void (*CloseViewer)() = screens::CloseViewer;
  void (*ClickStaffRoll)(int buttons) = screens::ClickStaffRoll;
};

// Both the input routing and the return to script play in play_reset.cpp call their targets
// through this one table.
extern InputTargets Targets;

}  // namespace program
