// Fuzz target: the settings-file reader on arbitrary bytes. Whatever it reads must serialise
// to a file that reads back the same, and numbers must parse or give the default.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::SettingsDocument doc = platform::SettingsDocument::Parse(text);
  for (const char* section : {"KYVE", "Game", "", "a"}) {
    for (const char* name : {"GAME_SET_DIR", "CFG_SCR", "NAME1", "x"}) {
      if (auto value = doc.Get(section, name)) (void)platform::ParseDecimalStrict(*value);
    }
  }
  std::string once = doc.Serialize();
  platform::SettingsDocument again = platform::SettingsDocument::Parse(once);
  if (again.Serialize() != once) std::abort();
  // Changing a value keeps the document readable.
  again.Set("KYVE", "CFG_SCR", text.substr(0, 16));
  if (!again.Get("kyve", "cfg_scr")) std::abort();
  return 0;
}
