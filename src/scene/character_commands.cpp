// The command entries of standing characters and the face: each turns the interpreter's
// decoded operands into a call of the character or face code.
#include "scene/characters.h"
#include "scene/face.h"

namespace scene {
namespace {

using platform::AnsiString;

void CommandSpr(int32_t transition, const std::vector<AnsiString>& names, int32_t line) {
  SetCharacterLayout(transition, names, line);
}
void CommandClearCharacters(int32_t transition) { ClearCharacters(transition); }
void CommandBring(uint8_t /*speed*/, const std::vector<uint8_t>& zooms) { BringCharacters(zooms); }
void CommandFace(uint8_t mode, const AnsiString& name) { ShowFace(name, mode); }
void CommandAnimateCharacter(int kind, uint8_t slot, int16_t time, int16_t x, int16_t y) {
  AnimateCharacter(kind, slot, time, x, y);
}
// POS_SPR carries a third value that is not used.
void CommandMoveCharacter(uint8_t slot, int16_t x, int16_t y, int16_t /*unused*/) { MoveCharacter(slot, x, y); }
void CommandSetCharacter(uint8_t slot, const AnsiString& name, int16_t x, int16_t y) {
  SetCharacter(slot, name, x, y);
}
void CommandDeleteCharacter(uint8_t slot) { DeleteCharacter(slot); }
void CommandCharacterAlpha(uint8_t slot, uint8_t alpha) { SetCharacterAlpha(slot, alpha); }
void CommandCharacterZoom(uint8_t slot, int16_t zoom) { SetCharacterZoom(slot, zoom); }

}  // namespace

void RegisterCharacterCommands(script::CommandTable& table) {
  table.CommandSpr = CommandSpr;
  table.CommandClearCharacters = CommandClearCharacters;
  table.CommandBring = CommandBring;
  table.CommandFace = CommandFace;
  table.CommandAnimateCharacter = CommandAnimateCharacter;
  table.CommandMoveCharacter = CommandMoveCharacter;
  table.CommandSetCharacter = CommandSetCharacter;
  table.CommandDeleteCharacter = CommandDeleteCharacter;
  table.CommandCharacterAlpha = CommandCharacterAlpha;
  table.CommandCharacterZoom = CommandCharacterZoom;
}

}  // namespace scene
