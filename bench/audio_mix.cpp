// The kit's sound: the mixer callback with 32 busy voices (mixed rates and layouts, looping)
// against its period of 1024 frames at 44100 Hz, and Ogg Vorbis decoding per second of audio
// through the sound handles (load, decode ahead, play to the end).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

#include "platform/audio_mixer.h"
#include "platform/kit_audio.h"
#include "writers/ogg_writer.h"

namespace {

// The period reported below is this frame count over the device rate: with a device rate of 44100,
// 1024 × 1,000,000 / 44100 is about 23,220 microseconds.
constexpr int kCallbackFrames = 1024;

void BM_MixerCallback32Voices(benchmark::State& state) {
  // A fixed seed, so every run mixes the same noise.
  std::mt19937 rng(1);
  std::vector<std::vector<int16_t>> sources(32);
  std::vector<platform::audio::MixerVoice> voices(32);
  platform::audio::MixerState mixer;
  const int rates[] = {44100, 22050, 48000, 32000};
  for (int i = 0; i < 32; ++i) {
    // Even-numbered voices are mono and odd-numbered ones stereo, sixteen of each.
    int channels = 1 + i % 2;
    sources[i].resize(size_t(44100) * channels);
    // The unsigned difference wraps for small values, and the cast back to int16_t yields samples
    // from -10000 to 9999.
    for (int16_t& s : sources[i]) s = static_cast<int16_t>(rng() % 20000 - 10000);
    platform::audio::MixerVoice& v = voices[i];
    v.pcm = sources[i].data();
    v.channels = channels;
    // The rates cycle through four values, so most voices are mixed at a rate other than the
    // source's.
    v.rate = rates[i % 4];
    v.total_frames = v.available_frames = 44100;
    v.looping = true;
    // Voice 31 loops from frame 31000, still inside its 44100 frames.
    v.loop_start = 1000 * i;
    v.playing = true;
    // Volumes run from 100 for voice 0 up to 224 for voice 31.
    v.volume = 100 + i * 4;
    // Pan runs from -255 for voice 0 up to 241 for voice 31.
    v.pan = i * 16 - 255;
    // The mixer keeps pointers into `voices`, so that vector must not grow after this loop.
    mixer.voices.push_back(&v);
  }
  // Two samples per frame: 2048 values for one callback.
  std::vector<int16_t> out(size_t(kCallbackFrames) * 2);
  double worst = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    platform::audio::MixAudio(out.data(), kCallbackFrames, mixer);
    benchmark::DoNotOptimize(out.data());
    // The slowest single callback, in microseconds, is kept for comparison with period_us; the
    // mean alone would hide one late callback.
    worst = std::max(worst, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["worst_us"] = worst;
  state.counters["period_us"] = kCallbackFrames * 1e6 / platform::kAudioDeviceRate;
}
BENCHMARK(BM_MixerCallback32Voices);

void BM_VorbisDecodePerAudioSecond(benchmark::State& state) {
  constexpr int kSeconds = 10;
  std::mt19937 rng(2);
  std::vector<int16_t> music = writers::SineTone(44100 * kSeconds, 2, 44100, 220.0, 8000);
  // Noise from -1000 to 999 is added to the tone, with its own fixed seed.
  for (int16_t& s : music) s = static_cast<int16_t>(s + static_cast<int>(rng() % 2000) - 1000);
  std::vector<uint8_t> bytes = writers::EncodeOggVorbis(music, 2, 44100);
  // The file is written before the loop, so only loading, decoding and playing are timed.
  std::filesystem::path path = std::filesystem::temp_directory_path() / "kyve-bench-audio.ogg";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  // Playback is advanced by the MixAudioFrames calls in the loop below.
  platform::kit_testing::UseManualAudio();
  for (auto _ : state) {
    int h = platform::LoadSoundFromFile(platform::AnsiString(path.string()));
    platform::PlaySoundHandle(h, platform::kPlayOnce, 1);
    while (platform::IsSoundPlaying(h) == 1) {
      platform::UpdateAudio();
      // Each pass mixes 11025 frames, a quarter second at 44100 Hz, so ten seconds take about 40
      // passes.
      platform::kit_testing::MixAudioFrames(11025, nullptr);
    }
    platform::FreeSound(h);
  }
  // Ten audio seconds per iteration: an iteration of 50 ms gives 10 / 0.05 = 200 audio seconds per
  // second.
  state.counters["audio_s_per_s"] =
      benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
  platform::ShutdownAudio();
  std::filesystem::remove(path);
}
BENCHMARK(BM_VorbisDecodePerAudioSecond)->Unit(benchmark::kMillisecond);

}  // namespace
