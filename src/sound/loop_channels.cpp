// The eight looping sound-effect channels: starts, fade-ins, fade-outs, the cross-fade between
// channels 0 and 1, and the short blocking fade that ends a channel's sound.
#include "platform/kit_audio.h"
#include "script/engine_variables.h"
#include "script/variables.h"
#include "sound/channels.h"

namespace sound {
namespace {

using script::GetG;

// Channel numbers come from scripts as bytes; only 0-7 exist.
bool ValidChannel(int channel) { return channel >= 0 && channel < kLoopChannelCount; }

bool LoopMuted(const AnsiString& name) { return IsVoiceMuted(name) || GetG(98) != 0; }

// Loads `name` into the emptied channel and loops it from the start at `level`; false when
// the sound is missing (the channel stays empty).
bool StartLoop(LoopChannel& c, const AnsiString& name, int32_t level, int32_t step, int32_t volume) {
  c = LoopChannel{};
  c.Handle = FindSeFile(name);
  if (c.Handle < 0) {
    TellSeNotPlayed(name);
    return false;
  }
  c.Level = level;
  c.Step = step;
  platform::SetSoundVolume(volume, c.Handle);
  platform::PlaySoundHandle(c.Handle, platform::kPlayLoop, 1);
  Channels.LoopSeName = name;
  return true;
}

int32_t FadeInStep(int32_t time) {
  const int32_t steps = FadeSteps(time);
  return steps == 0 ? kFullLevel : kFullLevel / steps;
}

void StartFadeOut(LoopChannel& c, int32_t steps) {
  if (c.Handle < 0) {
    c.Step = 0;
    c.Level = 0;
    return;
  }
  if (steps == 0) {
    c.Level = 0;  // silent at once; the sound loops on until the channel is stopped or reused
    return;
  }
  c.Step = -c.Level / steps;
  if (c.Step == 0) c.Level = 0;
}

LoopChannel& Loop(int channel) { return Channels.Loops[static_cast<size_t>(channel)]; }

}  // namespace

void PlayLoopSe(const AnsiString& name, int channel) {
  if (!ValidChannel(channel) || LoopMuted(name)) return;
  if (name.empty()) {
    StopLoopSe(channel);
    return;
  }
  const int32_t factor = VoiceVolumeFor(name);
  BlockingFadeOut(Loop(channel).Handle);
  StartLoop(Loop(channel), name, kFullLevel, 0,
            Volume(int64_t(GetG(script::kGLoopSoundVolume)) * factor / 256));
}

void FadeInLoopSe(const AnsiString& name, int channel, int32_t time) {
  if (!ValidChannel(channel) || LoopMuted(name)) return;
  BlockingFadeOut(Loop(channel).Handle);
  StartLoop(Loop(channel), name, 0, FadeInStep(time), 0);
}

void FadeOutLoopSe(int channel, int32_t time) {
  if (!ValidChannel(channel)) return;
  const int32_t steps = FadeSteps(time);
  if (channel != 0) {
    StartFadeOut(Loop(channel), steps);
    return;
  }
  for (LoopChannel& c : Channels.Loops) StartFadeOut(c, steps);
}

void CrossfadeLoopSe(const AnsiString& name, int32_t time) {
  if (LoopMuted(name)) return;
  LoopChannel& from = Loop(Channels.CrossfadeChannel);
  if (from.Handle >= 0) StartFadeOut(from, FadeSteps(time));
  Channels.CrossfadeChannel = 1 - Channels.CrossfadeChannel;
  // A sound still fading out on the target channel would otherwise lose its last handle.
  LoopChannel& to = Loop(Channels.CrossfadeChannel);
  FreeChannel(to.Handle);
  StartLoop(to, name, 0, FadeInStep(time), 0);
}

void StopLoopSe(int channel) {
  if (!ValidChannel(channel)) return;
  Channels.LoopSeName.clear();
  for (int i = 0; i < kLoopChannelCount; ++i) {
    if (channel != 0 && i != channel) continue;
    BlockingFadeOut(Loop(i).Handle);
    Loop(i) = LoopChannel{};
  }
}

}  // namespace sound
