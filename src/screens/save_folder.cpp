// The save folder's files by their exact names, the one plan of renames with undo that the
// rotations, the swaps and the start-up recovery run, and the one way a file goes aside.
#include "screens/save_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/configuration.h"
#include "core/game_config.h"
#include "platform/file_system.h"
#include "screens/screens_state.h"

namespace screens {

namespace {

constexpr int kRotationSlots = 10;
// A swap parks the file of one slot as "saveNN.sav.swapMM" on its way to slot MM.
constexpr const char* kParkedMark = ".swap";

SaveSlots& Slots() { return State.saves; }
using core::Cfg;

// Slot numbers in save file names as "%02d" writes them, up to the screen's slots: "05" and
// "100", never "5" or "0005".
bool TakeSlotNumber(std::string_view& name, int& slot) {
  size_t digits = 0;
  slot = 0;
  while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9' &&
         slot <= kSlotCacheSize)
    slot = slot * 10 + (name[digits++] - '0');
  if (digits < 2 || (digits > 2 && name[0] == '0') || slot > kSlotCacheSize) return false;
  name.remove_prefix(digits);
  return true;
}

bool TakePrefix(std::string_view& name, std::string_view prefix) {
  if (name.substr(0, prefix.size()) != prefix) return false;
  name.remove_prefix(prefix.size());
  return true;
}

// ".bad", ".bad.1", ".bad.2", ...: the names of a global file kept aside.
bool IsAsideSuffix(std::string_view suffix) {
  if (!TakePrefix(suffix, kDamagedSuffix)) return false;
  if (suffix.empty()) return true;
  for (int n = 1; n < kAsideNames; ++n)
    if (suffix == "." + std::to_string(n)) return true;
  return false;
}

}  // namespace

void ComputeSlotLayout() {
  auto& cfg = core::g.Config.Cfg;
  if (cfg[core::kCfgSavePages] == 0) cfg[core::kCfgSavePages] = 10;
  const int64_t per_page = int64_t{cfg[core::kCfgSaveColumns]} * cfg[core::kCfgSaveRows];
  const int64_t total = per_page * cfg[core::kCfgSavePages];
  // A layout that names no slot, or more than the screen's cache can hold, has one slot a page.
  const bool usable = per_page > 0 && cfg[core::kCfgSavePages] > 0 && total <= kSlotCacheSize;
  Slots().SlotsPerPage = usable ? static_cast<int32_t>(per_page) : 1;
  Slots().TotalSlots = usable ? static_cast<int32_t>(total)
                              : std::max(1, std::min(cfg[core::kCfgSavePages], kSlotCacheSize));
}

std::string SaveFilePath(int slot) {
  char leaf[32];
  std::snprintf(leaf, sizeof leaf, "save%02d.sav", slot);
  return platform::JoinPath(core::g.SaveDir, leaf);
}

bool SlotFileExists(int slot) { return RegularFileAt(SaveFilePath(slot)); }

int32_t FirstSlotOfPage(int32_t page) {
  ComputeSlotLayout();
  if (page < 1 || page > Cfg(core::kCfgSavePages)) return 0;
  return (page - 1) * Slots().SlotsPerPage + 1;
}

void ReportSaveFile(const std::string& path, const std::string& what) {
  std::fprintf(stderr, "kyve: %s: %s\n", path.c_str(), what.c_str());
}

std::string ErrorCause(int error) { return error != 0 ? std::strerror(error) : "failed"; }

bool RegularFileAt(const std::string& path) {
  return platform::EntryAt(path) == platform::EntryKind::kRegular;
}

std::optional<std::vector<uint8_t>> ReadSaveFile(const std::string& path, size_t max) {
  std::vector<uint8_t> bytes;
  if (Slots().reader(path, max + 1, bytes) != platform::FileRead::kRead || bytes.size() > max)
    return std::nullopt;
  return bytes;
}

