// The mixing core without a device: volume, pan, gain, saturation, loop start, once-then-stop,
// resampling and a voice that waits for frames not decoded yet.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "platform/audio_mixer.h"

namespace {

using platform::audio::MixAudio;
using platform::audio::MixerState;
using platform::audio::MixerVoice;

// Makes a playing voice over the samples. The total and available frame counts are both the sample
// count divided by the channel count. Only the vector's data pointer is kept, so the vector must
// outlive every mix of the voice.
MixerVoice VoiceOver(const std::vector<int16_t>& pcm, int channels, int rate = 44100) {
  MixerVoice v;
  v.pcm = pcm.data();
  v.channels = channels;
  v.rate = rate;
  v.total_frames = v.available_frames = static_cast<int64_t>(pcm.size()) / channels;
  v.playing = true;
  return v;
}

// The output is stereo and prefilled with 7, so any frame the mixer failed to write would show as
// 7 instead of the expected value or silence.
std::vector<int16_t> Mix(std::vector<MixerVoice*> voices, int frames) {
  MixerState mixer;
  mixer.voices = std::move(voices);
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 7);
  MixAudio(out.data(), frames, mixer);
  return out;
}

// Mirrors 16.16 fixed-point scaling: the factor is rounded to a multiple of 1/65536 and the
// product is shifted right by 16. For 128/255 the factor is 32897, and 10000 * 32897 >> 16 = 5019.
int Scaled(int sample, double factor) {
  return (sample * static_cast<int32_t>(std::lround(factor * 65536))) >> 16;
}

TEST(AudioMixer, VolumePanAndGainScaleEachSide) {
  // Pan 255 silences the left side and -255 the right. Pan -128 keeps the left whole and scales
  // the right by (255 - 128) / 255, which Scaled turns into 4980.
  struct Case {
    int volume, pan;
    float gain;
    int left, right;
  } cases[] = {
      {255, 0, 1.0f, 10000, 10000},
      {0, 0, 1.0f, 0, 0},
      {128, 0, 1.0f, Scaled(10000, 128 / 255.0), Scaled(10000, 128 / 255.0)},
      {255, 255, 1.0f, 0, 10000},
      {255, -255, 1.0f, 10000, 0},
      {255, -128, 1.0f, 10000, Scaled(10000, 127 / 255.0)},
      {255, 0, 0.5f, 5000, 5000},
      {255, 0, 0.0f, 0, 0},
  };
  std::vector<int16_t> pcm(8, 10000);  // four stereo frames
  for (const Case& c : cases) {
    MixerVoice v = VoiceOver(pcm, 2);
    v.volume = c.volume;
    v.pan = c.pan;
    v.gain = c.gain;
    // Only the first mixed frame, out[0] and out[1], is checked.
    std::vector<int16_t> out = Mix({&v}, 2);
    EXPECT_EQ(out[0], c.left) << c.volume << " " << c.pan << " " << c.gain;
    EXPECT_EQ(out[1], c.right) << c.volume << " " << c.pan << " " << c.gain;
  }
}

TEST(AudioMixer, TheSumSaturatesAndAMonoVoiceFeedsBothSides) {
  std::vector<int16_t> loud(4, 30000), quiet(4, -30000), mono(2, -20000);
  MixerVoice a = VoiceOver(loud, 2), b = VoiceOver(loud, 2);
  EXPECT_EQ(Mix({&a, &b}, 1), (std::vector<int16_t>{32767, 32767}));
  MixerVoice c = VoiceOver(quiet, 2), d = VoiceOver(mono, 1);
  // The mono frame of -20000 is added to both sides, so each side sums to -50000 and saturates at
  // -32768.
  EXPECT_EQ(Mix({&c, &d}, 1), (std::vector<int16_t>{-32768, -32768}));
  MixerVoice e = VoiceOver(loud, 2), f = VoiceOver(quiet, 2);
  EXPECT_EQ(Mix({&e, &f}, 1), (std::vector<int16_t>{0, 0}));
}

// Even indices are the left channel of the interleaved stereo output.
std::vector<int16_t> LeftSide(const std::vector<int16_t>& out) {
  std::vector<int16_t> left;
  for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
  return left;
}

