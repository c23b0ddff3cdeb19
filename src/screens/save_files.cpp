// Save files on disc: the global file merged on every rewrite and kept aside when damaged, the
// slot files written whole or not at all, the rotations of the automatic and quick pages, and
// the slot operations of the save/load screen.
#include "screens/save_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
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
#include "screens/system_dialog.h"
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
// A swap parks the file of one slot as "saveNN.sav.swapMM" on its way to slot MM.
constexpr const char* kParkedMark = ".swap";
// What the player is told when a save could not be written or a slot cannot be loaded.
constexpr const char* kSaveFailedText = "\x83\x5A\x81\x5B\x83\x75\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD";  // セーブできませんでした
constexpr const char* kLoadRefusedText = "\x83\x8D\x81\x5B\x83\x68\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD";  // ロードできませんでした

SaveSlots& Slots() { return State.saves; }
int32_t Cfg(int n) { return core::g.Config.Cfg[static_cast<size_t>(n)]; }
int32_t ThumbnailWidth() { return Cfg(125); }
int32_t ThumbnailHeight() { return Cfg(126); }

bool ValidSlot(int slot) {
  ComputeSlotLayout();
  return slot >= 1 && slot <= Slots().TotalSlots;
}

// Save files are regular files of the save folder, by their exact names: a link, a folder, a
// device or a FIFO in a save's place is never followed, read or written.
bool RegularFileAt(const std::string& path) {
  return platform::EntryAt(path) == platform::EntryKind::kRegular;
}

void Report(const std::string& path, const char* what) {
  std::fprintf(stderr, "kyve: %s: %s\n", path.c_str(), what);
}

// The whole slot file when it is at most `max` bytes long.
std::optional<std::vector<uint8_t>> ReadSaveFile(int slot, size_t max) {
  std::vector<uint8_t> bytes;
  if (Slots().reader(SaveFilePath(slot), max + 1, bytes) != platform::FileRead::kRead ||
      bytes.size() > max)
    return std::nullopt;
  return bytes;
}

// Writes one save file; a failure is reported on stderr with its cause.
bool WriteSaveFile(const std::string& path, std::span<const uint8_t> bytes) {
  if (platform::EntryAt(path) == platform::EntryKind::kOther) {
    Report(path, "cannot write the save: not a regular file (left as it is)");
    return false;
  }
  errno = 0;
  if (Slots().writer(path, bytes)) return true;
  const int error = errno;
  const std::string what = std::string("cannot write the save: ") + (error != 0 ? std::strerror(error) : "write failed");
  Report(path, what.c_str());
  return false;
}

// The player is told in a panel; the files on disc stay as they were.
void TellPlayer(const char* text) { ShowSystemDialog(text, kDialogCannotSave); }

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

// A global file that cannot be used is moved aside whole, for a look later: the next write
// then starts a new one instead of replacing it. When it cannot be moved it is held: left in
// place and not rewritten this run. True when it was moved.
bool KeepGlobalAside(const std::string& path, const char* why) {
  const std::string aside = path + kDamagedSuffix;
  const bool kept = Slots().renamer(path, aside);
  const std::string what = std::string(why) + (kept ? "; kept as " : "; cannot keep it as ") + aside +
                           (kept ? "" : std::string(": ") + std::strerror(errno) +
                                            "; it is left as it is and not rewritten this run");
  Report(path, what.c_str());
  Slots().GlobalSaveHeld = !kept;
  return kept;
}

// The first bytes of the global file as it stands, when they are whole and their check value
// matches.
std::vector<uint8_t> SoundGlobalFile() {
  std::vector<uint8_t> head;
  if (Slots().reader(SaveFilePath(0), kGlobalSaveSize, head) != platform::FileRead::kRead ||
      !GlobalSaveSound(head))
    return {};
  return head;
}

bool WriteGlobalSave() {
  // Before a game folder is prepared there is no save folder: nothing is written anywhere.
  if (core::g.SaveDir.empty()) return false;
  if (Slots().GlobalSaveHeld) {
    Report(SaveFilePath(0), "cannot write the save: it was unusable at start-up and could not be kept aside, so it is left as it was");
    return false;
  }
  const std::vector<uint8_t> old = SoundGlobalFile();
  return WriteSaveFile(SaveFilePath(0), BuildGlobalSave(old, Script.Vars));
}

