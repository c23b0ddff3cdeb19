// The kit's mixer: voices of 16-bit PCM at any rate summed into stereo output at the device
// rate, with volume, pan, gain, loop start and linear resampling. A plain function over plain
// state: the device callback calls it under the audio lock, tests call it directly.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::audio {

// One playing source. The owner keeps `pcm` alive and unmoved while the voice is in a mixer;
// frames below `available_frames` are final, so the mixer reads only those.
struct MixerVoice {
  const int16_t* pcm = nullptr;  // interleaved, `channels` samples a frame
  int channels = 2;              // 1 or 2
  int rate = 44100;              // frames per second of the source
  int64_t total_frames = 0;      // length; final once `complete`
  int64_t available_frames = 0;  // frames written so far
  bool complete = true;          // no more frames will come
  int64_t loop_start = 0;        // frame a looped voice goes on from after its end
  bool looping = false;
  bool playing = false;
  int64_t position = 0;          // next frame to play
  uint32_t fraction = 0;         // between `position` and the next frame, in 1/2^32
  int volume = 255;              // 0-255, linear in amplitude
  int pan = 0;                   // -255 left only .. 255 right only
  float gain = 1.0f;             // 0-1, the stream rings' attenuation
};

struct MixerState {
  int rate = 44100;                  // output frames per second
  std::vector<MixerVoice*> voices;   // every live voice, playing or not
  std::vector<int32_t> accumulator;  // the running sum, two per frame
};

// Writes `frames` stereo frames (interleaved, 2 × frames samples) into `out`: the saturated
// sum of every playing voice. A voice that reaches its end stops (or loops); a voice that
// reaches frames not yet decoded waits there, silent.
void MixAudio(int16_t* out, int frames, MixerState& mixer);

// The voice's factors for the left and right side in 1/65536 (65536 = unchanged).
void VoiceSideFactors(const MixerVoice& voice, int32_t* left, int32_t* right);

}  // namespace platform::audio
