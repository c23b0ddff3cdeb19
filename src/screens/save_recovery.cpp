// Start-up recovery of the save folder: a swap's parked file goes back, a rotation's staged
// save is finished, the temporaries of cut-off writes are removed. Only the exact names the
// engine writes are touched, and a save only when it passes the check a load makes; anything
// else is reported and left alone.
#include "screens/save_recovery.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/game_config.h"
#include "platform/file_system.h"
#include "screens/save_folder.h"
#include "screens/save_game_state.h"
#include "screens/screens_state.h"

namespace screens {

namespace {

int32_t Cfg(int n) { return core::g.Config.Cfg[static_cast<size_t>(n)]; }

constexpr const char* kNotASave = "not a save this game can load; left as it is";

// A rotation parks its oldest only when its page is full, and fills the page again before it
// removes it.
bool PageFull(int first) {
  for (int k = first; k <= RotationLast(first); ++k)
    if (!SlotFileExists(k)) return false;
  return true;
}

}  // namespace

bool FinishCutRotation(int first) {
  const std::string staged = StagedPath(first), oldest = OldestPath(first);
  const platform::EntryKind staged_kind = platform::EntryAt(staged);
  // Reported with the other odd entries.
  if (staged_kind == platform::EntryKind::kOther) return true;
  if (staged_kind == platform::EntryKind::kRegular) {
    if (!LoadableSlotFile(staged)) {
      ReportSaveFile(staged, std::string(kNotASave) + "; no save of the rotation moves");
      return true;
    }
    if (!ShiftRotation(first, staged)) {
      ReportSaveFile(staged, "a save whose rotation was cut off; cannot finish it now: it and the "
                             "rotation's parked oldest save are left as they are, and the next "
                             "start tries again");
      return false;
    }
  }
  if (!RegularFileAt(oldest)) return true;
  if (!PageFull(first)) {
    ReportSaveFile(oldest, "a save at the parked name beside a page with an empty slot, which no "
                           "rotation leaves; left as it is");
  } else if (LoadableSlotFile(oldest)) {
    RemoveSave(oldest);
  } else {
    ReportSaveFile(oldest, kNotASave);
  }
  return true;
}

namespace {

// A staged save of a slot that begins no rotation (the game description changed since it was
// written) takes its slot when that is empty.
void PlaceStagedSave(const std::string& staged, int slot) {
  if (!LoadableSlotFile(staged)) {
    ReportSaveFile(staged, kNotASave);
  } else if (platform::EntryAt(SaveFilePath(slot)) != platform::EntryKind::kMissing) {
    ReportSaveFile(staged, "a staged save whose slot is taken; left as it is");
  } else {
    RenameSave(staged, SaveFilePath(slot));
  }
}

// A swap stopped between its renames parked one file: it goes back to the slot that lacks it
// when it is a save of this game.
// Stopped after the first rename, its own slot is empty (the swap is undone); after the
// second, the other one is (the swap is finished).
void RestoreParkedFile(const std::string& parked, int from, int to) {
  if (!LoadableSlotFile(parked)) {
    ReportSaveFile(parked, kNotASave);
    return;
  }
  const std::string own = SaveFilePath(from), other = SaveFilePath(to);
  const platform::EntryKind own_kind = platform::EntryAt(own);
  const std::string& home = own_kind == platform::EntryKind::kMissing ? own : other;
  if (platform::EntryAt(home) != platform::EntryKind::kMissing) {
    ReportSaveFile(parked, "a save parked by a swap, whose slots are both taken; left as it is");
    return;
  }
  if (!RenameSave(parked, home))
    ReportSaveFile(parked, "a save parked by a swap; cannot put it back");
}

}  // namespace

void RecoverSaveFolder() {
  const std::string& folder = core::g.SaveDir;
  if (folder.empty()) return;
  platform::RemoveWriteTemporaries(folder, IsSaveFileName);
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
  FlushSaveFolder("the start-up's recovery");
}

}  // namespace screens
