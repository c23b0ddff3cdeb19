// Picture decoding speed: the engine's own format at 1280 × 720 beside a memcpy of its output,
// and LoadImage of a JPEG entry beside a bare libjpeg-turbo decode of the same bytes.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/kit.h"
#include "resources/archives.h"
#include "resources/picture_codec.h"
#include "resources/picture_loader.h"
#include "writers/engine_archive_writer.h"
#include "writers/engine_picture_encoder.h"
#include "writers/jpeg_writer.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Made once on first call and shared by every benchmark here, so each one works on the same
// pixels.
const std::vector<uint8_t>& Photo() {
  static const std::vector<uint8_t> photo = writers::MakePhotoLikePicture(kWidth, kHeight, 7);
  return photo;
}

void BM_DecodeEngineImage(benchmark::State& state) {
  // Encoding happens outside the timed loop; only decoding is measured.
  const std::vector<uint8_t> entry = writers::EncodeEngineImage(Photo(), kWidth, kHeight);
  resources::EngineImageHeader header;
  // A skip called before the loop means the loop body never runs.
  if (!resources::ReadEngineImageHeader(entry, header)) state.SkipWithError("bad picture");
  // Four bytes per pixel: 3,686,400 bytes.
  std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
  for (auto _ : state) {
    resources::DecodeEngineImagePixels(entry, header, pixels.data());
    benchmark::DoNotOptimize(pixels.data());
  }
  // Throughput is measured in output bytes; packed_bytes sets the entry's size beside them, so
  // 3,686,400 divided by it gives the packing ratio.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
  state.counters["packed_bytes"] = double(entry.size());
}
BENCHMARK(BM_DecodeEngineImage)->Unit(benchmark::kMillisecond);

void BM_MemcpyOfPicture(benchmark::State& state) {
  const std::vector<uint8_t>& source = Photo();
  std::vector<uint8_t> pixels(source.size());
  for (auto _ : state) {
    std::memcpy(pixels.data(), source.data(), source.size());
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
}
BENCHMARK(BM_MemcpyOfPicture)->Unit(benchmark::kMillisecond);

// A game folder with a JPEG archive holding the photo, opened once.
struct JpegGame {
  std::string folder;
  std::vector<uint8_t> jpeg;
  // Encodes the photo, writes three archives into a new temporary folder and opens them; if no
  // folder can be made, nothing is written or opened.
  JpegGame() {
    jpeg = writers::EncodeJpeg(Photo(), kWidth, kHeight, 90);
    std::string pattern = (std::filesystem::temp_directory_path() / "kyve-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return;
    folder = pattern;
    // The script and picture archives are written empty; only the JPEG archive holds an entry.
    writers::WriteScriptArchive(folder + "/kv_scr.kyv", {});
    writers::WriteEngineArchive(folder + "/kv_gra.kyv", writers::kKindPicture, {});
    writers::WriteEngineArchive(folder + "/kv_jpg.kyv", writers::kKindJpeg, {{"PHOTO", jpeg}});
    resources::OpenArchivesIn(folder, "");
  }
  ~JpegGame() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

// Built on first call, so both JPEG benchmarks share one folder and one encoding.
JpegGame& Game() {
  static JpegGame game;
  return game;
}

void BM_LoadImageJpeg(benchmark::State& state) {
  Game();
  for (auto _ : state) {
    int soft = resources::LoadImage("photo");
    if (soft < 0) state.SkipWithError("not loaded");
    // Freed each time, so every iteration loads a new picture.
    platform::FreeSoftImage(soft);
  }
  // Counted as decoded output, the same measure the bare decode uses.
  state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_LoadImageJpeg)->Unit(benchmark::kMillisecond);

void BM_BareTurboJpegDecode(benchmark::State& state) {
  const std::vector<uint8_t>& jpeg = Game().jpeg;
  // One decompressor handle serves every iteration.
  tjhandle tj = tjInitDecompress();
  const size_t size = size_t(kWidth) * kHeight * 4;
  // A new picture each time, as LoadImage makes one: the output buffer is allocated (not
  // cleared) per decode.
  for (auto _ : state) {
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[size]);
    // A pitch of kWidth × 4 bytes writes tightly packed BGRA rows.
    tjDecompress2(tj, jpeg.data(), jpeg.size(), pixels.get(), kWidth, kWidth * 4, kHeight,
                  TJPF_BGRA, 0);
    benchmark::DoNotOptimize(pixels.get());
  }
  tjDestroy(tj);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK(BM_BareTurboJpegDecode)->Unit(benchmark::kMillisecond);

}  // namespace
// Each stage on its own (0 LZ, 1 run-length, 2 lane delta), to see where the time goes.
namespace {

// Encoding applies lane delta, then run-length, then LZ; decoding reverses that order, so each
// stage is fed the input its encoder made.
void BM_DecodeEngineImageStage(benchmark::State& state) {
  std::vector<uint8_t> data(Photo());
  writers::ApplyLaneDelta(data);
  const std::vector<uint8_t> runs = writers::EncodeImageRunLength(data);
  const std::vector<uint8_t> packed = writers::EncodeImageLz(runs);
  std::vector<uint8_t> out(data.size());
  for (auto _ : state) {
    // Stage 0 unpacks the LZ data back into the run-length bytes, runs.size() of them.
    if (state.range(0) == 0) resources::DecodeImageLz(packed, out.data(), runs.size());
    if (state.range(0) == 1) resources::DecodeImageRunLength(runs, out.data(), out.size());
    // Stage 2 works in place on whatever `out` holds, so its time does not depend on the earlier
    // stages.
    if (state.range(0) == 2) resources::UndoLaneDelta(out.data(), out.size());
    benchmark::DoNotOptimize(out.data());
  }
  // Stage 0 produces the run-length bytes; the other two stages produce the full picture.
  const size_t produced = state.range(0) == 0 ? runs.size() : out.size();
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(produced));
}
BENCHMARK(BM_DecodeEngineImageStage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