TEST(AudioMixer, LoopsFromTheLoopStartOrStopsOnce) {
  std::vector<int16_t> ramp(10);
  std::iota(ramp.begin(), ramp.end(), 0);
  // After frame 9, looping resumes at loop_start. A start of 10 equals the frame count and loops
  // from 0. A voice without looping writes zeros past its last frame and ends stopped.
  struct Case {
    bool looping;
    int64_t loop_start;
    std::vector<int16_t> left;
    bool playing_after;
  } cases[] = {
      {true, 6, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 6, 7, 8, 9, 6, 7}, true},
      {true, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5}, true},
      {true, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5}, true},  // past the end: all
      {false, 6, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    MixerVoice v = VoiceOver(ramp, 1);
    v.looping = c.looping;
    v.loop_start = c.loop_start;
    EXPECT_EQ(LeftSide(Mix({&v}, 16)), c.left) << c.loop_start;
    EXPECT_EQ(v.playing, c.playing_after);
  }
}

TEST(AudioMixer, AStoppedVoiceIsSilentAndKeepsItsPlace) {
  std::vector<int16_t> pcm(20, 1000);
  MixerVoice v = VoiceOver(pcm, 1);
  // The voice is stopped, so the mixer neither reads from position 5 nor advances it.
  v.position = 5;
  v.playing = false;
  EXPECT_EQ(Mix({&v}, 3), std::vector<int16_t>(6, 0));
  EXPECT_EQ(v.position, 5);
}

TEST(AudioMixer, OtherRatesAreResampledLinearly) {
  std::vector<int16_t> ramp = {0, 100, 200, 300, 400};
  // At half the output rate each source frame spans two output frames, and the frame between them
  // takes the midpoint: 0, 50, 100. At twice the rate every second frame is taken, and the voice
  // stops after frame 4.
  MixerVoice half = VoiceOver(ramp, 1, 22050);
  EXPECT_EQ(LeftSide(Mix({&half}, 8)), (std::vector<int16_t>{0, 50, 100, 150, 200, 250, 300, 350}));
  MixerVoice twice = VoiceOver(ramp, 1, 88200);
  EXPECT_EQ(LeftSide(Mix({&twice}, 3)), (std::vector<int16_t>{0, 200, 400}));
  EXPECT_FALSE(twice.playing);
  // Looped at half the rate: the last frame leans towards the loop start.
  MixerVoice looped = VoiceOver(ramp, 1, 22050);
  // After frame 4 (400) the next source frame is the loop start, frame 2 (200), so the midpoint
  // between them is 300.
  looped.looping = true;
  looped.loop_start = 2;
  EXPECT_EQ(LeftSide(Mix({&looped}, 12)),
            (std::vector<int16_t>{0, 50, 100, 150, 200, 250, 300, 350, 400, 300, 200, 250}));
}

TEST(AudioMixer, AVoiceWaitsSilentlyForFramesNotDecodedYet) {
  std::vector<int16_t> pcm = {1, 2, 3, 4, 5, 6, 7, 8};
  MixerVoice v = VoiceOver(pcm, 1);
  // Only three of eight frames are decoded and the voice is not complete. It plays 1, 2, 3, then
  // writes silence while staying playing, with its position held at 3.
  v.available_frames = 3;
  v.complete = false;
  EXPECT_EQ(LeftSide(Mix({&v}, 5)), (std::vector<int16_t>{1, 2, 3, 0, 0}));
  EXPECT_TRUE(v.playing);
  EXPECT_EQ(v.position, 3);
  // With all frames decoded, play resumes at frame 4 and stops after frame 8.
  v.available_frames = 8;
  v.complete = true;
  EXPECT_EQ(LeftSide(Mix({&v}, 6)), (std::vector<int16_t>{4, 5, 6, 7, 8, 0}));
  EXPECT_FALSE(v.playing);
}

// With no frames at all, the voice writes silence and stops within this same mix instead of
// waiting.
TEST(AudioMixer, AnEmptyCompleteVoiceStopsAtOnce) {
  MixerVoice v;
  v.playing = true;
  EXPECT_EQ(Mix({&v}, 2), std::vector<int16_t>(4, 0));
  EXPECT_FALSE(v.playing);
}

}  // namespace
