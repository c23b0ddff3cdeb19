// Fuzz target: arbitrary message lines (script text from the archives) through the typing
// step: control words, brackets, broken Shift-JIS and name markers. The first byte picks the
// pace and skipping; the line is typed to its end within a bounded number of steps.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/game_config.h"
#include "scene/message_text.h"
#include "scene/text_images.h"
#include "script/variables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 4096) return 0;
  core::g = core::CoreState{};
  core::g.GameMode = 1;
  core::g.SkipHeld = data[0] & 1;
  core::g.Config.Cfg[90] = (data[0] >> 1) & 1;
  core::g.Config.Names[0] = "$0$1";
  scene::ResetMessageText();
  scene::TextPage.PageLines.Clear();
  scene::FreeGlyphSprites();
  script::SetS(14, 1);
  script::SetS(190, 4 + (data[0] >> 4));
  script::SetS(192, 24);
  script::SetS(193, 30);
  scene::Message.TypingDelay = (data[0] >> 2) & 3;
  const std::string line(reinterpret_cast<const char*>(data + 1), size - 1);
  scene::Message.PendingLine = scene::SubstituteNameVariables(line);
  // Every step types at least one byte or counts a pace down; waits are not held here.
  for (int step = 0; step < 100000; ++step) {
    core::g.InputWait = 0;
    core::g.WaitTimer = 0;
    scene::TypeMessageStep();
    if (scene::Message.TypingState == 0 && scene::Message.PendingLine.empty()) break;
  }
  scene::FreeGlyphSprites();
  return 0;
}
