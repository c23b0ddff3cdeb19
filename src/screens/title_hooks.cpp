// The title's hooks and its picture-name filter.
#include "screens/title_hooks.h"

#include "scene/engine_vars.h"
#include "scene/screen_hooks.h"
#include "screens/dictionary.h"
#include "screens/map_select.h"
#include "script/engine_variables.h"

namespace screens {

namespace {
constexpr int kVariantSwitch = 900;     // V900: show variant pictures without their "_"
}  // namespace

// These hooks are empty, so every call point that reaches them has no effect in this title.
void TitleInitHook() {}
void TitleFrameHook() {}
void TitleRestoreHook() {}
void TitleReleaseHook() {}
void TitleWheelHook() {}
void TitleDrawHook() {}

// The kind is ignored. During a recollection, or for an empty name, the upper-cased name is
// returned as it is; the empty check also keeps back() off an empty string.
platform::AnsiString FilterCgName(std::string_view name, int /*kind*/) {
  platform::AnsiString shown = platform::UpperCase(name);
  if (scene::SVar(script::kSPlayState) == script::kPlayRecollection || shown.empty()) return shown;
  if (shown.back() == '_' && scene::VVar(kVariantSwitch) != 0) {
    // The name is marked seen under its full form, underscore included, before the underscore is
    // dropped. For example, "ev01_" is marked as "EV01_" and shown as "EV01".
    scene::Screens.MarkCgSeen(shown);
    shown.pop_back();
  }
  return shown;
}

void RegisterMapDictScreens() {
  scene::ScreenHooks& s = scene::Screens;
  s.FilterCgName = FilterCgName;
  s.TitleDrawHook = TitleDrawHook;
  s.DrawMapSelect = DrawMapSelect;
  s.MapSelectSnapshot = MapSelectSnapshot;
  s.DrawDictionaryScreen = DrawDictionaryScreen;
  s.OpenDictionaryScreen = OpenDictionaryScreen;
}

void RegisterMapDictCommands(script::CommandTable& table) {
  table.CommandMapSelect = ShowMapSelect;
  // The lambda wraps DictCommand so the table holds a callable taking int16_t.
  table.CommandDictionary = [](int16_t n) { DictCommand(n); };
}

}  // namespace screens
