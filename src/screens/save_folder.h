// The save folder's files by their exact names: the slot layout, how the slot files and the
// files on their way (a rotation's staged save and parked oldest, a swap's parked file, a file
// kept aside) are named and read back, the one plan of renames with undo that the rotations,
// the swaps and the start-up recovery run, and the one way a file is moved aside. The bottom of
// the save rooms: it knows nothing of the game a save holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace screens {

// SlotsPerPage and TotalSlots from the game description (a page count of 0 becomes 10).
void ComputeSlotLayout();
// "save00.sav" for slot 0, "saveNN.sav" for the others, in the save folder.
std::string SaveFilePath(int slot);
bool SlotFileExists(int slot);
// The first slot of a page counted from 1, or 0 when the page is not in the slot table.
int32_t FirstSlotOfPage(int32_t page);

// While a rotation runs, its new save is staged as "saveNN.sav.new" beside its first slot, and
// a full page's oldest waits as "saveLL.sav.old" beside its last slot until the new save is in
// place.
inline constexpr const char* kStagedSuffix = ".new";
inline constexpr const char* kOldestSuffix = ".old";
// A file kept aside takes the first free name of "save00.sav.bad", "save00.sav.bad.1", and so
// on up to this many (for a staged or parked file, "save55.sav.new.bad" and so on).
inline constexpr const char* kDamagedSuffix = ".bad";
inline constexpr int kAsideNames = 100;

// "kyve: PATH: WHAT" on stderr.
void ReportSaveFile(const std::string& path, const std::string& what);
// What an errno value says, or "failed" for none.
std::string ErrorCause(int error);

// Save files are regular files of the save folder, by their exact names: a link, a folder, a
// device or a FIFO in a save's place is never followed, read or written.
bool RegularFileAt(const std::string& path);

// The whole save file at `path` through the slots' reader, when it is at most `max` bytes long.
std::optional<std::vector<uint8_t>> ReadSaveFile(const std::string& path, size_t max);

// Removes a save file by its exact name (never another that differs in letter case); a failure
// is reported with its cause unless the file had gone already. True when it was removed.
bool RemoveSave(const std::string& path);

// One rename of the save folder through the slots' renamer; a failure is reported with its
// cause.
bool RenameSave(const std::string& from, const std::string& to);

// Puts the save folder's names on the disc through the slots' flusher, so that the renames
// done (`after` says which; `changed` whether any were done now) survive a power cut. A failure
// is reported with its cause and fails nothing.
void FlushSaveFolder(const std::string& after, bool changed);

// One rename of a rotation, a swap or a move.
struct SaveMove {
  std::string from, to;
};
// Runs the renames in order and flushes the folder. When one fails, the ones done are put
// back, the last first, and the result is false; `restored` then says whether every one could
// be put back.
bool RunMoves(const std::vector<SaveMove>& plan, bool* restored = nullptr);

// Moves the file at `path` aside whole, for a look later, to the first aside name where
// nothing stands (nothing is ever replaced, no link followed), and says on stderr `why` and
// where it went. When it cannot be moved, stderr says so and what becomes of it (`held`).
// True when it was moved.
bool KeepAside(const std::string& path, const std::string& why, const std::string& held);

// The latest mark (LATEST_SAVE, with the page the save/load screen shows) names `slot`.
void RecordLatestSlot(int slot);
// Before the files of slots `a` and `b` change places: when one of them is the latest save,
// which file it is (LATEST_SAVE_FILE), so that the mark finds it after a swap cut off anywhere.
void NoteLatestFile(int a, int b);
// After the files of slots `a` and `b` changed places, the latest mark follows its file, and
// the note of it goes.
void LatestFollowsSwap(int a, int b);
// At start-up, after a swap was cut off: the latest mark names the slot that holds the file
// noted before it (if any does), and the note goes.
void LatestFollowsItsFile();

// A rotation is the ten slots from the first of the automatic or quick page, or the whole page
// when it holds fewer.
int RotationLast(int first);
// The first slot of the automatic or quick page; a page of 0 (none) names no first slot.
bool IsRotationStart(int slot);
// The rotation's new save, staged beside its first slot, and a full page's oldest, parked
// beside its last slot.
std::string StagedPath(int first);
std::string OldestPath(int first);
// No slot of a rotation may be anything but a regular file or nothing: its saves would not
// move on.
bool RotationSlotsUsable(int first, int last);
// Moves the saves of a rotation one slot on, up to its first empty slot, and the staged save
// into the first slot. False when a rename failed: the renames done are put back (`restored`
// says whether every one could be) and the staged save stays where it is.
bool ShiftRotation(int first, const std::string& staged, bool* restored = nullptr);

// "saveBB.sav.swapAA": the file of slot b parked by a swap on its way to slot a.
std::string ParkedPath(int from, int to);
bool ParseParkedName(std::string_view name, int& from, int& to);

// "saveNN.sav" and what follows it: the slot and the rest of the name. Only the names the
// engine writes match: the slot in two digits or more, with no leading zero beyond two.
bool ParseSaveFileName(std::string_view name, int& slot, std::string_view& suffix);
// "saveNN.sav" and the names the engine writes beside it: the staged ".new" and the parked
// ".old" of a rotation, and the aside names of a global file kept aside.
bool IsSaveFileName(std::string_view name);
// ".bad", ".bad.1", ...: the aside name `n` of the file at `path`.
std::string AsideName(const std::string& path, int n);

}  // namespace screens
