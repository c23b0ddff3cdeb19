// The graphics restore: the message window, the page's characters, quick buttons, icon and popup
// graphs from their soft images, the part caches emptied, then the scene and the open screen
// shown again.
#include "screens/graphics_restore.h"

#include "core/game_config.h"
#include "platform/kit.h"
#include "scene/background_layer.h"
#include "scene/characters.h"
#include "scene/choices.h"
#include "scene/face.h"
#include "scene/message_text.h"
#include "scene/message_window.h"
#include "scene/objects.h"
#include "scene/scene_state.h"
#include "scene/text_images.h"
#include "screens/backlog.h"
#include "screens/gallery_viewer.h"
#include "screens/config_screen.h"
#include "screens/dictionary.h"
#include "screens/map_select.h"
#include "screens/popup_menu.h"
#include "screens/saveload_screen.h"
#include "screens/staff_roll.h"
#include "screens/system_dialog.h"
#include "screens/title_hooks.h"

namespace screens {

namespace {

using scene::Scene;
using scene::Window;

// A missing soft image (-1) yields no graph instead of a call into the kit; every graph in this
// file is rebuilt through this helper.
int32_t GraphOf(int32_t image) { return image == -1 ? -1 : platform::GraphFromSoftImage(image); }

// Runs right after FreeAllGraphs, so the old handles are overwritten without being freed again;
// each window graph comes back from the soft image the window keeps.
void RestoreWindowGraphs() {
  scene::TextPage.PageImageChanged = 1;  // the composer makes the page graph again
  scene::RemakeGlyphGraphs();
  Window.WindowGraph = GraphOf(Window.WindowImage);
  Window.NamePlateGraph = GraphOf(Window.NamePlateImage);
  scene::Message.NameGraph = GraphOf(scene::Message.NameImage);
  Window.WindowOverlayGraph = GraphOf(Window.WindowOverlayImage);
  Window.WindowFaceGraph = GraphOf(Window.WindowFaceImage);
  // A quick button whose state is -1 keeps every graph at -1 and so draws nothing; any other
  // button gets one graph per image.
  for (scene::QuickButton& b : Window.QuickButtons) {
    b.graphs.fill(-1);
    if (b.state == -1) continue;
    for (size_t i = 0; i < b.images.size(); ++i) b.graphs[i] = GraphOf(b.images[i]);
  }
  Window.ClickIconGraph = GraphOf(Window.ClickIconImage);
  // The panic graph has no soft image kept here, so it stays none after a restore.
  Window.PanicGraph = -1;
}

// Graphs that are gone read as none; the soft images stay in the picture cache.
void ForgetSceneGraphs() {
  Scene.background.graph = -1;
  Scene.overlay.graph = -1;
  Scene.zoom.graph = -1;
  Scene.transition.TransitionGraph = -1;
  Scene.transition.RuleMaskGraph = -1;
  Scene.face.graph = -1;
  Scene.face.partGraph = -1;
  // Emptying both character caches and the background part cache leaves no entry holding a handle
  // that FreeAllGraphs has already removed.
  for (auto* cache : {Scene.CharacterBodyCache.data(), Scene.CharacterPartCache.data()})
    for (int i = 0; i < scene::kCharacterBodyEntries; ++i) cache[i] = {};
  for (scene::PartCacheEntry& e : Scene.BackgroundPartCache) e = {};
  Scene.ObjectGraphs.fill(-1);
  scene::ForgetChoiceGraphs();
}

// Only the backlog, settings, save/load and dictionary screens keep graphs of their own; any other
// system screen needs nothing here.
void RestoreOpenScreen() {
  switch (core::g.SystemScreen) {
    case core::kScreenBacklog: RecreateBacklogTextures(); break;
    case core::kScreenSettings: RecreateConfigTextures(); break;
    case core::kScreenSaveLoad: RecreateSaveScreenTextures(); break;
    case core::kScreenDictionary: RecreateDictionaryGraphs(); break;
    default: break;
  }
}

// Draws the scene again from the names kept in Scene, since ForgetSceneGraphs left its graphs at
// -1.
void ShowSceneAgain() {
  scene::ShowBackgroundAgain();
  scene::ReshowCharacters();
  scene::ShowOverlay(Scene.overlay.name, -1);
  scene::ShowFace(Scene.face.name, -1);
}

// Choices need the scene and the choice graphs, a click map only the choices; the title-screen
// mode is the map select, whose graphs come from its kept soft images.
void RestoreGameMode() {
  switch (core::g.GameMode) {
    case core::kModeScript: ShowSceneAgain(); break;
    case core::kModeChoices:
      ShowSceneAgain();
      scene::RemakeChoiceGraphs();
      break;
    case core::kModeClickMap: scene::RemakeChoiceGraphs(); break;
    case core::kModeTitleScreen: RecreateMapSelectGraphs(); break;
    case core::kModeGallery: RecreateViewerTextures(); break;
    case core::kModeCredits: RecreateStaffRollTextures(); break;
    default: break;
  }
}

}  // namespace

// Order matters: all graphs are freed first so every later step only creates, and scene graphs are
// forgotten before the open screen and game mode are shown. With flag 0 it stops after the window,
// popup, dialog, objects and title hook.
void RestoreGraphics(int flag) {
  platform::FreeAllGraphs();
  RestoreWindowGraphs();
  RestorePopupMenu();
  ForgetSceneGraphs();
  // Dialog textures are rebuilt only while a confirm dialog is open.
  if (core::g.ConfirmActive != kDialogNone) RecreateDialogTextures();
  scene::RebuildObjects();
  TitleRestoreHook();
  if (flag == 0) return;
  RestoreOpenScreen();
  RestoreGameMode();
}

}  // namespace screens
