// Fuzz target: arbitrary bytes as a script source (and as the _DEF macros before it). The
// compiler must not crash or hang, and whatever it emits must be a walkable record stream
// inside the code buffer, ending with the end byte.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "script/compiled_format.h"
#include "script/compiler.h"
#include "script/makescr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view source(reinterpret_cast<const char*>(data), size);
  script::ResetCompiler();
  script::Compiler.MessageWaitMode = size % 3;
  script::Compiler.SpeakerBracketMode = (size / 3) % 3;
  script::StartCompilerRun(source);
  int32_t result = script::CompileScriptText("FUZZ", source);
  const auto& c = script::Compiler;
  if (c.WritePosition < 1 || c.WritePosition > script::kMaxCodeSize) __builtin_trap();
  if (result == script::kCompileOk) {
    if (c.code_overflow) __builtin_trap();
    // Every record lies inside the code, and the last one is followed by the end byte.
    int32_t at = 0;
    while (at < c.WritePosition - 1) at += script::kRecordHeaderSize + c.CodeBuffer[at + 2];
    if (at != c.WritePosition - 1 || c.CodeBuffer[at] != script::kCodeEndByte) __builtin_trap();
    if (!c.PendingTargets.empty() || c.BlockDepth != 0) __builtin_trap();
    if (c.StringPool.Count() > script::kMaxPoolEntries) __builtin_trap();
  } else if (c.error_count == 0) {
    __builtin_trap();  // a refused script always says why
  }
  // Every report names a line of the script, or none.
  for (const script::CompileErrorEntry& e : c.errors) {
    if (e.line < -1 || e.line >= static_cast<int>(c.lines.size())) __builtin_trap();
  }
  std::vector<uint8_t> file = script::BuildCmpFile(0);
  (void)file;
  return 0;
}
