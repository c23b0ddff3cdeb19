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

LoopChannel& Loop(int channel) { return Channels.Loops[static_cast<size_t>(channel)]; }

// Loads `name` into the emptied channel and loops it from the start at `level`; false when
// the sound is missing (the channel stays empty).
bool StartLoop(int channel, const AnsiString& name, int32_t level, int32_t step, int32_t volume) {
  LoopChannel& c = Loop(channel);
  c = LoopChannel{};
  c.Handle = FindSeFile(name);
  if (c.Handle < 0) {
    NameLoopHeard();
    TellSeNotPlayed(name);
    return false;
  }
  c.Level = level;
  c.Step = step;
  c.Name = name;
  c.Started = ++Channels.LoopStarts;
  platform::SetSoundVolume(volume, c.Handle);
  platform::PlaySoundHandle(c.Handle, platform::kPlayLoop, 1);
  NameLoopHeard();
  return true;
}

// A channel is heard while it has a sound above silence or rising from it.
bool Heard(const LoopChannel& c) { return c.Handle >= 0 && (c.Level > 0 || c.Step > 0); }

// Of two loops heard, one playing on counts before one fading out, then the later start.
bool NamedBefore(const LoopChannel& a, const LoopChannel& b) {
  const bool a_stays = a.Step >= 0;
  const bool b_stays = b.Step >= 0;
  return a_stays != b_stays ? a_stays : a.Started > b.Started;
}

int32_t FadeInStep(int32_t time) {
  const int32_t steps = FadeSteps(time);
  return steps == 0 ? kFullLevel : kFullLevel / steps;
}

// A fade-out too short for one step silences the channel at once, a running fade-in's step
// included (it would raise the level again); the sound loops on silently until the channel is
// stopped or reused.
void StartFadeOut(int channel, int32_t steps) {
  LoopChannel& c = Loop(channel);
  if (c.Handle < 0) {
    c.Step = 0;
    c.Level = 0;
    return;
  }
  c.Step = steps == 0 ? 0 : -c.Level / steps;
  if (c.Step == 0) c.Level = 0;
}

}  // namespace

void PlayLoopSe(const AnsiString& name, int channel) {
  if (!ValidChannel(channel) || LoopMuted(name)) return;
  if (name.empty()) {
    StopLoopSe(channel);
    return;
  }
  const int32_t factor = VoiceVolumeFor(name);
  BlockingFadeOut(Loop(channel).Handle);
  StartLoop(channel, name, kFullLevel, 0,
            Volume(int64_t(GetG(script::kGLoopSoundVolume)) * factor / 256));
}

void FadeInLoopSe(const AnsiString& name, int channel, int32_t time) {
  if (!ValidChannel(channel) || LoopMuted(name)) return;
  BlockingFadeOut(Loop(channel).Handle);
  StartLoop(channel, name, 0, FadeInStep(time), 0);
}

void FadeOutLoopSe(int channel, int32_t time) {
  if (!ValidChannel(channel)) return;
  const int32_t steps = FadeSteps(time);
  for (int i = 0; i < kLoopChannelCount; ++i) {
    if (channel == 0 || i == channel) StartFadeOut(i, steps);
  }
  NameLoopHeard();
}

void CrossfadeLoopSe(const AnsiString& name, int32_t time) {
  if (LoopMuted(name)) return;
  if (Loop(Channels.CrossfadeChannel).Handle >= 0)
    StartFadeOut(Channels.CrossfadeChannel, FadeSteps(time));
  Channels.CrossfadeChannel = 1 - Channels.CrossfadeChannel;
  // A sound still fading out on the target channel would otherwise lose its last handle.
  FreeChannel(Loop(Channels.CrossfadeChannel).Handle);
  StartLoop(Channels.CrossfadeChannel, name, 0, FadeInStep(time), 0);
}

void NameLoopHeard() {
  const LoopChannel* named = nullptr;
  for (const LoopChannel& c : Channels.Loops) {
    if (Heard(c) && (named == nullptr || NamedBefore(c, *named))) named = &c;
  }
  Channels.LoopSeName = named != nullptr ? named->Name : AnsiString{};
}

void StopLoopSe(int channel) {
  if (!ValidChannel(channel)) return;
  for (int i = 0; i < kLoopChannelCount; ++i) {
    if (channel != 0 && i != channel) continue;
    BlockingFadeOut(Loop(i).Handle);
    Loop(i) = LoopChannel{};
  }
  NameLoopHeard();
}

}  // namespace sound