bool RemoveSave(const std::string& path) {
  errno = 0;
  if (platform::RemoveEntry(path)) {
    ++Slots().FolderChanges;
    return true;
  }
  if (errno != ENOENT) ReportSaveFile(path, "cannot remove it: " + ErrorCause(errno));
  return false;
}

bool RenameSave(const std::string& from, const std::string& to) {
  errno = 0;
  if (Slots().renamer(from, to)) {
    ++Slots().FolderChanges;
    return true;
  }
  ReportSaveFile(from, "cannot rename it to " + to + ": " + ErrorCause(errno));
  return false;
}

void FlushSaveFolder(const std::string& after, bool changed) {
  errno = 0;
  if (Slots().flusher(core::g.SaveDir)) return;
  ReportSaveFile(core::g.SaveDir,
                 "the folder could not be flushed after " + after + " (" + ErrorCause(errno) +
                     (changed ? "); the renames are done, but a power cut could still undo them"
                              : "); nothing was renamed now, but a power cut could still undo "
                                "what the last run renamed"));
}

bool RunMoves(const std::vector<SaveMove>& plan, bool* restored) {
  std::vector<SaveMove> done;
  bool whole = true;
  for (const SaveMove& m : plan) {
    whole = RenameSave(m.from, m.to);
    if (!whole) break;
    done.push_back(m);
  }
  bool back = true;
  // The undo stops at its first failure: the names left are the ones a cut-off plan leaves,
  // which the next start puts right, and every later undo would fail the same way.
  for (auto m = done.rbegin(); !whole && back && m != done.rend(); ++m) {
    back = RenameSave(m->to, m->from);
    if (!back)
      ReportSaveFile(m->to, "the undo stops here: the next start finishes or undoes the "
                            "renames from the names they left");
  }
  if (restored) *restored = back;
  if (!done.empty()) FlushSaveFolder("the renames", true);
  return whole;
}

bool KeepAside(const std::string& path, const std::string& why, const std::string& held) {
  std::string aside;
  bool kept = false;
  int error = EEXIST;
  for (int n = 0; n < kAsideNames && !kept && error == EEXIST; ++n) {
    aside = AsideName(path, n);
    errno = 0;
    kept = Slots().renamer(path, aside);
    error = errno;
  }
  if (kept) ++Slots().FolderChanges;
  const std::string cause = error == EEXIST ? "every name for it is taken" : ErrorCause(error);
  ReportSaveFile(path, why + (kept ? "; kept as " + aside
                                   : "; cannot keep it aside (" + cause + "); " + held));
  return kept;
}

void RecordLatestSlot(int slot) {
  Slots().LatestSlot = slot;
  core::WriteGameSettingNumber("LATEST_SAVE", slot);
  core::WriteGameSettingNumber("LATEST_SAVE_PAGE", Slots().ScreenPage);
}

namespace {

constexpr const char* kLatestFileSetting = "LATEST_SAVE_FILE";
constexpr size_t kMaxFileIdentity = 64;

// Which file stands at `path`: its device and inode, which a rename keeps; empty when none.
std::string FileIdentity(const std::string& path) {
  const std::optional<platform::FileStamp> stamp = platform::StampAt(path);
  return stamp ? std::to_string(stamp->device) + ":" + std::to_string(stamp->inode) : std::string();
}

void ForgetLatestFile() {
  if (!core::ReadGameSettingText(kLatestFileSetting, kMaxFileIdentity).empty())
    core::WriteGameSettingText(kLatestFileSetting, "");
}

}  // namespace

void NoteLatestFile(int a, int b) {
  const int latest = Slots().LatestSlot;
  if (latest == 0 || (latest != a && latest != b)) return;
  core::WriteGameSettingText(kLatestFileSetting, FileIdentity(SaveFilePath(latest)));
}

void LatestFollowsSwap(int a, int b) {
  if (Slots().LatestSlot == a) {
    RecordLatestSlot(b);
  } else if (Slots().LatestSlot == b) {
    RecordLatestSlot(a);
  }
  ForgetLatestFile();
}

