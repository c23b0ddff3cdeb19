// Fuzz target: the dictionary list reader over arbitrary "tir_dic" lines: the maximum stays
// within 0-499, a term keeps a bounded number of lines, and stepping stays within the terms.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ansi_string.h"
#include "screens/dictionary.h"
#include "script/script_state.h"
#include "script/variables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::StringList list;
  list.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
  const int32_t max = screens::ReadDictionaryMax(list);
  if (max < 0 || max > screens::kDictionaryTerms) std::abort();
  script::Script.Vars.E = {};
  for (size_t i = 0; i < size && i < 16; ++i) script::SetEFlag(500 + data[i] % 100);
  platform::StringList lines;
  for (int32_t n : {0, 1, 2, 5, 99, 499, 500}) {
    if (screens::FindDictionaryTerm(list, n, &lines) && lines.Count() > screens::kDictionaryTermLines) std::abort();
    for (int step : {-1, 1}) {
      const int32_t next = screens::StepDictionaryTerm(n, max, step);
      if (next != n && (next < 1 || next > max)) std::abort();
    }
  }
  return 0;
}