// The global file goes first with every slot save; a held one is left alone and the slot
// is still saved.
bool WriteGlobalBeforeSlot() { return Slots().GlobalSaveHeld || WriteGlobalSave(); }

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

// Slot numbers in save file names: "save" and two digits or more, up to the screen's slots.
bool TakeSlotNumber(std::string_view& name, int& slot) {
  size_t digits = 0;
  slot = 0;
  while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9' && slot <= kSlotCacheSize)
    slot = slot * 10 + (name[digits++] - '0');
  if (digits < 2 || slot > kSlotCacheSize) return false;
  name.remove_prefix(digits);
  return true;
}

bool TakePrefix(std::string_view& name, std::string_view prefix) {
  if (name.substr(0, prefix.size()) != prefix) return false;
  name.remove_prefix(prefix.size());
  return true;
}

// "saveNN.sav" and the names the engine writes beside it: the staged ".new" of a rotation
// and the ".bad" of a global file kept aside.
bool IsSaveFileName(std::string_view name) {
  int slot = 0;
  if (!TakePrefix(name, "save") || !TakeSlotNumber(name, slot) || !TakePrefix(name, ".sav")) return false;
  return name.empty() || name == kStagedSuffix || name == kDamagedSuffix;
}

// A staged "saveNN.sav.new" left by a rotation that was cut off: when all the older saves
// had moved on, it takes the first slot as the rotation would have; else it is removed and
// the rotation is as if never begun (the saves moved keep their files).
void FinishStagedSave(const std::string& staged) {
  const std::string first = staged.substr(0, staged.size() - std::strlen(kStagedSuffix));
  if (platform::EntryAt(first) == platform::EntryKind::kMissing && Slots().renamer(staged, first)) return;
  platform::DeleteFile(staged);
}

// A parked file "saveBB.sav.swapAA": the file of slot b on its way to slot a.
bool ParseParkedName(std::string_view name, int& b, int& a) {
  return TakePrefix(name, "save") && TakeSlotNumber(name, b) && TakePrefix(name, ".sav") &&
         TakePrefix(name, kParkedMark) && TakeSlotNumber(name, a) && name.empty() && a != b && a > 0 && b > 0;
}

std::string ParkedPath(int from, int to) {
  char mark[16];
  std::snprintf(mark, sizeof mark, "%s%02d", kParkedMark, to);
  return SaveFilePath(from) + mark;
}

// A swap stopped between its renames parked one file: it goes back to the slot that lacks it.
// Stopped after the first rename, its own slot is empty (the swap is undone); after the
// second, the other one is (the swap is finished).
void RestoreParkedFile(const std::string& parked, int from, int to) {
  const std::string own = SaveFilePath(from), other = SaveFilePath(to);
  const platform::EntryKind own_kind = platform::EntryAt(own);
  const std::string& home = own_kind == platform::EntryKind::kMissing ? own : other;
  if (platform::EntryAt(home) != platform::EntryKind::kMissing) {
    Report(parked, "a save parked by a swap, whose slots are both taken; left as it is");
    return;
  }
  if (!Slots().renamer(parked, home)) Report(parked, "a save parked by a swap; cannot put it back");
}

// At start-up, before anything is read: parked files go back, the temporaries of writes that
// were cut off are removed, and what stands in a save's place without being a regular file is
// reported (it is never used).
void TidySaveFolder() {
  const std::string& folder = core::g.SaveDir;
  if (folder.empty()) return;
  platform::RemoveWriteTemporaries(folder, IsSaveFileName);
  for (const platform::FolderItem& item : platform::ListFolder(folder)) {
    const std::string path = platform::JoinPath(folder, item.name);
    const bool regular = RegularFileAt(path);
    int from = 0, to = 0;
    if (regular && ParseParkedName(item.name, from, to)) {
      RestoreParkedFile(path, from, to);
    } else if (regular && item.name.ends_with(kStagedSuffix) && IsSaveFileName(item.name)) {
      FinishStagedSave(path);
    } else if (!regular && IsSaveFileName(item.name)) {
      Report(path, "not a regular file; no save is read from it or written to it");
    }
  }
  platform::SyncFolder(folder);
}

