// Movie decoding against the frame: one 800x600 MPEG-1 picture decoded and scaled to BGRA per
// iteration (a patterned movie, so the decoder has work), to compare with the 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/movie_player.h"
#include "writers/movie_writer.h"

namespace {

constexpr int kPictures = 50;

std::string MovieFile() {
  static const std::string path = [] {
    writers::MovieRecipe recipe;
    recipe.width = 800;
    recipe.height = 600;
    recipe.patterned = true;
    for (int n = 0; n < kPictures; ++n) recipe.colours.push_back(0x102030u * static_cast<uint32_t>(n % 7 + 1));
    const std::vector<uint8_t> bytes = writers::EncodeMovie(recipe);
    const std::string file = (std::filesystem::temp_directory_path() / "kyve-bench-movie.mpg").string();
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return file;
  }();
  return path;
}

void BM_MovieDecodePicture800x600(benchmark::State& state) {
  using platform::kit_internal::MovieDecoder;
  const std::string file = MovieFile();
  auto decoder = std::make_unique<MovieDecoder>();
  if (!decoder->Open(file.c_str())) {
    state.SkipWithError("the movie does not open");
    return;
  }
  platform::kit_internal::MovieVideoFrame video;
  platform::kit_internal::MovieAudioChunk sound;
  for (auto _ : state) {
    MovieDecoder::Got got;
    while ((got = decoder->Next(&video, &sound)) == MovieDecoder::Got::kAudio) {}
    if (got == MovieDecoder::Got::kEnd) {  // start again; the opening is not timed
      state.PauseTiming();
      decoder = std::make_unique<MovieDecoder>();
      decoder->Open(file.c_str());
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(video.pixels.data());
  }
}
BENCHMARK(BM_MovieDecodePicture800x600)->Unit(benchmark::kMillisecond);

}  // namespace
