// Fuzz target: backlog lists as a save file may bring them back (any texts, lists of unequal
// length, broken Shift-JIS, odd fields) and a layout from the game description, through the
// list screen (rows, steps, hover, drag, drawing) and the replay (every page and back).
// Input: three layout bytes (row pitch, character pitch, blank rows), then entries separated by
// 0x1E, each of text, background, characters and speaker separated by 0x1F.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/game_config.h"
#include "platform/kit.h"
#include "scene/glyph_cache.h"
#include "scene/text_images.h"
#include "screens/backlog.h"
#include "script/variables.h"

namespace {

void NoVoice(const platform::AnsiString&) {}

void ReadEntries(std::string_view rest) {
  scene::BacklogLists& lists = scene::TextPage.Backlog;
  lists = scene::BacklogLists{};
  scene::StringList* columns[] = {&lists.text, &lists.background, &lists.characters, &lists.speaker};
  while (!rest.empty()) {
    const size_t end = rest.find('\x1E');
    std::string_view entry = rest.substr(0, end);
    for (int field = 0; field < 4 && (field == 0 || !entry.empty()); ++field) {
      const size_t cut = entry.find('\x1F');
      columns[field]->Add(std::string(entry.substr(0, cut)));
      entry = cut == std::string_view::npos ? std::string_view() : entry.substr(cut + 1);
    }
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
}

void Layout(const uint8_t* data) {
  auto& cfg = core::g.Config.Cfg;
  const int32_t values[][2] = {{96, 60}, {97, 0}, {98, 4}, {99, 30}, {102, 40}, {104, 48}, {105, 60},
                               {106, 2}, {107, 2}, {109, 40}};
  for (const auto& v : values) cfg[static_cast<size_t>(v[0])] = v[1];
  cfg[108] = static_cast<int8_t>(data[0]);
  cfg[17] = static_cast<int8_t>(data[1]);
  cfg[110] = data[2] % 8;
}

void PlayList() {
  screens::OpenBacklogScreen();
  for (int step = 0; step < 12; ++step) {
    core::g.WheelDelta = step < 8 ? 1 : -1;
    screens::WheelBacklogScreen();
    core::g.MouseX = (step * 37) % 80;
    core::g.MouseY = (step * 23) % 70;
    screens::UpdateBacklogHover();
    screens::ClickBacklogScreen(1);
    screens::DrawBacklogScreen();
  }
  screens::ReleaseBacklogScreen();
  screens::ClickBacklogScreen(2);
}

void PlayReplay() {
  screens::EnterBacklogReplay();
  core::g.WheelDelta = 1;
  for (int step = 0; step < 4; ++step) screens::WheelBacklogReplay();
  for (int step = 0; step < 6 && core::g.SystemScreen == 3; ++step) screens::ClickBacklogReplay(1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  platform::SetDisplayMode(80, 70, 32, 60);
  core::g.Config.ScreenWidth = 80;
  core::g.Config.ScreenHeight = 70;
  core::g.GameMode = 1;
  core::g.SystemScreen = 0;
  core::g.GlyphCellWidth = 3;
  core::g.GlyphCellHeight = 2;
  core::g.GlyphCellBytes = 12;
  if (scene::Glyphs.GlyphCache.size() != 12u * scene::kGlyphCellCount) {
    scene::Glyphs.GlyphCache.Fill(12u, 0x81);
  }
  screens::Backlog.PlayVoice = NoVoice;
  Layout(data);
  ReadEntries(std::string_view(reinterpret_cast<const char*>(data) + 3, size - 3));
  PlayList();
  PlayReplay();
  return 0;
}
