// Fuzz target: arbitrary bytes as a compiled script (a whole compiled file when they parse as
// one, else raw code with an empty pool), run for a bounded number of interpreter steps.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/game_config.h"
#include "resources/archives.h"
#include "script/interpreter.h"
#include "script/script_slots.h"
#include "script/script_state.h"

namespace {

constexpr int kMaxSteps = 4000;
constexpr size_t kMaxInput = 65536;

void Run(const uint8_t* data, size_t size) {
  script::ResetScriptState();
  core::g = core::CoreState{};
  if (script::LoadSlotFromBytes(0, "FUZZ", std::span<const uint8_t>(data, size)) != 0) {
    resources::CompiledScriptImage image;
    image.code.assign(data, data + (size < script::kMaxCodeSize ? size : script::kMaxCodeSize));
    script::InstallScript(0, "FUZZ", std::move(image));
  }
  for (int i = 0; i < kMaxSteps; ++i) {
    // Keep the script running whatever it asked to wait for; a stop ends the run.
    core::g.GameMode = core::g.GameMode == 0 ? 0 : 1;
    if (core::g.GameMode == 0) break;
    core::g.InputWait = 0;
    core::g.EffectWait = 0;
    core::g.WaitTimer = 0;
    script::ExecuteScriptStep(0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  Run(data, size);
  return 0;
}
