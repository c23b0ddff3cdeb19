// Interpreter speed: records per second of ExecuteScriptStep over tight loops of variable
// arithmetic with the jumps of a LOOP block, an IF, and a GO to a label.
#include <benchmark/benchmark.h>

#include "core/game_config.h"
#include "script/compiled_format.h"
#include "script/interpreter.h"
#include "script/script_slots.h"
#include "script/script_state.h"
#include "writers/script_builder.h"

namespace {

using namespace script;
using writers::ConstToken;
using writers::Tokens;
using writers::VarToken;

// Builds the tokens of var = var + by, ended by kTokEnd; for example, Increment(3, 7) gives V3 =
// V3 + 7.
std::vector<uint8_t> Increment(int var, int32_t by) {
  return Tokens({VarToken(static_cast<uint16_t>(var)), {kTokEqual}, VarToken(static_cast<uint16_t>(var)),
                 {kTokAdd}, ConstToken(by), {kTokEnd}});
}

void Prepare(const writers::ScriptBuilder& b) {
  // Script and core state are reset before loading, so nothing an earlier benchmark set carries
  // over; GameMode is set after the reset, which would otherwise replace it.
  ResetScriptState();
  core::g = core::CoreState{};
  core::g.GameMode = 1;
  // The script is loaded into slot 0, the same slot that ExecuteScriptStep(0) runs.
  LoadSlotFromBytes(0, "BENCH", b.File());
}

// LOOP (V0 = V0) { V1 = V1 + 1; IF (V1 > 1000) V2 = V2 * 3 - V1; V3 = V3 + 7 }
void BM_LoopBlock(benchmark::State& state) {
  writers::ScriptBuilder b;
  // loop keeps the offset of the LOOP record, which the close record at the end takes as its
  // operand.
  int32_t loop = b.Begin(kOpLoop).Bytes({0, 0, kTokEqual, 0, 0, kTokEnd}).End();
  // The open's U16 operand is written as 0 and patched below with the offset after the close,
  // which is known only once the body is built.
  int32_t open = b.Begin(kOpBlockOpen).Byte(kBlockLoop).U16(0).End();
  b.Op(kOpExpressionStatement, Increment(1, 1));
  b.Op(kOpIf, Tokens({VarToken(1), {kTokGreater}, ConstToken(1000), {kTokEnd}}));
  b.Op(kOpExpressionStatement, Tokens({VarToken(2), {kTokEqual}, VarToken(2), {kTokMul}, ConstToken(3),
                                       {kTokSub}, VarToken(1), {kTokEnd}}));
  b.Op(kOpExpressionStatement, Increment(3, 7));
  b.Begin(kOpBlockClose).Byte(kBlockLoop).U16(static_cast<uint16_t>(loop)).End();
  // OperandAt(open, 1) addresses the U16 after the block-kind byte, and b.Here() is the end of the
  // script built so far.
  b.PatchU16(writers::ScriptBuilder::OperandAt(open, 1), static_cast<uint16_t>(b.Here()));
  Prepare(b);
  int64_t records = 0;
  for (auto _ : state) {
    // Each iteration runs 1000 steps and counts each one as a record; the kIsRate counter divides
    // the total by the elapsed time.
    for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(ExecuteScriptStep(0));
    records += 1000;
  }
  state.SetItemsProcessed(records);
  state.counters["records_per_s"] = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoopBlock);

// :TOP  D1 = D1 + 1  D2 = D2 + D1  GO TOP
void BM_GoLabel(benchmark::State& state) {
  writers::ScriptBuilder b;
  b.Label("TOP");
  // Variables 51001 and 51002 fit the uint16_t operand that VarToken takes.
  b.Op(kOpExpressionStatement, Increment(51001, 1));
  b.Op(kOpExpressionStatement, Tokens({VarToken(51002), {kTokEqual}, VarToken(51002), {kTokAdd},
                                       VarToken(51001), {kTokEnd}}));
  // GO looks up TOP by name and goes back to the first record, so the three records repeat for as
  // many steps as are run.
  b.Begin(kOpGo).Str("TOP").End();
  Prepare(b);
  int64_t records = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(ExecuteScriptStep(0));
    records += 1000;
  }
  state.SetItemsProcessed(records);
  state.counters["records_per_s"] = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GoLabel);

}  // namespace