void LatestFollowsItsFile() {
  const std::string noted = core::ReadGameSettingText(kLatestFileSetting, kMaxFileIdentity);
  if (noted.empty()) return;
  for (int slot = 1; slot <= Slots().TotalSlots; ++slot) {
    if (FileIdentity(SaveFilePath(slot)) != noted) continue;
    if (Slots().LatestSlot != slot) RecordLatestSlot(slot);
    break;
  }
  core::WriteGameSettingText(kLatestFileSetting, "");
}

int RotationLast(int first) { return first + std::min(kRotationSlots, Slots().SlotsPerPage) - 1; }

bool IsRotationStart(int slot) {
  return slot != 0 && (slot == FirstSlotOfPage(Cfg(core::kCfgAutoSavePage)) ||
                       slot == FirstSlotOfPage(Cfg(core::kCfgQuickSavePage)));
}

std::string StagedPath(int first) { return SaveFilePath(first) + kStagedSuffix; }

std::string OldestPath(int first) { return SaveFilePath(RotationLast(first)) + kOldestSuffix; }

bool RotationSlotsUsable(int first, int last) {
  for (int k = first; k <= last; ++k) {
    if (platform::EntryAt(SaveFilePath(k)) == platform::EntryKind::kOther) {
      ReportSaveFile(SaveFilePath(k), "cannot write the save: not a regular file (left as it is)");
      return false;
    }
  }
  return true;
}

// Moves the saves of a rotation one slot on, up to its first empty slot, and the staged save
// into the first slot. When no slot is empty the oldest is parked first and removed only once
// the new save is in place. Each rename goes to a name where nothing stands, so the same steps
// finish a rotation that was cut off at any point: the saves already moved left a hole where
// the moving stopped. When a rename fails the ones done are put back (`restored` says whether
// they all could be) and the staged save stays where it is: what becomes of it is the caller's.
bool ShiftRotation(int first, const std::string& staged, bool* restored) {
  const int last = RotationLast(first);
  if (!RotationSlotsUsable(first, last)) return false;
  int hole = first;
  while (hole <= last && SlotFileExists(hole)) ++hole;
  const std::string oldest = OldestPath(first);
  std::vector<SaveMove> plan;
  if (hole > last) {
    plan.push_back({SaveFilePath(last), oldest});
    hole = last;
  }
  for (int k = hole; k > first; --k) plan.push_back({SaveFilePath(k - 1), SaveFilePath(k)});
  plan.push_back({staged, SaveFilePath(first)});
  if (!RunMoves(plan, restored)) return false;
  if (plan.front().to == oldest) RemoveSave(oldest);
  return true;
}

std::string ParkedPath(int from, int to) {
  char mark[16];
  std::snprintf(mark, sizeof mark, "%s%02d", kParkedMark, to);
  return SaveFilePath(from) + mark;
}

bool ParseParkedName(std::string_view name, int& b, int& a) {
  return TakePrefix(name, "save") && TakeSlotNumber(name, b) && TakePrefix(name, ".sav") &&
         TakePrefix(name, kParkedMark) && TakeSlotNumber(name, a) && name.empty() && a != b &&
         a > 0 && b > 0;
}

bool ParseSaveFileName(std::string_view name, int& slot, std::string_view& suffix) {
  if (!TakePrefix(name, "save") || !TakeSlotNumber(name, slot) || !TakePrefix(name, ".sav"))
    return false;
  suffix = name;
  return true;
}

bool IsSaveFileName(std::string_view name) {
  int slot = 0;
  std::string_view suffix;
  return ParseSaveFileName(name, slot, suffix) &&
         (suffix.empty() || suffix == kStagedSuffix || suffix == kOldestSuffix ||
          IsAsideSuffix(suffix));
}

std::string AsideName(const std::string& path, int n) {
  return path + kDamagedSuffix + (n == 0 ? std::string() : "." + std::to_string(n));
}

}  // namespace screens
