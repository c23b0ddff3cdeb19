// Music stream decoding speed: the decoder in WADY bytes per second, beside the rate the
// refill must sustain (one byte per sample: 88,200 bytes a second for 44,100 Hz stereo).
#include <benchmark/benchmark.h>

#include "platform/byte_reader.h"
#include "sound/music_stream.h"
#include "writers/wady_writer.h"

namespace {

void BM_DecodeWady(benchmark::State& state) {
  const uint16_t channels = static_cast<uint16_t>(state.range(0));
  const std::vector<int16_t> tone = writers::MakeTone(channels, 44100, 1.0, 440);
  const writers::WadyStreamFields f = writers::EncodeWady(tone, channels, 44100, 1);
  std::vector<int16_t> pcm(tone.size());
  for (auto _ : state) {
    platform::ByteReader in(f.data);
    std::array<int16_t, 2> values{};
    benchmark::DoNotOptimize(
        sound::DecodeWady(in, pcm.data(), 44100, f.scale, values, channels));
    benchmark::DoNotOptimize(pcm.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.data.size()));
  // How many times faster than playing: one iteration is one second of sound.
  state.counters["x_realtime"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeWady)->Arg(1)->Arg(2);

}  // namespace
