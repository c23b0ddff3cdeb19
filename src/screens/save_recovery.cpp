// Start-up recovery of the save folder: a swap's parked file goes back, a rotation's staged
// save is finished, the temporaries of cut-off writes are removed.
#include "screens/save_recovery.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/game_config.h"
#include "platform/file_system.h"
#include "screens/save_files.h"
#include "screens/save_folder.h"
#include "screens/screens_state.h"

namespace screens {

namespace {

// A staged "saveNN.sav.new" is a whole save whose rotation was cut off: the rotation is
// finished from where it stopped, so the newest save is never dropped. One that begins no
// rotation takes its slot when that is empty, else it is removed.
void FinishStagedSave(const std::string& staged, int slot) {
  if (IsRotationStart(slot)) {
    bool restored = true;
    if (!ShiftRotation(slot, staged, &restored))
      ReportSaveFile(staged, "a save whose rotation was cut off; cannot finish it now: it and the "
                             "rotation's parked oldest save are left as they are, and the next start "
                             "tries again");
    return;
  }
  const std::string own = SaveFilePath(slot);
  if (platform::EntryAt(own) == platform::EntryKind::kMissing && State.saves.renamer(staged, own)) return;
  platform::DeleteFile(staged);
}

// The oldest save that a finished rotation parked; while any rotation is unfinished they all
// stay.
void RemoveParkedOldest(const std::string& folder) {
  const std::vector<platform::FolderItem> items = platform::ListFolder(folder);
  const auto has = [&](const char* end) {
    return std::any_of(items.begin(), items.end(), [&](const platform::FolderItem& item) {
      return item.name.ends_with(end) && IsSaveFileName(item.name) &&
             RegularFileAt(platform::JoinPath(folder, item.name));
    });
  };
  if (has(kStagedSuffix)) return;
  for (const platform::FolderItem& item : items) {
    const std::string path = platform::JoinPath(folder, item.name);
    if (item.name.ends_with(kOldestSuffix) && IsSaveFileName(item.name) && RegularFileAt(path))
      platform::DeleteFile(path);
  }
}

// A swap stopped between its renames parked one file: it goes back to the slot that lacks it.
// Stopped after the first rename, its own slot is empty (the swap is undone); after the
// second, the other one is (the swap is finished).
void RestoreParkedFile(const std::string& parked, int from, int to) {
  const std::string own = SaveFilePath(from), other = SaveFilePath(to);
  const platform::EntryKind own_kind = platform::EntryAt(own);
  const std::string& home = own_kind == platform::EntryKind::kMissing ? own : other;
  if (platform::EntryAt(home) != platform::EntryKind::kMissing) {
    ReportSaveFile(parked, "a save parked by a swap, whose slots are both taken; left as it is");
    return;
  }
  if (!RenameSave(parked, home)) ReportSaveFile(parked, "a save parked by a swap; cannot put it back");
}

}  // namespace

void RecoverSaveFolder() {
  const std::string& folder = core::g.SaveDir;
  if (folder.empty()) return;
  platform::RemoveWriteTemporaries(folder, IsSaveFileName);
  ComputeSlotLayout();
  for (const platform::FolderItem& item : platform::ListFolder(folder)) {
    const std::string path = platform::JoinPath(folder, item.name);
    const bool regular = RegularFileAt(path);
    int from = 0, to = 0, slot = 0;
    std::string_view suffix;
    if (regular && ParseParkedName(item.name, from, to)) {
      RestoreParkedFile(path, from, to);
    } else if (regular && ParseSaveFileName(item.name, slot, suffix) && suffix == kStagedSuffix) {
      FinishStagedSave(path, slot);
    } else if (!regular && IsSaveFileName(item.name)) {
      ReportSaveFile(path, "not a regular file; no save is read from it or written to it");
    }
  }
  RemoveParkedOldest(folder);
  platform::SyncFolder(folder);
}

}  // namespace screens
