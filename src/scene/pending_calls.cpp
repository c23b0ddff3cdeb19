// Stand-ins for the scene layers that are not built yet: nothing is drawn, nothing is in use.
#include "scene/pending_calls.h"

namespace scene {

void StartTransition(int /*effect*/) {}
void DrawTransitionStep() {}
bool CharacterEntryInUse(bool /*body*/, int /*index*/) { return false; }
void DrawCharacterLayer() {}
void DrawClickMap() {}
void DrawChoices() {}
bool DrawMovie() { return false; }
bool CharactersShown() { return false; }
void ClearCharacters(int /*effect*/) {}
void BuildSmallFont() {}
int32_t ShownCharacterCount() { return 0; }
platform::AnsiString CharacterSlotName(int /*slot*/) { return {}; }
int32_t CharacterLine() { return 0; }
void ShowFace(const platform::AnsiString& /*name*/, int /*mode*/) {}
bool DrawFace() { return false; }
void PickChoice(int) {}
void HoverChoices() {}
void EndChoices() {}
void EndClickMap() {}
void DeleteCharacter(int) {}
void DeleteScriptObject(int) {}

}  // namespace scene
