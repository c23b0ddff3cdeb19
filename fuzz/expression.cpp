// Fuzz target: arbitrary token streams through EvaluateExpression. The first byte picks the
// mode (condition or assignment); the rest are the tokens of the record being executed.
#include <cstddef>
#include <cstdint>

#include "resources/archives.h"
#include "script/expression.h"
#include "script/script_slots.h"
#include "script/script_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 4096) return 0;
  resources::CompiledScriptImage image;
  image.code.assign(data + 1, data + size);
  script::InstallScript(0, "EXPR", std::move(image));
  script::Script.ReadPosition = 0;
  script::Script.RecordEnd = static_cast<int32_t>(size - 1);
  const int mode = (data[0] & 1) ? script::kConditionMode : script::kAssignmentMode;
  script::EvaluateExpression(mode, 0);
  return 0;
}
