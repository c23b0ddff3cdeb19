// Record maps: where every record of an earlier build of a script went in the build a script
// archive holds now. kyve-make writes them after the archive's entries, where its index does
// not look, from the archive it replaces; a load reads them to resume a save made with earlier
// code.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ansi_string.h"
#include "script/script_places.h"

namespace script {

// A print of a script's whole compiled code, in the 24 bits a save keeps beside its tag.
constexpr uint32_t kCodePrintMask = 0xFFFFFF;
uint32_t CodePrint(std::span<const uint8_t> code);

// Where one record of the old code went: the new start of the record that means the same, or
// kRecordGone when it was removed or changed. A record that does nothing and was removed goes
// where the record after it went, since a place before it is the place after it.
constexpr uint16_t kRecordGone = 0xFFFF;
struct RecordMove {
  uint16_t from = 0;
  uint16_t to = kRecordGone;
  bool operator==(const RecordMove&) const = default;
};

// One script's map from the code printed `from_print` to the code printed `to_print`: every
// record start of the old code in order, then its end byte.
struct RecordMap {
  platform::AnsiString script;  // upper-cased
  uint32_t from_print = 0;
  uint32_t to_print = 0;
  std::vector<RecordMove> moves;
  bool operator==(const RecordMap&) const = default;

  // The new place of a place before the old record at `pc`; -1 when that record is gone or
  // none of the old code starts there.
  int32_t PlaceOf(int32_t pc) const;
  // The new start of the old record that ends at `pc`; -1 when it is gone or none ends there.
  int32_t RecordEndingAt(int32_t pc) const;
};

// The diff of two builds of a script: where each record of `before` went in `after`, records
// compared by what they mean (texts and label names in place of their numbers, no lines or
// offsets), the longest run of records that both share in order kept.
std::vector<RecordMove> MapRecords(const ScriptText& before, const ScriptText& after);
// The map of `first` followed by `then` (a map from `first`'s new code on): a record gone in
// either is gone.
std::vector<RecordMove> FollowMoves(std::span<const RecordMove> first,
                                    std::span<const RecordMove> then);

// The bytes that carry the maps after an archive's entries; none when there are no maps.
void AppendRecordMaps(std::span<const RecordMap> maps, std::vector<uint8_t>& out);
// Reads the maps from the bytes after an archive's entries (none there: no maps). False, with
// `why` saying what is wrong and `maps` empty, when they are not record maps as written.
bool ReadRecordMaps(std::span<const uint8_t> bytes, std::vector<RecordMap>& maps,
                    std::string& why);
// The map of `script` (letter case ignored) from the code printed `from_print`; null when none.
const RecordMap* FindRecordMap(std::span<const RecordMap> maps, std::string_view script,
                               uint32_t from_print);

// A build of a script as a rebuild sees it: its name and its compiled code.
struct ScriptBuild {
  platform::AnsiString name;
  ScriptText text;
};
// The maps a rebuild writes: for every script of `after` whose code changed since `before`, the
// map from its old code, and every map `carried` from earlier builds followed on to the new
// code; an unchanged script keeps its maps. Scripts gone from the build lose theirs.
std::vector<RecordMap> MapsForRebuild(std::span<const ScriptBuild> before,
                                      std::span<const RecordMap> carried,
                                      std::span<const ScriptBuild> after);

}  // namespace script
