// Save files on disc: the global file merged on every rewrite and kept aside when damaged, the
// slot files written whole or not at all, the rotations of the automatic and quick pages, and
// the slot operations of the save/load screen.
#include "screens/save_files.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "core/configuration.h"
#include "core/game_config.h"
#include "platform/byte_reader.h"
#include "platform/file_system.h"
#include "platform/kit.h"
#include "scene/characters.h"
#include "scene/objects.h"
#include "scene/screen_hooks.h"
#include "screens/graphics_restore.h"
#include "screens/gallery_viewer.h"
#include "screens/saveload_screen.h"
#include "screens/save_format.h"
#include "screens/save_game_state.h"
#include "screens/screens_state.h"
#include "script/script_state.h"

namespace screens {

using script::Script;

namespace {

constexpr int kRotationSlots = 10;
constexpr int kScreenSlots = 100;        // the save/load screen reads slots 1 to 100
constexpr size_t kCaptionHead = 256;
constexpr int kSPlayState = 1;
constexpr int kSSaveRestriction = 0;
constexpr const char* kStagedSuffix = ".new";
constexpr const char* kDamagedSuffix = ".bad";
constexpr const char* kSwapLeaf = "swap.sav.tmp";

SaveSlots& Slots() { return State.saves; }
int32_t Cfg(int n) { return core::g.Config.Cfg[static_cast<size_t>(n)]; }
int32_t ThumbnailWidth() { return Cfg(125); }
int32_t ThumbnailHeight() { return Cfg(126); }

bool ValidSlot(int slot) {
  ComputeSlotLayout();
  return slot >= 1 && slot <= Slots().TotalSlots;
}

std::optional<std::vector<uint8_t>> ReadSaveFile(int slot, size_t max) {
  return platform::ReadWholeFile(SaveFilePath(slot), max);
}

void MarkSlot(int slot, const AnsiString& caption, bool exists) {
  if (slot < 1 || slot > kSlotCacheSize) return;
  Slots().SlotCaptions[static_cast<size_t>(slot - 1)] = exists ? caption : AnsiString();
  Slots().SlotExists[static_cast<size_t>(slot - 1)] = exists ? 1 : 0;
}

bool OnRotationPage(int slot) {
  const int32_t page = (slot - 1) / Slots().SlotsPerPage;
  return page == Cfg(180) - 1 || page == Cfg(179) - 1;
}

void RecordLatest(int slot) {
  Slots().LatestSlot = slot;
  core::WriteGameSettingNumber("LATEST_SAVE", slot);
  core::WriteGameSettingNumber("LATEST_SAVE_PAGE", Slots().ScreenPage);
}

// A damaged global file is kept beside the save for a look later, never merged.
void KeepDamagedGlobal(const std::string& path, const std::vector<uint8_t>& bytes) {
  Slots().writer(path + kDamagedSuffix, bytes);
}

// The bytes of the global file as it stands, when it is whole and its check value matches.
std::vector<uint8_t> SoundGlobalFile() {
  auto file = ReadSaveFile(0, kGlobalSaveSize);
  if (!file || !GlobalSaveSound(*file)) return {};
  return *std::move(file);
}

bool WriteGlobalSave() {
  // Before a game folder is prepared there is no save folder: nothing is written anywhere.
  if (core::g.SaveDir.empty()) return false;
  const std::vector<uint8_t> old = SoundGlobalFile();
  return Slots().writer(SaveFilePath(0), BuildGlobalSave(old, Script.Vars));
}

// A fresh installation's user settings from the game description.
void ApplyGlobalDefaults() {
  script::VariableBanks& b = Script.Vars;
  b.ReadLineBits.fill(0);
  b.SeenPictureBits.fill(0);
  b.ReservedFlagBits.fill(0);
  b.E.fill(0);
  b.G.fill(0);
  auto& cfg = core::g.Config.Cfg;
  if (cfg[220] == 0) cfg[220] = 127;
  if (cfg[221] == 0) cfg[221] = 100;
  constexpr int kDefaults[][2] = {{66, 210}, {63, 211}, {54, 212}, {55, 213}, {56, 214},
                                  {57, 215}, {67, 203}, {48, 217}, {47, 218}, {46, 219},
                                  {69, 220}, {58, 221}, {65, 222}};
  for (const auto& d : kDefaults) b.G[static_cast<size_t>(d[0])] = cfg[static_cast<size_t>(d[1])];
}

// The latest slot and the page shown with it, as the last run left them in the settings.
void ReadLatestSave() {
  ComputeSlotLayout();
  Slots().LatestSlot = core::ReadGameSettingNumber("LATEST_SAVE", 0, 0, Slots().TotalSlots);
  Slots().ScreenPage = core::ReadGameSettingNumber("LATEST_SAVE_PAGE", 0, 0, Cfg(178));
}

void LoadGlobalSave() {
  ReadLatestSave();
  scene::DeleteScriptObject(-1);
  scene::DeleteCharacter(-1);
  const std::string path = SaveFilePath(0);
  std::vector<uint8_t> bytes;
  const platform::FileRead read = platform::ReadWholeFileStatus(path, kGlobalSaveSize * 2, bytes);
  ApplyGlobalDefaults();
  if (read == platform::FileRead::kMissing) return;
  // Bits and settings come only from a whole file whose check value matches.
  if (read != platform::FileRead::kRead || !ReadGlobalSave(bytes, Script.Vars))
    KeepDamagedGlobal(path, bytes);
}

// The slot file's bytes: text block, thumbnail, banks; empty when the text does not fit.
std::vector<uint8_t> BuildSlotFile(const SlotText& text) {
  std::vector<uint8_t> out;
  if (!BuildTextBlock(text, out)) return {};
  const std::vector<uint8_t> thumb = BuildThumbnail(ThumbnailWidth(), ThumbnailHeight());
  out.insert(out.end(), thumb.begin(), thumb.end());
  AppendSlotBanks(out, Script.Vars);
  return out;
}

// Builds the slot file for the game in play; empty when it cannot be made.
std::vector<uint8_t> MakeSlotFile(AnsiString& caption) {
  if (SlotFileSize(ThumbnailWidth(), ThumbnailHeight()) == 0) return {};
  const SlotText text = CollectSlotText();
  caption = text.strings[kTextCaption];
  FillEngineState();
  return BuildSlotFile(text);
}

// The rotation of a page (ten slots, or the whole page when it holds fewer): the new save is written whole beside the slots first, then the
// older saves move one slot on (the last one replaced), then the new one takes the first.
bool RotateInto(int32_t page) {
  const int32_t first = FirstSlotOfPage(page);
  if (first == 0 || script::GetS(kSPlayState) != 1) return false;
  if (!WriteGlobalSave()) return false;
  AnsiString caption;
  const std::vector<uint8_t> file = MakeSlotFile(caption);
  const std::string staged = SaveFilePath(first) + kStagedSuffix;
  if (file.empty() || !Slots().writer(staged, file)) return false;
  const int last = first + std::min(kRotationSlots, Slots().SlotsPerPage) - 1;
  int i = first;
  while (i < last && SlotFileExists(i)) ++i;
  for (int k = i; k > first; --k) {
    if (!SlotFileExists(k - 1)) continue;
    platform::RenameFile(SaveFilePath(k - 1), SaveFilePath(k));
    MarkSlot(k, ReadSlotCaption(k), true);
  }
  const bool placed = platform::RenameFile(staged, SaveFilePath(first));
  if (!placed) platform::DeleteFile(staged);
  platform::SyncFolder(core::g.SaveDir);  // the moves above survive a power cut
  if (!placed) return false;
  MarkSlot(first, caption, true);
  return true;
}

bool SaveIsAllowed() { return script::GetS(kSPlayState) == 1; }

}  // namespace

void ComputeSlotLayout() {
  auto& cfg = core::g.Config.Cfg;
  if (cfg[178] == 0) cfg[178] = 10;
  const int64_t per_page = int64_t{cfg[176]} * cfg[177];
  const int64_t total = per_page * cfg[178];
  // A layout that names no slot, or more than the screen's cache can hold, has one slot a page.
  const bool usable = per_page > 0 && cfg[178] > 0 && total <= kSlotCacheSize;
  Slots().SlotsPerPage = usable ? static_cast<int32_t>(per_page) : 1;
  Slots().TotalSlots = usable ? static_cast<int32_t>(total) : std::max(1, std::min(cfg[178], kSlotCacheSize));
}

std::string SaveFilePath(int slot) {
  char leaf[32];
  std::snprintf(leaf, sizeof leaf, "save%02d.sav", slot);
  return platform::JoinPath(core::g.SaveDir, leaf);
}

bool SlotFileExists(int slot) { return platform::FileExists(SaveFilePath(slot)); }

int32_t FirstSlotOfPage(int32_t page) {
  ComputeSlotLayout();
  if (page < 1 || page > Cfg(178)) return 0;
  return (page - 1) * Slots().SlotsPerPage + 1;
}

bool WriteSave(int slot) {
  if (slot == 0) return WriteGlobalSave();
  if (!ValidSlot(slot) || !SaveIsAllowed()) return false;
  if (!WriteGlobalSave()) return false;
  AnsiString caption;
  const std::vector<uint8_t> file = MakeSlotFile(caption);
  // The slot is marked present, and the latest, only when its file was written.
  if (file.empty() || !Slots().writer(SaveFilePath(slot), file)) return false;
  MarkSlot(slot, caption, true);
  if (!OnRotationPage(slot)) RecordLatest(slot);
  return true;
}

bool LoadSave(int slot) {
  if (slot == 0) {
    LoadGlobalSave();
    return true;
  }
  if (!ValidSlot(slot)) return false;
  auto file = ReadSaveFile(slot, SlotFileSize(ThumbnailWidth(), ThumbnailHeight()) + 1);
  if (!file) {
    // A missing save still clears the objects and characters, as a load always does first.
    if (!SlotFileExists(slot)) {
      scene::DeleteScriptObject(-1);
      scene::DeleteCharacter(-1);
      if (core::g.GameMode == 5) CloseViewer();
    }
    return false;
  }
  // Everything is checked before anything of the running game is torn down.
  SlotSave save;
  if (!ParseSlotSave(*file, ThumbnailWidth(), ThumbnailHeight(), save) || !SlotSaveResumable(save))
    return false;
  RestoreGame(save);
  return true;
}

bool AutoSave() {
  if (script::GetS(kSSaveRestriction) > 0 || Cfg(179) == 0) return false;
  return RotateInto(Cfg(179));
}

bool QuickSave() { return Cfg(180) != 0 && RotateInto(Cfg(180)); }

void QuickLoad() {
  const int32_t first = FirstSlotOfPage(Cfg(180));
  if (first != 0) LoadSave(first);
}

AnsiString ReadSlotCaption(int slot) {
  if (!ValidSlot(slot)) return {};
  const std::string path = SaveFilePath(slot);
  const auto size = platform::FileSize(path);
  if (!size) return {};
  const auto head = platform::ReadFileRange(path, 0, static_cast<size_t>(std::min<uint64_t>(*size, kCaptionHead)));
  return head ? CaptionFromHead(*head) : AnsiString();
}

int ReadSlotThumbnail(int slot) {
  const int32_t w = ThumbnailWidth(), h = ThumbnailHeight();
  const size_t size = SlotFileSize(w, h);
  if (!ValidSlot(slot) || size == 0) return -1;
  const std::string path = SaveFilePath(slot);
  // Only a file of the right length has a thumbnail where it is looked for.
  if (platform::FileSize(path) != size) return -1;
  const auto bytes = platform::ReadFileRange(path, kTextBlockSize, size - kSlotFixedSize);
  if (!bytes) return -1;
  const int image = platform::NewArgbSoftImage(w, h);
  uint8_t* pixels = platform::GetSoftImagePixels(image);
  const int pitch = platform::GetSoftImagePitch(image);
  if (!pixels || pitch < w * 4) {
    platform::FreeSoftImage(image);
    return -1;
  }
  for (int32_t y = 0; y < h; ++y)
    std::copy_n(bytes->begin() + static_cast<ptrdiff_t>(y) * w * 4, w * 4, pixels + static_cast<ptrdiff_t>(y) * pitch);
  return image;
}

void RefreshSlotCache() {
  ComputeSlotLayout();
  const int last = std::min(Slots().TotalSlots, kScreenSlots);
  for (int slot = 1; slot <= last; ++slot) {
    const bool exists = SlotFileExists(slot);
    MarkSlot(slot, exists ? ReadSlotCaption(slot) : AnsiString(), exists);
  }
}

bool DeleteSlot(int slot) {
  if (!ValidSlot(slot) || !platform::DeleteFile(SaveFilePath(slot))) return false;
  MarkSlot(slot, {}, false);
  return true;
}

bool CopySlot(int from, int to) {
  if (!ValidSlot(from) || !ValidSlot(to) || from == to) return false;
  const auto bytes = ReadSaveFile(from, SlotFileSize(ThumbnailWidth(), ThumbnailHeight()) + 1);
  if (!bytes || !Slots().writer(SaveFilePath(to), *bytes)) return false;
  MarkSlot(to, ReadSlotCaption(to), true);
  return true;
}

bool MoveSlot(int from, int to) {
  if (!ValidSlot(from) || !ValidSlot(to) || from == to || !SlotFileExists(from)) return false;
  // One rename: the target is the old file or the moved one, never nothing.
  if (!platform::RenameFile(SaveFilePath(from), SaveFilePath(to))) return false;
  platform::SyncFolder(core::g.SaveDir);
  MarkSlot(to, ReadSlotCaption(to), true);
  MarkSlot(from, {}, false);
  if (Slots().LatestSlot == from) RecordLatest(to);
  return true;
}

bool SwapSlots(int a, int b) {
  if (!ValidSlot(a) || !ValidSlot(b) || a == b || !SlotFileExists(a) || !SlotFileExists(b)) return false;
  // A name no slot file uses; each failed step puts back the names already changed.
  const std::string parked = platform::JoinPath(core::g.SaveDir, kSwapLeaf);
  const std::string path_a = SaveFilePath(a), path_b = SaveFilePath(b);
  if (!platform::RenameFile(path_b, parked)) return false;
  if (!platform::RenameFile(path_a, path_b)) {
    platform::RenameFile(parked, path_b);
    return false;
  }
  if (!platform::RenameFile(parked, path_a)) {
    platform::RenameFile(path_b, path_a);
    platform::RenameFile(parked, path_b);
    return false;
  }
  MarkSlot(a, ReadSlotCaption(a), true);
  MarkSlot(b, ReadSlotCaption(b), true);
  // The mark stays with the file that was saved last.
  if (Slots().LatestSlot == a) {
    RecordLatest(b);
  } else if (Slots().LatestSlot == b) {
    RecordLatest(a);
  }
  return true;
}

void ForgetLatestSlot(int slot) {
  if (slot == 0 || Slots().LatestSlot != slot) return;
  Slots().LatestSlot = 0;
  core::WriteGameSettingNumber("LATEST_SAVE", 0);
}

int32_t LatestSaveSlot() { return Slots().LatestSlot; }

namespace {

void CommandLoad(uint8_t n) {
  if (n != 0) {
    LoadSave(n);
  } else {
    OpenSaveLoadScreen(0);
  }
}

void CommandGameClear() {
  WriteSave(0);
  script::Commands.CloseSystemScreens();
  script::Commands.ReloadSystemGraphics(0);
  RestoreGraphics(1);
}

void AutoSaveHook() { AutoSave(); }

}  // namespace

void RegisterSaveCommands(script::CommandTable& table) {
  table.CommandLoad = CommandLoad;
  table.CommandGameClear = CommandGameClear;
  table.RestoreGraphics = RestoreGraphics;
}

void RegisterSaveHooks() {
  scene::Screens.QuickSave = QuickSave;
  scene::Screens.AutoSave = AutoSaveHook;
  scene::Screens.QuickLoad = QuickLoad;
}

}  // namespace screens
