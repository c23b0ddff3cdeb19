// The calls the scene makes into the system screens above it (the title unit's picture-name
// filter, the gallery's seen marks, the screens the composer draws in its fixed order). The
// screens fill this one table when the program wires the units up; an entry not built yet holds
// a stand-in, so what is missing shows here.
#pragma once

#include <string_view>

#include "platform/ansi_string.h"
#include "script/command_handlers.h"

namespace scene {

// Until variant names exist, a picture name is only upper-cased.
platform::AnsiString UpperCaseCgName(std::string_view name, int kind);

struct ScreenHooks {
  // The picture-name filter of the title unit (V900 variants).
  platform::AnsiString (*FilterCgName)(std::string_view name, int kind) = UpperCaseCgName;
  // The gallery's seen mark of a shown picture.
  void (*MarkCgSeen)(std::string_view name) = script::NotBuiltYet;
  // Screens of the game modes: map select (4), gallery viewer (5), credits roll (7).
  void (*DrawMapSelect)() = script::NotBuiltYet;
  void (*DrawViewer)() = script::NotBuiltYet;
  void (*DrawStaffRoll)() = script::NotBuiltYet;
  // The map select's own picture in the scene snapshot.
  void (*MapSelectSnapshot)(int image) = script::NotBuiltYet;
  // System screens: backlog (2), settings (4), save/load (5), dictionary (6).
  void (*DrawBacklogScreen)() = script::NotBuiltYet;
  void (*DrawConfigScreen)() = script::NotBuiltYet;
  void (*DrawSaveLoadScreen)() = script::NotBuiltYet;
  void (*DrawDictionaryScreen)() = script::NotBuiltYet;
  // The open confirmation panel, and the right-click menu or top bar when one is open.
  void (*DrawSystemDialog)() = script::NotBuiltYet;
  void (*DrawPopupMenu)() = script::NotBuiltYet;
  // The backlog replay's page graph, remade when its page changed.
  void (*RefreshPageGraph)() = script::NotBuiltYet;
  // The title's drawing over the message window (nothing in this title).
  void (*TitleDrawHook)() = script::NotBuiltYet;
  // What the quick buttons open: backlog, quick save and load, the save/load screen (1 save,
  // 0 load), settings, dictionary, and a confirmation panel of a kind with one of the
  // system messages ("_sys_mes").
  void (*OpenBacklogScreen)() = script::NotBuiltYet;
  // The quick save answers whether it wrote the file.
  bool (*QuickSave)() = script::NotBuiltYet;
  // The automatic save a choice or a click map makes before it is shown.
  void (*AutoSave)() = script::NotBuiltYet;
  void (*QuickLoad)() = script::NotBuiltYet;
  void (*OpenSaveLoadScreen)(int save) = script::NotBuiltYet;
  void (*OpenConfigScreen)() = script::NotBuiltYet;
  void (*OpenDictionaryScreen)() = script::NotBuiltYet;
  void (*ShowSystemDialog)(const platform::AnsiString& text, int kind) = script::NotBuiltYet;
  platform::AnsiString (*SystemMessage)(int n) = script::NotBuiltYet;
};

extern ScreenHooks Screens;

}  // namespace scene