void LoadGlobalSave() {
  ReadLatestSave();
  scene::DeleteScriptObject(-1);
  scene::DeleteCharacter(-1);
  TidySaveFolder();
  ApplyGlobalDefaults();
  const std::string path = SaveFilePath(0);
  std::vector<uint8_t> head;
  // One byte more than a global file shows a longer one, whose first bytes are the save.
  const platform::FileRead read = Slots().reader(path, kGlobalSaveSize + 1, head);
  if (read == platform::FileRead::kMissing) return;
  if (read == platform::FileRead::kFailed) {
    KeepGlobalAside(path, "cannot read the global save");
    return;
  }
  const bool longer = head.size() > kGlobalSaveSize;
  if (longer) head.resize(kGlobalSaveSize);
  // Bits and settings come only from a whole file whose check value matches.
  if (!ReadGlobalSave(head, Script.Vars)) {
    KeepGlobalAside(path, "a damaged global save");
    return;
  }
  // The whole longer file is kept aside and its save put back in place, so that the rewrite
  // loses nothing of it.
  if (longer && KeepGlobalAside(path, "longer than a global save, read as its first 78,629 bytes"))
    WriteSaveFile(path, head);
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
  if (!WriteGlobalBeforeSlot()) return false;
  AnsiString caption;
  const std::vector<uint8_t> file = MakeSlotFile(caption);
  const std::string staged = SaveFilePath(first) + kStagedSuffix;
  if (file.empty() || !WriteSaveFile(staged, file)) return false;
  const int last = first + std::min(kRotationSlots, Slots().SlotsPerPage) - 1;
  int i = first;
  while (i < last && SlotFileExists(i)) ++i;
  for (int k = i; k > first; --k) {
    if (!SlotFileExists(k - 1)) continue;
    Slots().renamer(SaveFilePath(k - 1), SaveFilePath(k));
    MarkSlot(k, ReadSlotCaption(k), true);
  }
  const bool placed = Slots().renamer(staged, SaveFilePath(first));
  if (!placed) platform::DeleteFile(staged);
  platform::SyncFolder(core::g.SaveDir);  // the moves above survive a power cut
  if (!placed) return false;
  MarkSlot(first, caption, true);
  return true;
}

// No slot of a rotation may be anything but a regular file or nothing: the moves would
// replace it.
bool RotationSlotsUsable(int32_t first) {
  for (int k = first; k < first + kRotationSlots; ++k) {
    if (platform::EntryAt(SaveFilePath(k)) == platform::EntryKind::kOther) {
      Report(SaveFilePath(k), "cannot write the save: not a regular file (left as it is)");
      return false;
    }
  }
  return true;
}

