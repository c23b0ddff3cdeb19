// The one instance of the script unit's state.
#include "script/script_state.h"

#include <memory>

namespace script {

ScriptState Script;

void ResetScriptState() {
  // The banks alone are over 200 KB: build the fresh state on the heap, not the stack.
  auto fresh = std::make_unique<ScriptState>();
  Script = std::move(*fresh);
}

}  // namespace script
