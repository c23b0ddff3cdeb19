// Stand-ins for the scene layers that are not built yet: nothing is drawn, nothing is in use.
#include "scene/pending_calls.h"

#include "core/game_config.h"

namespace scene {

void DrawClickMap() {}
void DrawChoices() {}
bool DrawMovie() { return false; }
// The window picture of type 0 is Cfg[22] high until the window itself is loaded.
int32_t WindowHeight() { return core::g.Config.Cfg[22]; }
void BuildSmallFont() {}
void DrawSmallString(std::string_view, int, int, int, uint32_t, int) {}
int32_t ShownCharacterCount() { return 0; }
platform::AnsiString CharacterSlotName(int /*slot*/) { return {}; }
int32_t CharacterLine() { return 0; }
void PickChoice(int) {}
void HoverChoices() {}
void EndChoices() {}
void EndClickMap() {}
int CaptureSceneSnapshot() { return -1; }
void DeleteScriptObject(int) {}

}  // namespace scene