// A rotation the game asked for; the player is told when its files could not be written.
bool SaveIntoRotation(int32_t page) {
  const int32_t first = FirstSlotOfPage(page);
  if (first == 0 || script::GetS(kSPlayState) != 1) return false;
  if (RotationSlotsUsable(first) && RotateInto(page)) return true;
  TellPlayer(kSaveFailedText);
  return false;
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

bool SlotFileExists(int slot) { return RegularFileAt(SaveFilePath(slot)); }

int32_t FirstSlotOfPage(int32_t page) {
  ComputeSlotLayout();
  if (page < 1 || page > Cfg(178)) return 0;
  return (page - 1) * Slots().SlotsPerPage + 1;
}

bool WriteSave(int slot) {
  if (slot == 0) return WriteGlobalSave();
  if (!ValidSlot(slot) || !SaveIsAllowed()) return false;
  AnsiString caption;
  const std::vector<uint8_t> file = WriteGlobalBeforeSlot() ? MakeSlotFile(caption) : std::vector<uint8_t>{};
  // The slot is marked present, and the latest, only when its file was written.
  if (file.empty() || !WriteSaveFile(SaveFilePath(slot), file)) {
    TellPlayer(kSaveFailedText);
    return false;
  }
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
  const std::string path = SaveFilePath(slot);
  auto file = ReadSaveFile(slot, SlotFileSize(ThumbnailWidth(), ThumbnailHeight()) + 1);
  if (!file) {
    // A missing save still clears the objects and characters, as a load always does first.
    if (platform::EntryAt(path) == platform::EntryKind::kMissing) {
      scene::DeleteScriptObject(-1);
      scene::DeleteCharacter(-1);
      if (core::g.GameMode == core::kModeGallery) CloseViewer();
      return false;
    }
    Report(path, "cannot read the save; left as it is");
    TellPlayer(kLoadRefusedText);
    return false;
  }
  // Everything is checked before anything of the running game is torn down.
  SlotSave save;
  if (!ParseSlotSave(*file, ThumbnailWidth(), ThumbnailHeight(), save) || !SlotSaveResumable(save)) {
    Report(SaveFilePath(slot), "not a save this game can load; left as it is");
    TellPlayer(kLoadRefusedText);
    return false;
  }
  RestoreGame(save);
  return true;
}

bool AutoSave() {
  if (script::GetS(kSSaveRestriction) > 0 || Cfg(179) == 0) return false;
  return SaveIntoRotation(Cfg(179));
}

bool QuickSave() { return Cfg(180) != 0 && SaveIntoRotation(Cfg(180)); }

void QuickLoad() {
  const int32_t first = FirstSlotOfPage(Cfg(180));
  if (first != 0) LoadSave(first);
}

AnsiString ReadSlotCaption(int slot) {
  if (!ValidSlot(slot)) return {};
  std::vector<uint8_t> head;
  if (Slots().reader(SaveFilePath(slot), kCaptionHead, head) != platform::FileRead::kRead) return {};
  return CaptionFromHead(head);
}

int ReadSlotThumbnail(int slot) {
  const int32_t w = ThumbnailWidth(), h = ThumbnailHeight();
  const size_t size = SlotFileSize(w, h);
  if (!ValidSlot(slot) || size == 0) return -1;
  // Only a file of the right length has a thumbnail where it is looked for.
  const auto file = ReadSaveFile(slot, size);
  if (!file || file->size() != size) return -1;
  const auto bytes = std::span<const uint8_t>(*file).subspan(kTextBlockSize, size - kSlotFixedSize);
  const int image = platform::NewArgbSoftImage(w, h);
  uint8_t* pixels = platform::GetSoftImagePixels(image);
  const int pitch = platform::GetSoftImagePitch(image);
  if (!pixels || pitch < w * 4) {
    platform::FreeSoftImage(image);
    return -1;
  }
  for (int32_t y = 0; y < h; ++y)
    std::copy_n(bytes.begin() + static_cast<ptrdiff_t>(y) * w * 4, w * 4, pixels + static_cast<ptrdiff_t>(y) * pitch);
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
  if (!ValidSlot(slot) || !SlotFileExists(slot) || !platform::DeleteFile(SaveFilePath(slot))) return false;
  MarkSlot(slot, {}, false);
  return true;
}

bool CopySlot(int from, int to) {
  if (!ValidSlot(from) || !ValidSlot(to) || from == to) return false;
  const auto bytes = ReadSaveFile(from, SlotFileSize(ThumbnailWidth(), ThumbnailHeight()) + 1);
  if (!bytes) return false;
  if (!WriteSaveFile(SaveFilePath(to), *bytes)) {
    TellPlayer(kSaveFailedText);
    return false;
  }
  MarkSlot(to, ReadSlotCaption(to), true);
  return true;
}

bool MoveSlot(int from, int to) {
  if (!ValidSlot(from) || !ValidSlot(to) || from == to || !SlotFileExists(from) ||
      platform::EntryAt(SaveFilePath(to)) == platform::EntryKind::kOther)
    return false;
  // One rename: the target is the old file or the moved one, never nothing.
  if (!Slots().renamer(SaveFilePath(from), SaveFilePath(to))) return false;
  platform::SyncFolder(core::g.SaveDir);
  MarkSlot(to, ReadSlotCaption(to), true);
  MarkSlot(from, {}, false);
  if (Slots().LatestSlot == from) RecordLatest(to);
  return true;
}

bool SwapSlots(int a, int b) {
  if (!ValidSlot(a) || !ValidSlot(b) || a == b || !SlotFileExists(a) || !SlotFileExists(b)) return false;
  // b's file is parked under a name that says where it goes, so that a swap cut off between
  // its renames is put right at the next start; each failed step puts back the names already
  // changed.
  const std::string parked = ParkedPath(b, a);
  const std::string path_a = SaveFilePath(a), path_b = SaveFilePath(b);
  if (platform::EntryAt(parked) != platform::EntryKind::kMissing) return false;
  const SaveFileRenamer rename = Slots().renamer;
  if (!rename(path_b, parked)) return false;
  if (!rename(path_a, path_b)) {
    rename(parked, path_b);
    return false;
  }
  if (!rename(parked, path_a)) {
    rename(path_b, path_a);
    rename(parked, path_b);
    return false;
  }
  platform::SyncFolder(core::g.SaveDir);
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
