// Script compiler speed: a generated 100,000-line game script (50 sources of 2,000 lines, the
// size a compiled script may reach) compiled from memory, and the maintenance tool's whole run
// (listing, compiling to "CMP" files, packing) over a million lines in 5,000 or 500 sources.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "script/compiler.h"
#include "script/makescr.h"

namespace {

constexpr int kScripts = 50;
constexpr int kLinesPerScript = 2000;

// A mix of what story scripts hold: messages and speakers, pictures and sounds, assignments,
// conditions, blocks, choices and labels.
std::string GenerateScript(int script, int lines_per_script = kLinesPerScript) {
  std::string text;
  int line = 0;
  int label = 0;
  auto add = [&](const std::string& s) {
    text += s;
    text += "\r\n";
    ++line;
  };
  while (line < lines_per_script - 12) {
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
  while (line < lines_per_script) add("; padding");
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

// A game folder of generated sources, removed with the benchmark.
class SourceFolder {
 public:
  SourceFolder(int scripts, int lines_per_script) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kyve-make-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    path_ = pattern;
    paths_.push_back(Write("_DEF.S", "defs\r\n#ANSWER 42\r\n"));
    for (int i = 0; i < scripts; ++i) {
      paths_.push_back(Write("S" + std::to_string(i) + ".S", GenerateScript(i, lines_per_script)));
    }
  }
  ~SourceFolder() {
    std::error_code error;
    if (!path_.empty()) std::filesystem::remove_all(path_, error);
  }
  const std::string& path() const { return path_; }
  const std::vector<std::string>& paths() const { return paths_; }

 private:
  std::string Write(const std::string& name, const std::string& text) {
    std::string full = path_ + "/" + name;
    std::ofstream(full, std::ios::binary) << text;
    return full;
  }
  std::string path_;
  std::vector<std::string> paths_;
};

// kyve-make --all: every source compiled to its "CMP" file, then the archive packed.
void BM_MakeScripts(benchmark::State& state) {
  const int scripts = static_cast<int>(state.range(0));
  const int lines_per_script = static_cast<int>(state.range(1));
  SourceFolder folder(scripts, lines_per_script);
  if (folder.path().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  for (auto _ : state) {
    script::ListScriptSources(folder.paths());
    script::ResetCompiler();
    script::CompileAllScripts(3);
    benchmark::DoNotOptimize(script::PackScriptArchive(folder.path()));
  }
  if (!script::Compiler.errors.empty()) state.SkipWithError("the generated scripts have errors");
  const double lines = static_cast<double>(scripts) * lines_per_script;
  state.counters["lines_per_second"] =
      benchmark::Counter(lines, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MakeScripts)->Args({5000, 200})->Args({500, 2000})->Unit(benchmark::kMillisecond);

// A first build of many small scripts, every compiled file written new into the one game
// folder: the time grows with their count alone (8,000 take about four times as long as 2,000).
void BM_FirstMakeOfManyScripts(benchmark::State& state) {
  const int scripts = static_cast<int>(state.range(0));
  SourceFolder folder(scripts, 20);
  if (folder.path().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    for (const auto& item : std::filesystem::directory_iterator(folder.path())) {
      if (item.path().extension() != ".S") std::filesystem::remove(item.path());
    }
    state.ResumeTiming();
    script::ListScriptSources(folder.paths());
    script::ResetCompiler();
    script::CompileAllScripts(3);
    benchmark::DoNotOptimize(script::PackScriptArchive(folder.path()));
  }
  if (!script::Compiler.errors.empty()) state.SkipWithError("the generated scripts have errors");
}
BENCHMARK(BM_FirstMakeOfManyScripts)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
