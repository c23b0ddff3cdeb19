// Fuzz target: arbitrary bytes as a compiled script (a whole compiled file when they parse as
// one, else raw code with an empty pool) in which a save's place is checked, the CALL before a
// return place and the block closes around a place are found, and the records are mapped onto
// themselves and onto the script cut short. The place is taken from the first four bytes, as a
// save file would give it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "resources/archives.h"
#include "script/compiled_format.h"
#include "script/record_maps.h"
#include "script/script_places.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const int32_t pc = static_cast<int32_t>(data[0] | (data[1] << 8) | (data[2] << 16) |
                                          (static_cast<uint32_t>(data[3]) << 24));
  const std::span<const uint8_t> rest(data + 4, size - 4);
  resources::CompiledScriptImage image;
  if (!resources::ParseCompiledScript(rest, image))
    image.code.assign(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(
                                                       std::min<size_t>(rest.size(), script::kMaxCodeSize)));
  const script::ScriptText text{image.code, image.strings, image.label_names};
  // A script mapped onto itself keeps every record where it is.
  for (const script::RecordMove& m : script::MapRecords(text, text))
    if (m.to != m.from) std::abort();
  const script::ScriptText cut{text.code.first(text.code.size() / 2), text.pool, text.labels};
  (void)script::MapRecords(text, cut);
  (void)script::RecordMeaning(text, pc);
  (void)script::PlaceHoldsLine(text.code, pc, pc & 0xFFFF);
  (void)script::CallsScript(text, script::RecordBefore(text.code, pc), "A");
  (void)script::EnclosingCloses(text.code, pc, 9);
  return 0;
}
