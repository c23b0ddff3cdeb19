// Save files on disc: the global file merged on every rewrite and kept aside when damaged, the
// slot files written whole or not at all, the rotations of the automatic and quick pages, and
// the slot operations of the save/load screen. The start-up recovery is in save_recovery.
#include "screens/save_files.h"

#include <algorithm>
#include <cerrno>
#include <memory>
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
#include "screens/save_folder.h"
#include "screens/save_recovery.h"
#include "screens/save_format.h"
#include "screens/save_game_state.h"
#include "screens/screens_state.h"
#include "screens/system_dialog.h"
#include "script/engine_variables.h"
#include "script/script_state.h"

namespace screens {

using script::Script;

namespace {

constexpr int kScreenSlots = 100;        // the save/load screen reads slots 1 to 100
constexpr size_t kCaptionHead = 256;
using script::kSPlayState;
using script::kSSaveRestriction;
// What the player is told when a save could not be written or a slot cannot be loaded.
constexpr const char* kSaveFailedText = "\x83\x5A\x81\x5B\x83\x75\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD";  // セーブできませんでした
// スクリプトが変わったため / このセーブはロードできません
constexpr const char* kScriptsChangedText =
    "\x83\x58\x83\x4E\x83\x8A\x83\x76\x83\x67\x82\xAA"
    "\x95\xCF\x82\xED\x82\xC1\x82\xBD\x82\xBD\x82\xDF\n"
    "\x82\xB1\x82\xCC\x83\x5A\x81\x5B\x83\x75\x82\xCD"
    "\x83\x8D\x81\x5B\x83\x68\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1";
// クイックセーブがありません
constexpr const char* kNoQuickSaveText =
    "\x83\x4E\x83\x43\x83\x62\x83\x4E\x83\x5A\x81\x5B\x83\x75"
    "\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
// 移動できませんでした: a move or a swap of the save/load screen that failed.
constexpr const char* kMoveFailedText =
    "\x88\xDA\x93\xAE\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD";
constexpr const char* kLoadRefusedText = "\x83\x8D\x81\x5B\x83\x68\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD";  // ロードできませんでした

SaveSlots& Slots() { return State.saves; }
using core::Cfg;
int32_t ThumbnailWidth() { return Cfg(core::kCfgThumbnailWidth); }
int32_t ThumbnailHeight() { return Cfg(core::kCfgThumbnailHeight); }

bool ValidSlot(int slot) {
  ComputeSlotLayout();
  return slot >= 1 && slot <= Slots().TotalSlots;
}

// Writes one save file; a failure is reported on stderr with its cause.
bool WriteSaveFile(const std::string& path, std::span<const uint8_t> bytes) {
  if (platform::EntryAt(path) == platform::EntryKind::kOther) {
    ReportSaveFile(path, "cannot write the save: not a regular file (left as it is)");
    return false;
  }
  errno = 0;
  if (Slots().writer(path, bytes)) return true;
  ReportSaveFile(path, "cannot write the save: " + ErrorCause(errno));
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
  return page == Cfg(core::kCfgQuickSavePage) - 1 || page == Cfg(core::kCfgAutoSavePage) - 1;
}

// A global file that cannot be used is moved aside whole, for a look later: the next write
// then starts a new one. When it cannot be moved it is held: left in place and not rewritten
// this run. True when it was moved.
bool KeepGlobalAside(const std::string& path, const char* why) {
  const bool kept = KeepAside(path, why, "it is left as it is and not rewritten this run");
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
    // What is not a regular file was reported once, at start-up.
    if (platform::EntryAt(SaveFilePath(0)) != platform::EntryKind::kOther)
      ReportSaveFile(SaveFilePath(0),
                     "cannot write the save: it was unusable at start-up and could not be kept "
                     "aside, so it is left as it was");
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
  if (cfg[core::kCfgAutoSpeed] == 0) cfg[core::kCfgAutoSpeed] = 127;
  if (cfg[core::kCfgTextSpeed] == 0) cfg[core::kCfgTextSpeed] = 100;
  constexpr int kDefaults[][2] = {{66, 210}, {63, 211}, {54, 212}, {55, 213}, {56, 214},
                                  {57, 215}, {67, 203}, {48, 217}, {47, 218}, {46, 219},
                                  {69, 220}, {58, 221}, {65, 222}};
  for (const auto& d : kDefaults) b.G[static_cast<size_t>(d[0])] = cfg[static_cast<size_t>(d[1])];
}

// The latest slot and the page shown with it, as the last run left them in the settings.
void ReadLatestSave() {
  ComputeSlotLayout();
  Slots().LatestSlot = core::ReadGameSettingNumber("LATEST_SAVE", 0, 0, Slots().TotalSlots);
  Slots().ScreenPage =
      core::ReadGameSettingNumber("LATEST_SAVE_PAGE", 0, 0, Cfg(core::kCfgSavePages));
}

void LoadGlobalSave() {
  ReadLatestSave();
  scene::DeleteScriptObject(-1);
  scene::DeleteCharacter(-1);
  ApplyGlobalDefaults();
  const std::string path = SaveFilePath(0);
  // What is not a regular file is reported by the start-up recovery and left alone: it is
  // neither read, moved nor written over this run.
  if (platform::EntryAt(path) == platform::EntryKind::kOther) {
    Slots().GlobalSaveHeld = true;
    return;
  }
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
  // The save's own copy of the banks carries the characters' places.
  const auto banks = std::make_unique<script::VariableBanks>(Script.Vars);
  scene::CarryCharacterPlaces(banks->S);
  AppendSlotBanks(out, *banks);
  return out;
}

// Builds the slot file for the game in play (`offering_choice` as FillEngineState takes it);
// empty when it cannot be made.
std::vector<uint8_t> MakeSlotFile(AnsiString& caption, bool offering_choice) {
  if (SlotFileSize(ThumbnailWidth(), ThumbnailHeight()) == 0) return {};
  const SlotText text = CollectSlotText();
  caption = text.strings[kTextCaption];
  FillEngineState(offering_choice);
  return BuildSlotFile(text);
}

// The rotation of a page: the new save is written whole beside the slots first, then the
// older saves move one slot on and the new one takes the first.
bool RotateInto(int32_t first, bool offering_choice) {
  if (!RotationSlotsUsable(first, RotationLast(first))) return false;
  // A rotation that could not be finished (at start-up or by an earlier save) is finished
  // first, and what else stands at its staged or parked name goes aside: the new save would be
  // written over a staged file, and a full page's oldest could not be parked.
  if (!FinishCutRotation(first)) return false;
  if (!WriteGlobalBeforeSlot()) return false;
  const std::string staged = StagedPath(first);
  AnsiString caption;
  const std::vector<uint8_t> file = MakeSlotFile(caption, offering_choice);
  if (file.empty() || !WriteSaveFile(staged, file)) return false;
  bool restored = true;
  if (!ShiftRotation(first, staged, &restored)) {
    // Every save is back where it was: the new one failed and goes. When they could not all be
    // put back it stays, and the page's next save or the next start finishes the rotation.
    if (restored) {
      RemoveSave(staged);
    } else {
      ReportSaveFile(staged, "the new save is kept, and is placed as " + SaveFilePath(first) +
                                 " at the next start (or by the page's next save)");
    }
    return false;
  }
  MarkSlot(first, caption, true);
  for (int k = first + 1; k <= RotationLast(first); ++k)
    MarkSlot(k, ReadSlotCaption(k), SlotFileExists(k));
  return true;
}

// A rotation the game asked for; the player is told when its files could not be written.
bool SaveIntoRotation(int32_t page, bool offering_choice) {
  const int32_t first = FirstSlotOfPage(page);
  if (first == 0 || script::GetS(kSPlayState) != script::kPlayGame) return false;
  if (RotateInto(first, offering_choice)) return true;
  TellPlayer(kSaveFailedText);
  return false;
}

bool SaveIsAllowed() { return script::GetS(kSPlayState) == script::kPlayGame; }

}  // namespace

bool WriteSave(int slot) {
  if (slot == 0) return WriteGlobalSave();
  if (!ValidSlot(slot) || !SaveIsAllowed()) return false;
  AnsiString caption;
  const std::vector<uint8_t> file = WriteGlobalBeforeSlot() ? MakeSlotFile(caption, false) : std::vector<uint8_t>{};
  // The slot is marked present, and the latest, only when its file was written.
  if (file.empty() || !WriteSaveFile(SaveFilePath(slot), file)) {
    TellPlayer(kSaveFailedText);
    return false;
  }
  MarkSlot(slot, caption, true);
  if (!OnRotationPage(slot)) RecordLatestSlot(slot);
  return true;
}

bool LoadSave(int slot) {
  if (slot == 0) {
    LoadGlobalSave();
    return true;
  }
  if (!ValidSlot(slot)) return false;
  const std::string path = SaveFilePath(slot);
  // Everything is checked before anything of the running game is torn down.
  std::vector<uint8_t> file;
  SlotSave save;
  switch (CheckSlotFile(path, file, save)) {
    case SlotFileCheck::kLoadable: {
      const ResumePlan plan = PlanResume(save);
      if (plan.refused.empty()) {
        RestoreGame(save, plan);
        return true;
      }
      if (plan.script_missing) {
        ReportSaveFile(path, NeedsScript(plan.refused) + "; left as it is");
      } else {
        ReportSaveFile(path, "script " + plan.refused + " changed since this save (rebuilt?): " +
                                 plan.why + "; left as it is");
      }
      TellPlayer(kScriptsChangedText);
      return false;
    }
    case SlotFileCheck::kMissing:
      // A missing save still clears the objects and characters, as a load always does first.
      scene::DeleteScriptObject(-1);
      scene::DeleteCharacter(-1);
      if (core::g.GameMode == core::kModeGallery) CloseViewer();
      return false;
    case SlotFileCheck::kUnreadable:
      ReportSaveFile(path, "cannot read the save; left as it is");
      break;
    case SlotFileCheck::kNotLoadable:
      ReportSaveFile(path, "not a save this game can load; left as it is");
      break;
    case SlotFileCheck::kScriptMissing:
      ReportSaveFile(path, NeedsScript(save.text.strings[kTextScript]) + "; left as it is");
      break;
  }
  TellPlayer(kLoadRefusedText);
  return false;
}

bool AutoSave() {
  if (script::GetS(kSSaveRestriction) > 0 || Cfg(core::kCfgAutoSavePage) == 0) return false;
  // Only a choice or click map being offered saves automatically.
  return SaveIntoRotation(Cfg(core::kCfgAutoSavePage), true);
}

bool QuickSave() {
  return Cfg(core::kCfgQuickSavePage) != 0 && SaveIntoRotation(Cfg(core::kCfgQuickSavePage), false);
}

bool QuickSaveExists() {
  const int32_t first = FirstSlotOfPage(Cfg(core::kCfgQuickSavePage));
  return first != 0 && SlotFileExists(first);
}

void QuickLoad() {
  const int32_t first = FirstSlotOfPage(Cfg(core::kCfgQuickSavePage));
  if (first == 0) return;
  // With nothing to load the game stays as it is (a load of a missing slot would clear it).
  if (!QuickSaveExists()) {
    ShowSystemDialog(kNoQuickSaveText, kDialogSaved);
    return;
  }
  LoadSave(first);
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
  const auto file = ReadSaveFile(SaveFilePath(slot), size);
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
  if (!ValidSlot(slot) || !SlotFileExists(slot) || !RemoveSave(SaveFilePath(slot))) return false;
  MarkSlot(slot, {}, false);
  return true;
}

bool CopySlot(int from, int to) {
  if (!ValidSlot(from) || !ValidSlot(to) || from == to) return false;
  const auto bytes =
      ReadSaveFile(SaveFilePath(from), SlotFileSize(ThumbnailWidth(), ThumbnailHeight()) + 1);
  if (!bytes)
    ReportSaveFile(SaveFilePath(from), "cannot read the save to copy it; nothing is copied");
  if (!bytes || !WriteSaveFile(SaveFilePath(to), *bytes)) {
    TellPlayer(kSaveFailedText);
    return false;
  }
  MarkSlot(to, ReadSlotCaption(to), true);
  return true;
}

bool MoveSlot(int from, int to) {
  if (!ValidSlot(from) || !ValidSlot(to) || from == to || !SlotFileExists(from)) return false;
  if (platform::EntryAt(SaveFilePath(to)) == platform::EntryKind::kOther) {
    ReportSaveFile(SaveFilePath(to),
                   "cannot move the save here: not a regular file (left as it is)");
    TellPlayer(kMoveFailedText);
    return false;
  }
  // One rename, onto no other save: the save is in one slot or the other, never lost.
  if (!RunMoves({{SaveFilePath(from), SaveFilePath(to)}})) {
    TellPlayer(kMoveFailedText);
    return false;
  }
  MarkSlot(to, ReadSlotCaption(to), true);
  MarkSlot(from, {}, false);
  if (Slots().LatestSlot == from) RecordLatestSlot(to);
  return true;
}

bool SwapSlots(int a, int b) {
  if (!ValidSlot(a) || !ValidSlot(b) || a == b || !SlotFileExists(a) || !SlotFileExists(b)) return false;
  // b's file is parked under a name that says where it goes, so that a swap cut off between
  // its renames is put right at the next start; each failed step puts back the names already
  // changed.
  const std::string parked = ParkedPath(b, a);
  const std::string path_a = SaveFilePath(a), path_b = SaveFilePath(b);
  // The latest mark cannot change with the last rename: the file it names is noted first, and
  // a start after a kill anywhere in the swap finds it.
  NoteLatestFile(a, b);
  if (!RunMoves({{path_b, parked}, {path_a, path_b}, {parked, path_a}})) {
    // The mark names the slot the noted file is in now; one still parked is placed, and the
    // mark with it, at the next start.
    LatestFollowsItsFile();
    TellPlayer(kMoveFailedText);
    return false;
  }
  MarkSlot(a, ReadSlotCaption(a), true);
  MarkSlot(b, ReadSlotCaption(b), true);
  LatestFollowsSwap(a, b);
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
    OpenSaveLoadScreen(kLoadMode);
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
