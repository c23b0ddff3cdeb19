// The one instance of the system screens' state.
#include "screens/screens_state.h"

#include "platform/file_system.h"

namespace screens {

ScreensState State;

bool WriteSaveFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
  return platform::WriteFileAtomically(path, bytes);
}

}  // namespace screens
