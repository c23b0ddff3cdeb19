// Shared set-up of the script runtime tests: a clean script and core state, a slot filled from
// a hand-built compiled script, and stepping helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/game_config.h"
#include "resources/resources_state.h"
#include "script/compiled_format.h"
#include "script/interpreter.h"
#include "script/script_slots.h"
#include "script/script_state.h"
#include "script/variables.h"
#include "writers/script_builder.h"

namespace script_test {

using writers::ScriptBuilder;

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    script::ResetScriptState();
    core::g = core::CoreState{};
    core::g.GameMode = core::kModeScript;
    resources::Res.ReadFlagBase = 0;
  }

  void Install(const ScriptBuilder& b, const std::string& name = "TEST") {
    ASSERT_EQ(script::LoadSlotFromBytes(0, name, b.File()), 0);
  }
  static int Step() { return script::ExecuteScriptStep(0); }
  // Steps until one yields (or `limit` steps); returns the number of steps run.
  static int RunToYield(int limit = 1000) {
    for (int i = 1; i <= limit; ++i)
      if (Step() == 1) return i;
    return limit;
  }
  static int32_t Pc() { return script::Script.Slots[0].pc; }
  static int32_t V(int n) { return script::GetVariable(n); }
  static int32_t S(int n) { return script::GetS(n); }
};

// Token helpers: V n, a constant, and an operator.
inline std::vector<uint8_t> Vt(int n) { return writers::VarToken(static_cast<uint16_t>(n)); }
inline std::vector<uint8_t> Ct(int32_t v) { return writers::ConstToken(v); }
inline std::vector<uint8_t> Op(uint8_t t) { return {t}; }

// An assignment record "V<target> = <value>".
inline void Assign(ScriptBuilder& b, int target, int32_t value, uint16_t line = 0) {
  b.Op(script::kOpExpressionStatement,
       writers::Tokens({Vt(target), Op(script::kTokEqual), Ct(value), Op(script::kTokEnd)}), line);
}

}  // namespace script_test
