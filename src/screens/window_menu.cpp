// The window menu bar: built for window mode only, its items greyed by the open screen, the
// level asked for and the script's save restriction S0.
#include "screens/window_menu.h"

#include "core/game_config.h"
#include "platform/kit.h"
#include "scene/message_window.h"
#include "script/engine_variables.h"
#include "script/variables.h"

namespace screens {

using core::g;

namespace {

// Items that UpdateWindowMenuItems switches by group.
void EnableItems(bool save, bool load, bool config, bool way_out) {
  platform::SetMenuItemEnabledByName(kMenuSave, save ? 1 : 0);
  platform::SetMenuItemEnabledByName(kMenuLoad, load ? 1 : 0);
  platform::SetMenuItemEnabledByName(kMenuConfig, config ? 1 : 0);
  for (const char* label : {kMenuExit, kMenuBackToTitle}) {
    platform::SetMenuItemEnabledByName(label, way_out ? 1 : 0);
  }
}

}  // namespace

void AddStandardSizeItem() { platform::AddMenuItemByName("", kMenuStandardSize, 'N'); }

void BuildWindowMenu(int with_items) {
  platform::ResetWindowMenu();
  // The bar was emptied: the follow-up of the window scale may add its item again.
  g.StandardSizeItemShown = 0;
  if (g.ScreenMode != core::kWindowed) return;  // full screen and maximised have no menu bar
  if (with_items != 0) {
    platform::AddMenuItemByName("", kMenuExit, 'Q');
    platform::AddMenuItemByName("", kMenuSave, 'S');
    platform::AddMenuItemByName("", kMenuLoad, 'L');
    platform::AddMenuItemByName("", kMenuConfig, 'C');
    platform::AddMenuItemByName(kMenuExit, kMenuBackToTitle, 'T');
    platform::AddMenuItemByName(kMenuExit, kMenuExitGame, 'X');
    if (script::GetS(script::kSPlayState) == script::kPlayRecollection)
      platform::AddMenuItemByName(kMenuExit, kMenuEndRecollection, 'R');
    if (g.WindowScale != 1.0) {
      AddStandardSizeItem();
      g.StandardSizeItemShown = 1;
    }
    platform::AddMenuItemByName("", kMenuMaximise, 'M');
  }
  // Saving and loading need a game in play.
  if (script::GetS(script::kSPlayState) != script::kPlayGame) {
    platform::SetMenuItemEnabledByName(kMenuSave, 0);
    platform::SetMenuItemEnabledByName(kMenuLoad, 0);
  }
}

void UpdateWindowMenuItems(int level) {
  const int32_t restriction = script::GetS(script::kSSaveRestriction);
  bool save = level < 1 && restriction < 1;
  bool load = level < 2 && restriction < 2;
  bool others = level < 3 && restriction < 3;
  bool way_out = others;
  // The save, load and settings screens open only from plain play: under any screen their
  // items would do nothing. The dictionary, a page of the story, keeps the way to the title
  // and out of the game; the other screens cover the game and take it too.
  if (g.SystemScreen != core::kScreenNone) save = load = others = false;
  if (g.SystemScreen != core::kScreenNone && g.SystemScreen != core::kScreenDictionary) way_out = false;
  EnableItems(save, load, others, way_out);
  scene::Window.HoveredQuickButton = 0;
}

}  // namespace screens
