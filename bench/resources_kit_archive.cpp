// Kit archive reading speed: a packed 1 MB entry read whole through the file layer.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "resources/kit_file_layer.h"
#include "writers/kit_archive_writer.h"

namespace {

void BM_KitArchivePackedEntryRead(benchmark::State& state) {
  // Sound-like data: a waveform with noise, which the kit LZ packs only partly.
  std::vector<uint8_t> data(1 << 20);
  uint32_t s = 1;
  for (size_t i = 0; i < data.size(); ++i) {
    s = s * 1664525u + 1013904223u;
    data[i] = (i % 4096 < 2048) ? uint8_t(i % 64) : uint8_t(s >> 28);
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "kyve-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    state.SkipWithError("no folder");
    return;
  }
  const std::string folder = pattern;
  writers::WriteKitArchive(folder + "/kv_cv.kyv", {{"BIG.OGG", data, true}});
  resources::SetArchiveExtension("KYV");
  resources::InitArchiveFileLayer();
  const std::string path = folder + "\\kv_cv\\big.ogg";
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    if (!resources::ReadKitFile(path, bytes)) state.SkipWithError("not read");
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
  resources::EndArchiveFileLayer();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_KitArchivePackedEntryRead)->Unit(benchmark::kMicrosecond);

}  // namespace
