// Fuzz target: the global save reader. A file that is short or fails its check value is
// refused with the banks untouched; one with a fixed-up check value is read and written back.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "core/params.h"
#include "platform/byte_reader.h"
#include "screens/save_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto banks = std::make_unique<script::VariableBanks>();
  std::span<const uint8_t> input(data, size);
  if (!screens::ReadGlobalSave(input, *banks) && banks->G[0] != 0) std::abort();
  std::vector<uint8_t> file(screens::kGlobalSaveSize, 0);
  std::copy_n(input.begin(), std::min(input.size(), file.size()), file.begin());
  platform::PutU32At(file, screens::kGlobalCheck,
                     core::Crc32Update(file.data(), screens::kGlobalCheck, 0));
  if (!screens::ReadGlobalSave(file, *banks)) std::abort();
  // Written back over itself, nothing it held is lost.
  const std::vector<uint8_t> again = screens::BuildGlobalSave(file, *banks);
  if (again != file) std::abort();
  return 0;
}
