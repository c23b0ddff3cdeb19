// Stand-ins for command bodies that the character, text, sound and screen units provide:
// weak and doing nothing, so a unit's own definition replaces each one. Remove a line here
// once its unit defines the function.
#include "core/game_config.h"
#include "script/command_handlers.h"

#define KYVE_DEFAULT __attribute__((weak))

namespace script {

KYVE_DEFAULT void CommandSpr(int32_t, const std::vector<AnsiString>&, int32_t) {}
KYVE_DEFAULT void CommandClearCharacters(int32_t) {}
KYVE_DEFAULT void CommandBring(uint8_t, const std::vector<uint8_t>&) {}
KYVE_DEFAULT void CommandFace(uint8_t, const AnsiString&) {}
KYVE_DEFAULT void CommandAnimateCharacter(int, uint8_t, int16_t, int16_t, int16_t) {}
KYVE_DEFAULT void CommandMoveCharacter(uint8_t, int16_t, int16_t, int16_t) {}
KYVE_DEFAULT void CommandSetCharacter(uint8_t, const AnsiString&, int16_t, int16_t) {}
KYVE_DEFAULT void CommandDeleteCharacter(uint8_t) {}
KYVE_DEFAULT void CommandCharacterAlpha(uint8_t, uint8_t) {}
KYVE_DEFAULT void CommandCharacterZoom(uint8_t, int16_t) {}
KYVE_DEFAULT void CommandSetObject(uint8_t, const AnsiString&, int16_t, int16_t, uint8_t) {}
KYVE_DEFAULT void CommandDeleteObject(uint8_t) {}
KYVE_DEFAULT void CommandAnimateObject(uint8_t, uint8_t, int16_t, int16_t, int16_t, int16_t) {}
KYVE_DEFAULT void CommandClearObjects() {}
KYVE_DEFAULT void CommandScroll(const AnsiString&, uint8_t, uint8_t) {}

KYVE_DEFAULT void CommandUpdate(int32_t) {}
KYVE_DEFAULT void CommandMask(const AnsiString&, bool) {}
KYVE_DEFAULT void CommandMakeMask(uint8_t) {}
KYVE_DEFAULT void CommandRuleFade(int16_t, const AnsiString&) {}

KYVE_DEFAULT bool IsTypingLine() { return false; }
KYVE_DEFAULT bool IsWindowFading() { return false; }
KYVE_DEFAULT AnsiString SubstituteNameVariables(const AnsiString& text) { return text; }
KYVE_DEFAULT void HandOverMessageLine(const AnsiString&, int32_t) {}
KYVE_DEFAULT void SetSpeaker(const AnsiString&, const AnsiString&) {}
KYVE_DEFAULT void DismissNamePlate() {}
KYVE_DEFAULT void StartPageWaitAuto() {}
KYVE_DEFAULT void StartClickWaitAuto(bool) {}
KYVE_DEFAULT void UpdateQuickButtonStates() {}
KYVE_DEFAULT void CommandWindowOpen(int16_t) {}
KYVE_DEFAULT void CommandWindowClose(int16_t) {}
KYVE_DEFAULT void CommandClearPage() {}
KYVE_DEFAULT void CommandChangeWindow(const AnsiString&, const std::vector<int16_t>&) {}
KYVE_DEFAULT void CommandWindowType(uint8_t) {}

KYVE_DEFAULT void ShowChoices() {}
KYVE_DEFAULT void ShowClickMap(const AnsiString&) {}

KYVE_DEFAULT bool IsVoicePlaying() { return false; }
KYVE_DEFAULT bool IsSePlaying() { return false; }
KYVE_DEFAULT void CommandVoice(const AnsiString&) {}
KYVE_DEFAULT void CommandSe(const AnsiString&) {}
KYVE_DEFAULT void CommandLoopSe(const AnsiString&, uint8_t) {}
KYVE_DEFAULT void CommandStopLoopSe(uint8_t) {}
KYVE_DEFAULT void CommandMusic(int16_t) {}
KYVE_DEFAULT void CommandMultiSound(const AnsiString&) {}
KYVE_DEFAULT void CommandFadeOutLoopSe(uint8_t, int16_t) {}
KYVE_DEFAULT void CommandFadeInLoopSe(const AnsiString&, uint8_t, int16_t) {}
KYVE_DEFAULT void CommandCrossfadeLoopSe(const AnsiString&, int16_t) {}
KYVE_DEFAULT void CommandMovie(const AnsiString&) {}

KYVE_DEFAULT void ReloadSystemGraphics(int) {}
KYVE_DEFAULT void RestoreGraphics(int) {}
KYVE_DEFAULT void UpdateWindowMenuItems(int) {}
KYVE_DEFAULT void EndRecollection() {}
KYVE_DEFAULT void AddStaffRollLine(const AnsiString&) {}
KYVE_DEFAULT void HoldStaffRoll() {}
KYVE_DEFAULT void SetStaffRollPicture(const AnsiString&) {}
KYVE_DEFAULT void CommandRollMode(uint8_t, int16_t, int16_t, uint8_t) {}
KYVE_DEFAULT void CommandGameClear() {}
KYVE_DEFAULT void CommandExitGame() {}
KYVE_DEFAULT void CommandLoad(uint8_t) {}
KYVE_DEFAULT void CommandSetName() {}
KYVE_DEFAULT void CommandConfig() {}
KYVE_DEFAULT void CommandViewer(uint8_t) {}
KYVE_DEFAULT void CommandMapSelect(const AnsiString&) {}
KYVE_DEFAULT void CommandWeb(const AnsiString&) {}
KYVE_DEFAULT void CommandMarkCgSeen(const AnsiString&) {}
KYVE_DEFAULT void CommandDictionary(int16_t) {}

KYVE_DEFAULT int32_t ReadRefreshRate() { return core::g.RefreshRate; }
KYVE_DEFAULT void SetTypingDelay(int32_t) {}
KYVE_DEFAULT void ClearBacklog() {}

}  // namespace script
