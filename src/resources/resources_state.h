// The resources unit's state: archive indexes and what start-up learnt of the archives, the
// expanded character and background sets, and the extractors' last temporary files.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "platform/ansi_string.h"
#include "resources/archive_index.h"

namespace resources {

struct ResourcesState {
  // Indexes, kept for the whole run. Numbering follows the file names: AppendArchives[1..9],
  // ScriptArchives[1..3], PictureArchives[1..5]; position 0 is unused.
  std::array<ArchiveIndex, 10> AppendArchives;
  std::array<ArchiveIndex, 4> ScriptArchives;
  std::array<ArchiveIndex, 6> PictureArchives;
  ArchiveIndex JpegArchive;
  ArchiveIndex MusicArchive;
  ArchiveIndex OggMusicArchive;
  ArchiveIndex MovieArchive;

  std::array<int32_t, 10> AppendArchivePresent{};
  int32_t BgmArchiveKind = 0;  // 1 WADY music archive, 0 Ogg music (or neither)
  std::array<AnsiString, 5> VoiceFolders;
  std::array<AnsiString, 5> SeFolders;
  int32_t ReadFlagBase = 0;  // Extra of the script last loaded into slot 0
  // Archives said on stderr to have been changed while the game runs (their paths).
  std::set<std::string> ToldChanged;
  // The required archive that could not be opened at start, for the message; empty when none.
  std::string MissingArchive;
  // It is there, but no regular file (a folder, a FIFO, a device).
  bool MissingArchiveNotRegular = false;

  // The compiler side's lists; nothing in the game fills them.
  platform::StringList ScriptSourceNames;
  platform::StringList ScriptSourcePaths;
  platform::StringList CompilerList3;
  platform::StringList CompilerList4;

  // Expanded sets (filled at start-up from _sprset and _bgset).
  platform::StringList SpriteRuleLines;
  platform::StringList BgRuleLines;
  platform::StringList SpriteRuleNames;
  platform::StringList BgRuleNames;
  bool SpriteRulesBuilt = false;  // the expander ran (a list that does not exist yet is skipped)
  bool BgRulesBuilt = false;

  // Temporary files of the extractors (real paths), empty when none is recorded.
  std::string ExtractedMovie;
  // The private folder (mode 0700) the extractors write into, made at the first extraction of
  // a run and removed at shutdown; empty when none is made.
  std::string MediaFolder;
  std::string AppendExtractionPath;
};

extern ResourcesState Res;

}  // namespace resources
