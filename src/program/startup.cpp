// The start-up sequence in its fixed order, the font choice and the start-up notice.
#include "program/startup.h"

#include <sys/vfs.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "core/configuration.h"
#include "core/game_config.h"
#include "core/params.h"
#include "platform/file_system.h"
#include "platform/kit.h"
#include "platform/kit_audio.h"
#include "platform/user_folders.h"
#include "program/frame_loop.h"
#include "program/play_reset.h"
#include "resources/archives.h"
#include "resources/kit_file_hook.h"
#include "resources/set_expander.h"
#include "scene/frame_pump.h"
#include "scene/glyph_cache.h"
#include "scene/message_window.h"
#include "scene/small_font.h"
#include "scene/text_images.h"
#include "scene/picture_cache.h"
#include "scene/scene_state.h"
#include "scene/scene_commands.h"
#include "screens/backlog.h"
#include "screens/config_screen.h"
#include "screens/gallery_viewer.h"
#include "screens/screen_modes.h"
#include "screens/staff_roll.h"
#include "screens/system_dialog.h"
#include "screens/save_files.h"
#include "screens/save_recovery.h"
#include "screens/saveload_screen.h"
#include "screens/screens_state.h"
#include "screens/title_hooks.h"
#include "screens/window_menu.h"
#include "script/command_handlers.h"
#include "script/engine_variables.h"
#include "script/game_reset.h"
#include "script/script_slots.h"
#include "script/script_state.h"
#include "script/variables.h"
#include "sound/channels.h"
#include "sound/sound_commands.h"

