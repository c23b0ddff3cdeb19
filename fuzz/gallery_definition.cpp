// Fuzz target: the gallery definition's lines read into the picture registry and into every
// viewer page, as start-up and the viewer read them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/ansi_string.h"
#include "screens/gallery_index.h"
#include "screens/gallery_viewer.h"
#include "script/script_slots.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::StringList lines;
  lines.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
  resources::CompiledScriptImage image;
  image.strings = lines.items;
  script::InstallScript(1, "_VIEW", std::move(image));
  screens::BuildGalleryIndexFrom(lines.items);
  for (int32_t page = 0; page < screens::kViewerPages; ++page) screens::ReadViewerPage(page);
  return 0;
}
