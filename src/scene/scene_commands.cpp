// The scene's command entries: each turns the interpreter's decoded operands into a scene call.
#include "scene/scene_commands.h"

#include "scene/background_layer.h"
#include "scene/characters.h"
#include "scene/choices.h"
#include "scene/composer.h"
#include "scene/message_text.h"
#include "scene/transitions.h"
#include "scene/objects.h"
#include "scene/movie_layer.h"

namespace scene {
namespace {

using platform::AnsiString;

// These wrappers pass the table's operands on unchanged. Only the overlay entry reorders them,
// giving the name first and the transition second.
void CommandBg(bool keep_characters, int32_t transition, const AnsiString& name) {
  BackgroundCommand(keep_characters, transition, name);
}
void CommandOvr(int32_t transition, const AnsiString& name) { ShowOverlay(name, transition); }
void CommandBgZoom(int16_t a, int16_t b, int16_t c, int16_t d) { SetBackgroundZoom(a, b, c, d); }
void CommandShake(uint8_t kind, int16_t amplitude, int16_t duration) {
  ShakeCommand(kind, amplitude, duration);
}

}  // namespace

// The table is filled in place: the four background and shake entries here, then each other scene
// part fills in its own entries.
void RegisterCommands(script::CommandTable& table) {
  table.CommandBg = CommandBg;
  table.CommandOvr = CommandOvr;
  table.CommandBgZoom = CommandBgZoom;
  table.CommandShake = CommandShake;
  RegisterMessageCommands(table);
  RegisterCharacterCommands(table);
  RegisterTransitionCommands(table);
  RegisterObjectCommands(table);
  RegisterChoiceCommands(table);
  RegisterMovieCommands(table);
}

}  // namespace scene
