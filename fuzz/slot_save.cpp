// Fuzz target: the slot save reader. The input is the whole file, and also the start of a file
// of the right length; whatever is accepted must write back to the same text block.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "screens/save_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> input(data, size);
  screens::SlotSave save;
  (void)screens::ParseSlotSave(input, 1, 1, save);
  std::vector<uint8_t> file(screens::SlotFileSize(1, 1), 0);
  std::copy_n(input.begin(), std::min(input.size(), file.size()), file.begin());
  if (!screens::ParseSlotSave(file, 1, 1, save)) return 0;
  std::vector<uint8_t> block;
  if (!screens::BuildTextBlock(save.text, block)) std::abort();  // what was read fits again
  screens::SlotText again;
  if (!screens::ParseTextBlock(block, again) || again.strings != save.text.strings ||
      again.backlog.size() != save.text.backlog.size())
    std::abort();
  return 0;
}
