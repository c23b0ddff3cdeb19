// The system screens' state in one place: for now the save slots (page layout, the slot cache
// the save/load screen shows, the latest slot) and the writer the save files go through.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/ansi_string.h"
#include "platform/file_system.h"

namespace screens {

constexpr int kSlotCacheSize = 200;

// Writes a whole save file so that it is either the old or the new one at any moment; only a
// regular file or nothing may stand in its place.
using SaveFileWriter = bool (*)(const std::string& path, std::span<const uint8_t> bytes);
bool WriteSaveFileAtomically(const std::string& path, std::span<const uint8_t> bytes);
// Reads at most `max_size` bytes from the start of a save file (platform::ReadFileHead).
using SaveFileReader = platform::FileRead (*)(const std::string& path, size_t max_size,
                                              std::vector<uint8_t>& bytes);
// Renames a save file within the save folder, never replacing what stands at the new name
// (platform::RenameEntryNoReplace): no save is lost to a rename.
using SaveFileRenamer = bool (*)(const std::string& from, const std::string& to);
// Puts the names of the save folder on the disc (platform::FlushFolder); errno says why not.
using SaveFolderFlusher = bool (*)(const std::string& folder);

struct SaveSlots {
  int32_t SlotsPerPage = 0;   // columns x rows of the save screen; 0 until first computed
  int32_t TotalSlots = 0;
  int32_t LatestSlot = 0;     // the slot last written outside the automatic and quick pages
  int32_t ScreenPage = 0;     // the page the save/load screen shows, stored as LATEST_SAVE_PAGE
  std::array<platform::AnsiString, kSlotCacheSize> SlotCaptions{};
  std::array<int32_t, kSlotCacheSize> SlotExists{};
  SaveFileWriter writer = WriteSaveFileAtomically;
  SaveFileReader reader = platform::ReadFileHead;
  SaveFileRenamer renamer = platform::RenameEntryNoReplace;
  SaveFolderFlusher flusher = platform::FlushFolder;
  // The global file could not be used at start-up nor moved aside: it stays as it is and
  // is not rewritten this run, so that nothing of it is lost.
  bool GlobalSaveHeld = false;
  // Renames and removals made in the save folder this run: whether start-up changed anything.
  uint32_t FolderChanges = 0;
};

struct ScreensState {
  SaveSlots saves;
};

extern ScreensState State;

// Before a game starts: every system screen's state is back at its start value.
void ResetScreensState();

}  // namespace screens
