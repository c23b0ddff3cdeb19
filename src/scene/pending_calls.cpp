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
void CreateMessageLists() {}
void CreateGlyphBuffers() {}
void LoadWindowParts() {}
void LoadOrBuildGlyphCache() {}
void BuildSmallFont() {}
void TypeMessageStep() {}
void EndMessagePage() {}
void FlushMessageText() {}
void ShowWindowFade(int) {}
void SetWindowType(int) {}
void QuickButtonAction(int) {}
bool ClickQuickButton() { return false; }
void QuickButtonReleaseHook() {}
void PickChoice(int) {}
void HoverChoices() {}
void EndChoices() {}
void EndClickMap() {}
void DeleteCharacter(int) {}
void DeleteScriptObject(int) {}
void ShowFace(const platform::AnsiString&, int) {}

}  // namespace scene
