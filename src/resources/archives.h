// The archive set: opening every family at start-up with the disc-folder fallback, and the
// lookups of scripts, music tracks and pictures in their search orders.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ansi_string.h"
#include "resources/resources_state.h"

namespace resources {

// Reads every index from the game folder and the disc folder of the core state (CurrentDir,
// CDDir). 0 on success, 1 when the first script or picture archive cannot be opened.
int OpenArchives();
// The same with the folders given; `current_dir` is a real folder, `cd_dir` may be empty.
int OpenArchivesIn(const std::string& current_dir, const std::string& cd_dir);
// The required archive the last OpenArchives could not open ("kv_scr.kyv" or "kv_gra.kyv"),
// or empty; and whether something stands at its name that is no regular file.
const std::string& MissingRequiredArchive();
bool MissingArchiveNotRegular();
// What is wrong with the archives scripts are read from (append and script archives), each as
// "file name is damaged: what", joined by "; "; empty when nothing is.
std::string ScriptArchiveDamage();
// Forgets every index and flag (a new start or a test); extracted media files go too.
void CloseArchives();
// At shutdown: deletes the temporary media files and their folder and closes the kit archives.
void EndResources();
// Before a game starts: leftovers of an earlier run in this process are ended and every index,
// list and set is empty again.
void ResetResourcesState();

// A compiled script file taken apart for a script slot.
struct CompiledScriptImage {
  std::vector<uint8_t> code;             // the code bytes
  std::vector<uint16_t> label_offsets;   // one per label
  std::vector<AnsiString> strings;       // the string pool in index order
  std::vector<AnsiString> label_names;   // in label-number order
};
constexpr size_t kMaxScriptCode = 60000;  // a slot's code buffer
constexpr size_t kMaxScriptLabels = 256;  // a slot's label table

// Takes a compiled script file apart. False when it is malformed or over a slot's limits
// (more than 60,000 bytes of code or 256 labels).
bool ParseCompiledScript(std::span<const uint8_t> file, CompiledScriptImage& out);

// What loading a script came to.
constexpr int kScriptLoaded = 0;
constexpr int kScriptMissing = 1;     // no archive holds the name
constexpr int kScriptUnreadable = 2;  // its entry cannot be read, or is malformed or too large

// Finds the compiled script `name` (append archives 9 to 1 with entry type 0, then script
// archives 3 to 1), reads and parses it from the archive as it was read at start-up, even when
// the file was written over, replaced or removed since (said once on stderr). kScriptLoaded when found and
// sound; then, when `slot` is 0, ReadFlagBase becomes the entry's Extra. Otherwise nothing is
// changed. The caller fills the slot from `out`.
int LoadScriptFromArchive(std::string_view name, int slot, CompiledScriptImage& out);

// The bytes of the script archive kv_scr.kyv, as read at start, after its last entry: where
// kyve-make keeps its record maps. Empty when there are none.
std::span<const uint8_t> ScriptArchiveTail();

// Music track n of the music archive ("M%02d"): true with the archive's real path and the
// entry's offset when present.
bool FindBgmTrack(int n, std::string& path, uint32_t& offset);

// 1 when LoadImage would find a picture of this name, or it is a listed '#' set name or a
// solid-colour name; else 0.
int ImageExists(std::string_view name);

// Where a picture comes from: the JPEG archive, an append archive (type 1) or a picture archive.
struct PictureEntry {
  const ArchiveIndex* archive = nullptr;
  int record = -1;
  bool jpeg = false;
};
// Looks up an upper-cased picture name in LoadImage's order; false when no archive holds it.
bool FindPicture(std::string_view upper_name, PictureEntry& entry);

}  // namespace resources