namespace program {

using namespace core;  // the shared state every step of the program reads

using platform::AnsiString;

// "カスタムインストール時はディスクレスでの起動はできません。"
const char* const kNoticeNoDisclessStart =
    "\x83\x4A\x83\x58\x83\x5E\x83\x80\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5B\x83\x8B\x8E\x9E"
    "\x82\xCD\x83\x66\x83\x42\x83\x58\x83\x4E\x83\x8C\x83\x58\x82\xC5\x82\xCC\x8B\x4E\x93\xAE"
    "\x82\xCD\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81\x42";
// "起動に必要なファイルがみつかりません。"
const char* const kNoticeStartFileMissing =
    "\x8B\x4E\x93\xAE\x82\xC9\x95\x4B\x97\x76\x82\xC8\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA"
    "\x82\xDD\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42";

namespace {

// "ＭＳ 明朝", "ＭＳ ゴシック", "メイリオ"
const char* const kFaceMincho = "\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9";
const char* const kFaceGothic = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";
const char* const kFaceMeiryo = "\x83\x81\x83\x43\x83\x8A\x83\x49";

constexpr int kScanLeftShiftKey = 42;

// Filesystems of optical discs: ISO 9660 and UDF.
constexpr long kIso9660Magic = 0x9660;
constexpr long kUdfMagic = 0x15013346;

void PrepareFolders() {
  g.CurrentDir = platform::CurrentFolder();
  PrepareSaveFolder();
}

}  // namespace

void PrepareSaveFolder() {
  // The save folder is matched without regard to letter case, as any other name.
  std::optional<std::string> save = platform::ResolvePath("save", g.CurrentDir);
  const std::string own = save && platform::FolderExists(*save) ? *save : platform::JoinPath(g.CurrentDir, "save");
  g.SaveDir = own;
  // A game folder may come with a link in the save folder's place: saves are never written
  // through it, wherever it points.
  const bool link = platform::IsSymbolicLink(own);
  errno = 0;
  const bool made = !link && platform::CreateFolder(own);
  if (made && platform::FolderWritable(own)) return;
  const int error = errno;
  // Saves then go elsewhere for the whole run: the player is told where, and why the saves
  // of the game's folder are missing from the save screen.
  const std::string cause =
      link   ? std::string("is a symbolic link; nothing is written through it")
      : made ? std::string("cannot be written: ") + std::strerror(error)
             : std::string("cannot be made: ") + (platform::ResolvePath(own) ? "something else stands there" : std::strerror(error));
  g.SaveDir = platform::JoinPath(platform::UserDataFolder(), core::GameFileName());
  const std::string shown = made || link ? ", and the saves already in the game's save folder are not shown" : "";
  if (platform::CreateFolder(g.SaveDir) && platform::FolderWritable(g.SaveDir)) {
    std::fprintf(stderr, "kyve: %s: the save folder %s; saves are read from and written to %s this run%s\n",
                 own.c_str(), cause.c_str(), g.SaveDir.c_str(), shown.c_str());
  } else {
    std::fprintf(stderr, "kyve: %s: the save folder %s, nor can %s be used: no save can be written this run\n",
                 own.c_str(), cause.c_str(), g.SaveDir.c_str());
  }
}

namespace {

// The switch starts from the window the kit started in. That window has its menu bar, which
// was built for the stored mode (none in full screen or maximised): it is built again, and
// stays when Shift keeps the window or the switch is refused.
void ApplyStoredScreenMode() {
  if (g.ScreenMode == kWindowed) return;
  const int stored = platform::IsKeyDown(kScanLeftShiftKey) ? kWindowed : g.ScreenMode;
  g.ScreenMode = kWindowed;
  screens::BuildWindowMenu(1);
  if (stored != kWindowed) screens::SetScreenMode(stored);
}

bool HasLeadByteBeforeLast(const AnsiString& name) {
  for (size_t i = 0; i + 1 < name.size(); ++i) {
    if (platform::IsLeadByte(name[i])) return true;
  }
  return false;
}

}  // namespace

// A set script that cannot be loaded leaves its lists empty.
void ExpandSetScript(const char* name, int mode) {
  if (script::LoadScriptIntoSlot(name, 1) == 0) {
    resources::ExpandSpriteSets(script::Script.Slots[1].StringPool.items, mode);
  }
  resources::CollectRuleNames(mode);
}

platform::StringList CollectJapaneseFonts(const std::vector<AnsiString>& faces) {
  platform::StringList fonts;
  for (const AnsiString& face : faces) {
    if (face.empty() || face[0] == '@') continue;
    if (!HasLeadByteBeforeLast(face)) continue;
    fonts.Add(face);
  }
  return fonts;
}

void ChooseMessageFont() {
  const auto& cfg = g.Config.Cfg;
  g.DefaultFontFace.clear();
  if (cfg[kCfgFontFace] == 0) g.DefaultFontFace = kFaceMincho;
  if (cfg[kCfgFontFace] == 1) g.DefaultFontFace = kFaceGothic;
  if (cfg[kCfgPreferMeiryo] != 0 && g.InstalledFonts.IndexOf(kFaceMeiryo) >= 0) {
    g.DefaultFontFace = kFaceMeiryo;
  }
  if (g.FontName.empty()) g.FontName = g.DefaultFontFace;
  if (g.FontName == kFaceMeiryo) g.FontSizeBase += 1;
  g.GlyphCellWidth = g.FontSizeBase + 12;
  g.GlyphCellHeight = g.FontSizeBase + 20;
  g.GlyphCellBytes = g.GlyphCellWidth * g.GlyphCellHeight * 2;
}

void ValidateDiscFolder() {
  if (g.CDDir.empty()) return;
  std::optional<std::string> real = platform::ResolvePath(g.CDDir);
  struct statfs fs {};
  const bool on_disc = real && ::statfs(real->c_str(), &fs) == 0 &&
                       (static_cast<long>(fs.f_type) == kIso9660Magic ||
                        static_cast<long>(fs.f_type) == kUdfMagic);
  if (!on_disc) g.CDDir.clear();
}

void ShowStartupNotice(const AnsiString& text) {
  const int w = g.Config.ScreenWidth;
  const int h = g.Config.ScreenHeight;
  platform::ClearDrawTarget();
  platform::SetDefaultFontSize(24);
  const int text_width = platform::MeasureDefaultFontText(text);
  platform::SetBlendMode(0, 255);
  platform::DrawRectangle((w - (text_width + 100)) / 2, h / 2 - 50, (w + text_width + 100) / 2,
                          h / 2 + 50, 0xFF808080u, 1);
  platform::DrawDefaultFontText((w - text_width) / 2, h / 2 - 10, text, 0xFFFFFFu);
  platform::PresentScreen();
  platform::WaitForAnyKey();
}

// The user settings that the game description and the settings file give, mirrored into the
// G bank (and S6, the player's name differs from the default) before the global save is read.
void ApplySettingsToVariables() {
  const auto& cfg = g.Config.Cfg;
  script::SetG(script::kGSoundGlobal, g.Settings.SoundGlobal);
  script::SetG(script::kGRightClick, cfg[210]);
  script::SetG(script::kGClickKeepsVoice, cfg[211]);
  script::SetG(script::kGReadLineColor, cfg[212]);
  script::SetG(script::kGSkipPastChoices, cfg[213]);
  script::SetG(script::kGWheelOpensList, cfg[214]);
  script::SetG(script::kGFontAdjust, g.Settings.FontAdjust);
  script::SetG(script::kGWindowOpacity, cfg[core::kCfgWindowOpacity]);
  script::SetG(script::kGWindowTintRed, cfg[217]);
  script::SetG(script::kGWindowTintGreen, cfg[218]);
  script::SetG(script::kGWindowTintBlue, cfg[219]);
  script::SetG(script::kGAutoSpeed, cfg[core::kCfgAutoSpeed]);
  script::SetG(script::kGTextSpeed, cfg[core::kCfgTextSpeed]);
  script::SetG(script::kGSkipMode, cfg[222]);
  script::SetS(script::kSPlayerNameChanged, g.Settings.NameChanged);
}

void ResetUnitStates() {
  g = CoreState{};
  resources::ResetResourcesState();
  script::ResetScriptState();
  sound::ResetSoundState();
  scene::ResetSceneState();
  screens::ResetScreensState();
}

void WireUnits() {
  scene::RegisterCommands(script::Commands);
  sound::RegisterSoundCommands(script::Commands);
  RegisterCommands(script::Commands);
  screens::RegisterDialogCommands(script::Commands);
  screens::RegisterDialogScreens();
  screens::RegisterConfigCommands(script::Commands);
  screens::RegisterConfigScreens();
  screens::RegisterSaveCommands(script::Commands);
  screens::RegisterSaveHooks();
  screens::RegisterBacklogScreens();
  screens::RegisterMapDictScreens();
  screens::RegisterMapDictCommands(script::Commands);
  screens::RegisterScreenModeCommands(script::Commands);
  screens::RegisterExtraScreens();
  screens::RegisterExtraCommands(script::Commands);
  screens::RegisterSaveLoadScreens();
  screens::RegisterGalleryScreens();
  screens::RegisterGalleryCommands(script::Commands);
  // Blocking scene effects run the program's reduced frame between their steps.
  scene::FramePump = PumpFrame;
  platform::SetKitFileOps(resources::ArchiveLayerFileOps());
}

int InitGame() {
  WireUnits();
  platform::SetLogFileOutput(0);
  platform::SetAllowMultipleInstances(0);
  if (platform::LibraryInitialize() == -1) return -1;

  screens::ReadRefreshRate();
  platform::SetDrawFilterMode(1);
  PrepareFolders();
  ValidateDiscFolder();
  screens::LoadSave(0);  // the global save file, with its defaults when it is missing
  ApplyStoredScreenMode();
  g.TempDir = GetExactDirName(platform::TempFolder());
  sound::InitSound();

  if (resources::OpenArchives() != 0) {
    ShowStartupNotice(kNoticeNoDisclessStart);
    g.QuitRequested = 1;
    return 1;
  }
  screens::RecoverSaveFolder();
  scene::CreateMessageLists();
  // The slots take their code as scripts are loaded.
  screens::LoadSystemMessages();
  if (script::LoadScriptIntoSlot("_start", 0) != 0) {
    ShowStartupNotice(kNoticeStartFileMissing);
    g.QuitRequested = 1;
    return 2;
  }
  scene::CreateGlyphBuffers();
  scene::LoadWindowParts();

  g.InstalledFonts = CollectJapaneseFonts(platform::ScreenFaceList());
  ChooseMessageFont();
  scene::LoadOrStartGlyphCache();  // a build goes on after the first frame
  screens::BuildGalleryIndex();
  scene::LoadPicture("", nullptr, nullptr);
  script::Commands.RestoreGraphics(0);

  g.GameMode = kModeScript;
  script::ResetGameVariables();
  scene::BuildSmallFont();
  screens::TitleInitHook();
  ExpandSetScript("_sprset", 0);
  ExpandSetScript("_bgset", 1);

  script::SeedRandom(static_cast<uint32_t>(std::time(nullptr)));
  return 0;
}

}  // namespace program
