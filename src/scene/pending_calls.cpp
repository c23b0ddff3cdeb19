// Stand-ins for the scene layers that are not built yet: nothing is drawn, nothing is in use.
#include "scene/pending_calls.h"

namespace scene {

void StartTransition(int /*effect*/) {}
void DrawTransitionStep() {}
bool CharacterEntryInUse(bool /*body*/, int /*index*/) { return false; }
void DrawCharacterLayer() {}
void DrawMessageWindow() {}
void DrawClickWaitIcon() {}
void DrawClickMap() {}
void DrawChoices() {}
void DrawPanicScreen() {}
bool DrawMovie() { return false; }
void ClearSpeaker() {}
bool CharactersShown() { return false; }
void ClearCharacters(int /*effect*/) {}
void LoadWindowParts() {}
void BuildSmallFont() {}
void TypeMessageStep() {}
void ResetTypingAtPageEnd() {}
void EmptyWindowHook() {}
void EndPageNamePlate() {}
bool ControlWord(std::string_view /*text*/) { return false; }
int32_t CurrentFaceTextShift() { return 0; }
void SetTypingState(int32_t /*state*/) {}
int32_t ShownCharacterCount() { return 0; }
platform::AnsiString CharacterSlotName(int /*slot*/) { return {}; }
int32_t CharacterLine() { return 0; }

}  // namespace scene
