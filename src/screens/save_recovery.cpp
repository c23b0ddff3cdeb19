// Start-up recovery of the save folder: a swap's parked file goes back, a rotation's staged
// save is finished, the temporaries of cut-off writes are removed. Only the exact names the
// engine writes are touched, and a save is placed only when it passes the check a load makes;
// what stands at a staged or parked name and is not used goes aside, anything else is reported
// and left alone.
#include "screens/save_recovery.h"

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/game_config.h"
#include "platform/file_system.h"
#include "screens/save_folder.h"
#include "screens/save_format.h"
#include "screens/save_game_state.h"
#include "screens/screens_state.h"

namespace screens {

namespace {

using core::Cfg;

// What becomes of a file that could not be moved aside.
constexpr const char* kLeftInPlace = "it is left as it is";

// Why the file at `path` is no save to put in a slot, as stderr says it; nothing when it loads
// as a save of this game.
std::optional<std::string> WhyNotLoadable(const std::string& path) {
  std::vector<uint8_t> bytes;
  SlotSave save;
  const SlotFileCheck check = CheckSlotFile(path, bytes, save);
  const int error = errno;
  switch (check) {
    case SlotFileCheck::kLoadable:
      return std::nullopt;
    case SlotFileCheck::kMissing:
    case SlotFileCheck::kUnreadable:
      return "cannot read it: " + ErrorCause(error);
    case SlotFileCheck::kNotLoadable:
      break;
    case SlotFileCheck::kScriptMissing:
      return NeedsScript(save.text.strings[kTextScript]);
  }
  return "not a save this game can load";
}

// A rotation parks its oldest only when its page is full, and fills the page again before it
// removes it.
bool PageFull(int first) {
  for (int k = first; k <= RotationLast(first); ++k)
    if (!SlotFileExists(k)) return false;
  return true;
}

// A staged save that loads takes the first slot, the older saves moved one on; any other file
// at the staged name goes aside. False when the file stays.
bool PlaceStagedRotation(int first, const std::string& staged) {
  if (const std::optional<std::string> why = WhyNotLoadable(staged))
    return KeepAside(staged, *why + "; no save of the rotation moves", kLeftInPlace);
  // A full page with nothing parked yet drops its oldest as the rotation goes on, parking it
  // first: a file already at the parked name is none of this rotation's.
  const bool drops_oldest = PageFull(first);
  const std::string oldest = OldestPath(first);
  if (drops_oldest && RegularFileAt(oldest) &&
      !KeepAside(oldest, "a file at the parked name beside a full page, which no rotation leaves",
                 kLeftInPlace))
    return false;
  if (!ShiftRotation(first, staged)) {
    ReportSaveFile(staged, "a save whose rotation was cut off; cannot finish it now: it and the "
                           "rotation's parked oldest save are left as they are for the next try "
                           "(the page's next save or the next start)");
    return false;
  }
  ReportSaveFile(staged, "a save whose rotation was cut off; placed as " + SaveFilePath(first) +
                             ", the older saves moved one slot on" +
                             (drops_oldest ? " and the oldest removed" : ""));
  return true;
}

// The oldest that a full page parked goes once the page is full again; any other file at the
// parked name goes aside, so that the page's next rotation can park its oldest there. False
// when the file stays.
bool ClearParkedOldest(int first, const std::string& oldest) {
  const std::optional<std::string> why = WhyNotLoadable(oldest);
  if (why || !PageFull(first))
    return KeepAside(oldest,
                     why.value_or("a save at the parked name beside a page with an empty slot, "
                                  "which no rotation leaves"),
                     kLeftInPlace);
  if (RemoveSave(oldest))
    ReportSaveFile(oldest, "the oldest save of a rotation that was cut off; removed");
  return !RegularFileAt(oldest);
}

}  // namespace

bool FinishCutRotation(int first) {
  const std::string staged = StagedPath(first), oldest = OldestPath(first);
  // What is not a regular file is reported, and refused by the step that meets it.
  if (RegularFileAt(staged) && !PlaceStagedRotation(first, staged)) return false;
  return !RegularFileAt(oldest) || ClearParkedOldest(first, oldest);
}

namespace {

// A staged save of a slot that begins no rotation (the game description changed since it was
// written) takes its slot when that is empty; anything else at a staged name goes aside, as at
// a rotation's.
void PlaceStagedSave(const std::string& staged, int slot) {
  const std::string home = SaveFilePath(slot);
  if (const std::optional<std::string> why = WhyNotLoadable(staged)) {
    KeepAside(staged, *why, kLeftInPlace);
  } else if (platform::EntryAt(home) != platform::EntryKind::kMissing) {
    ReportSaveFile(staged, "a staged save whose slot is taken; left as it is");
  } else if (RenameSave(staged, home)) {
    ReportSaveFile(staged, "a staged save; placed as " + home);
  }
}

// A swap stopped between its renames parked one file: it goes back to the slot that lacks it
// when it is a save of this game, and anything else at the parked name goes aside.
// Stopped after the first rename, its own slot is empty (the swap is undone); after the
// second, the other one is (the swap is finished).
void RestoreParkedFile(const std::string& parked, int from, int to) {
  if (const std::optional<std::string> why = WhyNotLoadable(parked)) {
    KeepAside(parked, *why, kLeftInPlace);
    return;
  }
  const std::string own = SaveFilePath(from), other = SaveFilePath(to);
  const platform::EntryKind own_kind = platform::EntryAt(own);
  const std::string& home = own_kind == platform::EntryKind::kMissing ? own : other;
  if (platform::EntryAt(home) != platform::EntryKind::kMissing) {
    KeepAside(parked, "a save parked by a swap, whose slots are both taken", kLeftInPlace);
  } else if (RenameSave(parked, home)) {
    ReportSaveFile(parked, "a save parked by a swap that was cut off; put back as " + home);
    // A finished swap moved both files: the latest mark goes with the one it named.
    if (home == other) LatestFollowsSwap(from, to);
  } else {
    ReportSaveFile(parked, "a save parked by a swap; cannot put it back");
  }
}

}  // namespace

void RecoverSaveFolder() {
  const std::string& folder = core::g.SaveDir;
  if (folder.empty()) return;
  const uint32_t changes_before = State.saves.FolderChanges;
  for (const std::string& name : platform::RemoveWriteTemporaries(folder, IsSaveFileName)) {
    ++State.saves.FolderChanges;
    ReportSaveFile(platform::JoinPath(folder, name), "the temporary file of a write that was cut "
                                                     "off; removed");
  }
  ComputeSlotLayout();
  std::vector<std::pair<std::string, int>> staged;
  for (const platform::FolderItem& item : platform::ListFolder(folder)) {
    const std::string path = platform::JoinPath(folder, item.name);
    const bool regular = RegularFileAt(path);
    int from = 0, to = 0, slot = 0;
    std::string_view suffix;
    if (regular && ParseParkedName(item.name, from, to)) {
      RestoreParkedFile(path, from, to);
    } else if (!regular && IsSaveFileName(item.name)) {
      ReportSaveFile(path, "not a regular file; no save is read from it or written to it");
    } else if (ParseSaveFileName(item.name, slot, suffix) && suffix == kStagedSuffix && slot >= 1 &&
               slot <= State.saves.TotalSlots && !IsRotationStart(slot)) {
      staged.emplace_back(path, slot);
    }
  }
  for (const int page : {Cfg(core::kCfgAutoSavePage), Cfg(core::kCfgQuickSavePage)}) {
    const int32_t first = FirstSlotOfPage(page);
    if (first != 0) FinishCutRotation(first);
  }
  for (const auto& [path, slot] : staged) PlaceStagedSave(path, slot);
  // A swap cut off after its last rename left no parked file: the noted file tells the mark.
  LatestFollowsItsFile();
  FlushSaveFolder("the start-up's recovery", State.saves.FolderChanges != changes_before);
}

}  // namespace screens
