// The movie layer: the ANIM command that starts a movie from the movie archive on its own
// graph, and its drawing, which while a movie plays is the whole screen.
#pragma once

#include "platform/ansi_string.h"
#include "script/command_handlers.h"

namespace scene {

// ANIM: stops the voice and the sound effect; with a name (a leading '#' dropped) plays that
// movie of the movie archive over the whole screen, the script waiting (EffectWait 1) until it
// ends or a click stops it.
void PlayMovieCommand(const platform::AnsiString& name);
// The composer's movie step: true while `MovieGraph` is set, so nothing else is drawn. A movie
// that ended is freed here with its extracted file, and the script goes on.
bool DrawMovie();
// Stops and frees the movie graph and deletes its extracted file (a click, a new movie).
void EndMovie();

void RegisterMovieCommands(script::CommandTable& table);

}  // namespace scene
