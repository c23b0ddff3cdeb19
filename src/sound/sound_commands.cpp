// The sound commands: each turns the interpreter's decoded operands into a channel call.
#include "sound/sound_commands.h"

#include "sound/channels.h"

namespace sound {
namespace {

// SEOFF: the loop channel is stopped (0 stops every channel), and the one-shot effect is also
// faded out through BlockingFadeOut, so the fade has ended by the time the command returns.
void CommandStopLoopSe(uint8_t channel) {
  StopLoopSe(channel);
  FadeOutSe();
}

// A negative operand is a fade time rather than a track: -120 calls FadeOutBgm(120). Negating in
// int32_t keeps -32768 from overflowing. Zero or above picks the track, and 0 turns the music off.
void CommandMusic(int16_t n) {
  if (n < 0) {
    FadeOutBgm(-int32_t(n));
  } else {
    PlayBgm(n);
  }
}

void CommandLoopSe(const AnsiString& name, uint8_t channel) { PlayLoopSe(name, channel); }
void CommandFadeOutLoopSe(uint8_t channel, int16_t time) { FadeOutLoopSe(channel, time); }
void CommandFadeInLoopSe(const AnsiString& name, uint8_t channel, int16_t time) {
  FadeInLoopSe(name, channel, time);
}
void CommandCrossfadeLoopSe(const AnsiString& name, int16_t time) { CrossfadeLoopSe(name, time); }

}  // namespace

// Commands whose operands already match a channel call are bound to it directly; the rest go
// through the wrappers above.
void RegisterSoundCommands(script::CommandTable& table) {
  table.IsVoicePlaying = IsVoicePlaying;
  table.IsSePlaying = IsSePlaying;
  table.CommandSe = PlaySe;
  table.CommandLoopSe = CommandLoopSe;
  table.CommandStopLoopSe = CommandStopLoopSe;
  table.CommandMusic = CommandMusic;
  table.CommandMultiSound = PlayMultiSound;
  table.CommandFadeOutLoopSe = CommandFadeOutLoopSe;
  table.CommandFadeInLoopSe = CommandFadeInLoopSe;
  table.CommandCrossfadeLoopSe = CommandCrossfadeLoopSe;
}

}  // namespace sound
