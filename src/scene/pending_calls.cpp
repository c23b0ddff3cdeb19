// Stand-ins for the calls into layers and screens that are not built yet: each does the least
// sound thing (names pass upper-cased, nothing is drawn, nothing is in use) until replaced.
#include "scene/pending_calls.h"

#include "platform/kit.h"
#include "scene/scene_state.h"

namespace scene {

platform::AnsiString FilterCgName(std::string_view name, int /*kind*/) {
  return platform::UpperCase(name);
}
void MarkCgSeen(std::string_view /*name*/) {}
void StartTransition(int /*effect*/) {}
void DrawTransitionStep() {}
bool CharacterEntryInUse(bool /*body*/, int /*index*/) { return false; }
void DrawCharacterLayer() {}
void DrawMessageWindow() {}
void DrawClickWaitIcon() {}
void DrawClickMap() {}
void DrawMapSelect() {}
void DrawViewer() {}
void DrawStaffRoll() {}
void DrawBacklogScreen() {}
void DrawConfigScreen() {}
void DrawSaveLoadScreen() {}
void DrawDictionaryScreen() {}
void DrawSystemDialog() {}
void DrawPopupMenu() {}
void DrawChoices() {}
void DrawPanicScreen() {}
void RefreshPageGraph() {}
bool DrawMovie() { return false; }
void ClearSpeaker() {}
bool CharactersShown() { return false; }
void ClearCharacters(int /*effect*/) {}
void SetStaffRollPicture(std::string_view /*name*/) {}

}  // namespace scene
