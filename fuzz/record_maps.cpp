// Fuzz target: arbitrary bytes as a script archive whose bytes after its entries are read as
// record maps, as a load reads them when a save's script changed; every map read is looked up
// and followed as a save's places would be, and written back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "resources/archive_index.h"
#include "script/record_maps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  resources::ArchiveIndex index;
  // Not an archive: the bytes themselves are taken as the maps.
  const std::span<const uint8_t> tail =
      resources::ParseArchiveIndex(bytes, size, resources::ArchiveFamily::Script, index)
          ? resources::BytesAfterEntries(index, bytes)
          : bytes;
  std::vector<script::RecordMap> maps;
  std::string why;
  if (!script::ReadRecordMaps(tail, maps, why)) {
    if (why.empty() || !maps.empty()) std::abort();
    return 0;
  }
  for (const script::RecordMap& map : maps) {
    if (script::FindRecordMap(maps, map.script, map.from_print) != &map) std::abort();
    for (const script::RecordMove& m : map.moves) {
      (void)map.PlaceOf(m.from);
      (void)map.RecordEndingAt(m.from);
      (void)map.PlaceOf(m.to);
    }
    (void)script::FollowMoves(map.moves, maps.front().moves);
  }
  std::vector<uint8_t> again;
  script::AppendRecordMaps(maps, again);
  if (!maps.empty() && !std::equal(again.begin(), again.end(), tail.begin(), tail.end()))
    std::abort();
  return 0;
}
