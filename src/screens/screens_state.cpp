// The one instance of the system screens' state, and the reset that brings every screen's state
// back to its start value before a game starts.
#include "screens/screens_state.h"

#include "platform/file_system.h"
#include "screens/backlog.h"
#include "screens/character_viewer.h"
#include "screens/config_screen.h"
#include "screens/dialog_state.h"
#include "screens/dictionary.h"
#include "screens/font_chooser.h"
#include "screens/gallery_index.h"
#include "screens/gallery_viewer.h"
#include "screens/map_select.h"
#include "screens/saveload_screen.h"
#include "screens/screen_modes.h"
#include "screens/staff_roll.h"

namespace screens {

ScreensState State;

void ResetScreensState() {
  State = ScreensState{};
  Backlog = BacklogState{};
  Roll = StaffRollState{};
  CharViewer = CharacterViewerState{};
  Modes = ScreenModeState{};
  Dialog = DialogState{};
  Popup = PopupState{};
  ConfigScreen = ConfigScreenState{};
  FontChooser = FontChooserState{};
  SaveScreen = SaveLoadScreenState{};
  MapSelect = MapSelectState{};
  Dictionary = DictionaryState{};
  GalleryIndex = GalleryIndexState{};
  Viewer = GalleryViewerState{};
}

bool WriteSaveFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
  return platform::ReplaceRegularFile(path, bytes);
}

}  // namespace screens
