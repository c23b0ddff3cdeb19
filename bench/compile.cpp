// Script compiler speed: a generated 100,000-line game script (50 sources of 2,000 lines, the
// size a compiled script may reach) compiled from memory; reports source lines per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "script/compiler.h"

namespace {

constexpr int kScripts = 50;
constexpr int kLinesPerScript = 2000;

// A mix of what story scripts hold: messages and speakers, pictures and sounds, assignments,
// conditions, blocks, choices and labels.
std::string GenerateScript(int script) {
  std::string text;
  int line = 0;
  int label = 0;
  auto add = [&](const std::string& s) {
    text += s;
    text += "\r\n";
    ++line;
  };
  while (line < kLinesPerScript - 12) {
    const std::string n = std::to_string(script * 10000 + line);
    add(":L" + std::to_string(label++));
    add("@BG BG" + n + ",500");
    add(">$1");
    add("This is line " + n + " of the story, and it goes on for a while.");
    add("@CV V" + n);
    add("!V10=V10+" + std::to_string(line % 7) + "*2");
    add("@IF (V10>100 && F3=1) @SE SE" + n);
    add("@SELECT V20");
    add("{");
    add("<(V10>=5)Take the left road " + n);
    add("!B100=1");
    add("<Take the right road " + n);
    add("}");
  }
  while (line < kLinesPerScript) add("; padding");
  return text;
}

void BM_CompileScripts(benchmark::State& state) {
  std::vector<std::string> scripts;
  for (int i = 0; i < kScripts; ++i) scripts.push_back(GenerateScript(i));
  script::ResetCompiler();
  script::StartCompilerRun("");
  for (auto _ : state) {
    for (const std::string& source : scripts) {
      benchmark::DoNotOptimize(script::CompileScriptText("BENCH", source));
    }
  }
  if (!script::Compiler.errors.empty()) state.SkipWithError("the generated script has errors");
  const double lines = static_cast<double>(kScripts) * kLinesPerScript;
  state.counters["lines_per_second"] =
      benchmark::Counter(lines, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CompileScripts)->Unit(benchmark::kMillisecond);

}  // namespace
