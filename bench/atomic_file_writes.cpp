// Atomic writes of many files into one folder, as kyve-make writes a compiled file per script:
// the time per file stays the same whatever the folder holds (8,000 files take about four
// times as long as 2,000).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace {

void BM_WriteFilesIntoOneFolder(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  const std::vector<uint8_t> bytes(1024, 'c');
  for (auto _ : state) {
    state.PauseTiming();
    const std::optional<std::string> folder =
        platform::MakePrivateFolder(platform::TempFolder(), "kyve-bench-");
    if (!folder) {
      state.SkipWithError("no temporary folder");
      return;
    }
    state.ResumeTiming();
    for (int i = 0; i < files; ++i) {
      if (!platform::WriteFileAtomically(
              platform::JoinPath(*folder, "S" + std::to_string(i) + ".CMP"), bytes)) {
        state.SkipWithError("a write failed");
        break;
      }
    }
    state.PauseTiming();
    platform::RemovePrivateFolder(*folder);
    state.ResumeTiming();
  }
  state.counters["files_per_second"] =
      benchmark::Counter(files, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_WriteFilesIntoOneFolder)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
