// The record maps a rebuild of the script archive writes: read from the archive it replaces
// and put after the new archive's entries, so that saves of every earlier build find their
// places in the new one.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "script/makescr.h"

namespace script {

// Appends to `archive`, the new archive built from `entries`, the record maps from the archive
// at `old_path` (none there: none to carry) to the new scripts. Returns what kept the old
// archive's maps from being carried, for a warning; empty when nothing did.
std::string AppendRebuildMaps(const std::string& old_path,
                              std::span<const ScriptArchiveEntry> entries,
                              std::vector<uint8_t>& archive);

}  // namespace script
