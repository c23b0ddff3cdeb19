// The return to plain script play and the reload of the system pictures, which the dropped
// file, the interpreter, the confirmation panels and the save loader run.
#include "program/play_reset.h"

#include "core/game_config.h"
#include "platform/kit.h"
#include "program/input_targets.h"
#include "resources/picture_loader.h"
#include "scene/picture_cache.h"
#include "scene/scene_state.h"
#include "script/engine_variables.h"
#include "script/script_state.h"
#include "script/variables.h"

namespace program {

using namespace core;  // the shared state every step of the program reads

namespace {

void CloseOpenSystemScreen() {
  switch (g.SystemScreen) {
    case kScreenWindowHidden: g.SystemScreen = kScreenNone; break;
    case kScreenBacklog: Targets.CloseBacklogScreen(); break;
    case kScreenBacklogReplay: Targets.LeaveBacklogReplay(); break;
    case kScreenSettings: Targets.CloseConfigScreen(1); break;  // as cancelled
    case kScreenSaveLoad: Targets.CloseSaveLoadScreen(); break;
    case kScreenDictionary: Targets.CloseDictionaryScreen(); break;
    default: break;
  }
}

// The zoom layers (with the zoom picture and its graph), characters, objects and face go.
void ClearScene() {
  script::SetVariable(100, 0);
  Targets.ClearZoomLayers();
  Targets.DeleteCharacter(-1);
  g.RunAgain = 0;
  Targets.DeleteScriptObject(-1);
  Targets.ShowFace("", 0);
}

void StopSounds() {
  Targets.StopVoice();
  Targets.StopSe();
  Targets.PlayBgm(0);
  Targets.StopLoopSe(0);
}

// No cancel target, no tint, no forced auto, the message window not shown, window type 0.
void ResetPlayState() {
  script::Script.CancelTarget = 0;
  script::SetS(script::kSPictureTint, 0);
  script::SetS(script::kSForcedAuto, 0);
  script::SetS(script::kSWindowShown, 0);
  script::SetS(script::kSWindowType, -1);
  Targets.SetWindowType(0);
}

void EndModeScreen() {
  switch (g.GameMode) {
    case kModeChoices: Targets.EndChoices(); break;
    case kModeClickMap: Targets.EndClickMap(); break;
    case kModeTitleScreen: Targets.EndMapSelect(); break;
    case kModeGallery: Targets.CloseViewer(); break;
    default: return;  // script, credits and a stopped interpreter stay
  }
  g.GameMode = kModeScript;
}

}  // namespace

void CloseSystemScreens() {
  // The right-click menu or the top bar goes with the play it was opened over.
  Targets.ClosePopupMenu();
  CloseOpenSystemScreen();
  ClearScene();
  StopSounds();
  ResetPlayState();
  // A running recollection ends.
  if (script::GetS(script::kSPlayState) == script::kPlayRecollection) {
    Targets.CloseViewer();
    script::SetS(script::kSPlayState, script::kPlayTitle);
  }
  EndModeScreen();
  g.InputWait = kWaitNone;
  Targets.EndMessagePage();
  // A line the story handed over while a screen held the typing back (the dictionary opened
  // by the script) is the left story's: it is never typed.
  Targets.DropPendingLine();
}

void ReloadSystemGraphics(int flag) {
  scene::LoadPicture("", nullptr, nullptr);  // an empty name flushes the picture cache
  if (flag == 0) return;
  platform::FreeAllSoftImages();
  scene::LoadWindowParts();
  scene::TransitionState& t = scene::Scene.transition;
  if (!t.RulePictureName.empty()) t.RuleMaskImage = resources::LoadImage(t.RulePictureName);
}

void RegisterCommands(script::CommandTable& table) {
  table.ReloadSystemGraphics = ReloadSystemGraphics;
  table.CloseSystemScreens = CloseSystemScreens;
}

}  // namespace program
