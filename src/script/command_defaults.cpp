// Stand-ins for command bodies that the character, text, sound and screen units provide: they
// do nothing until their unit lands. Remove a line here when its unit defines the function; a
// definition left in both places fails the link instead of silently running the stand-in.
#include "core/game_config.h"
#include "script/command_handlers.h"

namespace script {

// Each of these ignores its arguments and does nothing, so script commands routed here have no
// visible effect.
void CommandSpr(int32_t, const std::vector<AnsiString>&, int32_t) {}
void CommandClearCharacters(int32_t) {}
void CommandBring(uint8_t, const std::vector<uint8_t>&) {}
void CommandFace(uint8_t, const AnsiString&) {}
void CommandAnimateCharacter(int, uint8_t, int16_t, int16_t, int16_t) {}
void CommandMoveCharacter(uint8_t, int16_t, int16_t, int16_t) {}
void CommandSetCharacter(uint8_t, const AnsiString&, int16_t, int16_t) {}
void CommandDeleteCharacter(uint8_t) {}
void CommandCharacterAlpha(uint8_t, uint8_t) {}
void CommandCharacterZoom(uint8_t, int16_t) {}
void CommandSetObject(uint8_t, const AnsiString&, int16_t, int16_t, uint8_t) {}
void CommandDeleteObject(uint8_t) {}
void CommandAnimateObject(uint8_t, uint8_t, int16_t, int16_t, int16_t, int16_t) {}
void CommandClearObjects() {}
void CommandScroll(const AnsiString&, uint8_t, uint8_t) {}

void CommandUpdate(int32_t) {}
void CommandMask(const AnsiString&, bool) {}
void CommandMakeMask(uint8_t) {}
void CommandRuleFade(int16_t, const AnsiString&) {}

// Both report nothing in progress: no line is typing and no window is fading.
bool IsTypingLine() { return false; }
bool IsWindowFading() { return false; }
// Returns the text unchanged, with no name variables replaced.
AnsiString SubstituteNameVariables(const AnsiString& text) { return text; }
void HandOverMessageLine(const AnsiString&, int32_t) {}
void SetSpeaker(const AnsiString&, const AnsiString&) {}
void DismissNamePlate() {}
void StartPageWaitAuto() {}
void StartClickWaitAuto(bool) {}
void UpdateQuickButtonStates() {}
void CommandWindowOpen(int16_t) {}
void CommandWindowClose(int16_t) {}
void CommandClearPage() {}
void CommandChangeWindow(const AnsiString&, const std::vector<int16_t>&) {}
void CommandWindowType(uint8_t) {}

void ShowChoices() {}
void ShowClickMap(const AnsiString&) {}

// Both report that no voice or sound effect is playing, and the sound commands below do nothing.
bool IsVoicePlaying() { return false; }
bool IsSePlaying() { return false; }
void CommandVoice(const AnsiString&) {}
void CommandSe(const AnsiString&) {}
void CommandLoopSe(const AnsiString&, uint8_t) {}
void CommandStopLoopSe(uint8_t) {}
void CommandMusic(int16_t) {}
void CommandMultiSound(const AnsiString&) {}
void CommandFadeOutLoopSe(uint8_t, int16_t) {}
void CommandFadeInLoopSe(const AnsiString&, uint8_t, int16_t) {}
void CommandCrossfadeLoopSe(const AnsiString&, int16_t) {}
void CommandMovie(const AnsiString&) {}

// These are script:: functions and do nothing. They are distinct from the screens:: functions of
// the same names, such as UpdateWindowMenuItems and AddStaffRollLine, which do the real work in
// that namespace.
void ReloadSystemGraphics(int) {}
void RestoreGraphics(int) {}
void UpdateWindowMenuItems(int) {}
void EndRecollection() {}
void AddStaffRollLine(const AnsiString&) {}
void HoldStaffRoll() {}
void SetStaffRollPicture(const AnsiString&) {}
void CommandRollMode(uint8_t, int16_t, int16_t, uint8_t) {}
void CommandGameClear() {}
void CommandExitGame() {}
void CommandLoad(uint8_t) {}
void CommandSetName() {}
void CommandConfig() {}
void CommandViewer(uint8_t) {}
void CommandMapSelect(const AnsiString&) {}
void CommandWeb(const AnsiString&) {}
void CommandMarkCgSeen(const AnsiString&) {}
void CommandDictionary(int16_t) {}

// The one body here with a result taken from state: it returns the refresh rate stored in core::g.
int32_t ReadRefreshRate() { return core::g.RefreshRate; }
// Setting the typing delay and clearing the backlog both do nothing.
void SetTypingDelay(int32_t) {}
void ClearBacklog() {}

}  // namespace script
