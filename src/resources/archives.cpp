// The archive set: every family opened at start-up in a fixed order with the disc-folder
// fallback; scripts, music tracks and pictures looked up by upper-cased name.
#include "resources/archives.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/game_config.h"
#include "platform/byte_reader.h"
#include "platform/file_system.h"
#include "resources/kit_file_layer.h"
#include "resources/media_extraction.h"

namespace resources {

ResourcesState Res;

namespace {

// Where an archive file is: in the game folder, else (with a disc folder set) in the disc
// folder. `text` is the path as the engine writes it (disc folder, '\', name).
struct ArchiveLocation {
  std::optional<std::string> real;  // the file on disk, when there is one
  AnsiString text;
  bool skipped = false;  // disc folder set and the file in neither place
};

ArchiveLocation Locate(const std::string& name, const std::string& current_dir,
                       const std::string& cd_dir, bool fallback) {
  ArchiveLocation where;
  where.text = name;
  where.real = platform::ResolvePath(name, current_dir);
  if (!fallback || cd_dir.empty() || where.real) return where;
  AnsiString on_disc = cd_dir + "\\" + name;
  if (std::optional<std::string> real = platform::ResolvePath(on_disc, current_dir)) {
    where.real = real;
    where.text = on_disc;
    return where;
  }
  where.skipped = true;
  return where;
}

// A kit archive (voices, sound effects) whose header is damaged is said on stderr with its
// fault; a missing one is a plain folder, and nothing is said.
void TellKitArchiveFault(const std::optional<std::string>& real) {
  if (!real || !platform::FileExists(*real)) return;
  const std::string fault = DxaArchiveFault(*real, KitLayer.KeyText);
  if (!fault.empty()) std::fprintf(stderr, "kyve: %s: %s\n", real->c_str(), fault.c_str());
}

bool CanOpen(const std::optional<std::string>& real) {
  return real && platform::ReadFileRange(*real, 0, 0).has_value();
}

// Opens one archive of a family that has the fallback. Returns false only when the file
// could not be opened (a rejected header or index leaves the index empty but counts as opened).
bool OpenOne(const std::string& name, ArchiveFamily family, const std::string& current_dir,
             const std::string& cd_dir, ArchiveIndex& index, bool* skipped = nullptr) {
  index.Clear();
  ArchiveLocation where = Locate(name, current_dir, cd_dir, true);
  if (skipped) *skipped = where.skipped;
  if (where.skipped || !CanOpen(where.real)) return false;
  ReadArchiveIndex(*where.real, family, index);
  return true;
}

// A required archive that cannot be opened ends the start; its name is kept for the message,
// and whether what stands at it (a link followed) is no regular file.
int Missing(const std::string& name, const std::string& current_dir) {
  Res.MissingArchive = name;
  std::error_code error;
  const std::optional<std::string> real = platform::ResolvePath(name, current_dir);
  Res.MissingArchiveNotRegular =
      real && std::filesystem::exists(*real, error) && !std::filesystem::is_regular_file(*real, error);
  return 1;
}

std::string FileName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

const std::string& MissingRequiredArchive() { return Res.MissingArchive; }
bool MissingArchiveNotRegular() { return Res.MissingArchiveNotRegular; }

std::string ScriptArchiveDamage() {
  std::string text;
  auto add = [&](const ArchiveIndex& index) {
    if (index.damage.empty()) return;
    if (!text.empty()) text += "; ";
    text += FileName(index.path) + " is damaged: " + index.damage;
  };
  for (int n = 1; n <= 9; ++n) add(Res.AppendArchives[n]);
  for (int n = 1; n <= 3; ++n) add(Res.ScriptArchives[n]);
  return text;
}

void CloseArchives() {
  EndMediaExtraction();
  Res = ResourcesState{};
}

void EndResources() {
  EndMediaExtraction();
  EndArchiveFileLayer();
}

void ResetResourcesState() {
  EndResources();
  Res = ResourcesState{};
}

int OpenArchives() { return OpenArchivesIn(core::g.CurrentDir, core::g.CDDir); }

int OpenArchivesIn(const std::string& current_dir, const std::string& cd_dir) {
  Res.MissingArchive.clear();
  Res.MissingArchiveNotRegular = false;
  for (int n = 1; n <= 9; ++n) {
    Res.AppendArchivePresent[n] = 0;
    ArchiveIndex& index = Res.AppendArchives[n];
    index.Clear();
    std::optional<std::string> real =
        platform::ResolvePath(platform::Format("kv_apnd%d.kyv", n), current_dir);
    if (real && ReadArchiveIndex(*real, ArchiveFamily::Append, index))
      Res.AppendArchivePresent[n] = 1;
  }

  for (int n = 1; n <= 3; ++n) {
    std::string name = n == 1 ? "kv_scr.kyv" : platform::Format("kv_scr%d.kyv", n);
    bool skipped = false;
    bool opened = OpenOne(name, ArchiveFamily::Script, current_dir, cd_dir,
                          Res.ScriptArchives[n], &skipped);
    if (n == 1 && !opened && !skipped) return Missing(name, current_dir);
  }
  for (int n = 1; n <= 5; ++n) {
    std::string name = n == 1 ? "kv_gra.kyv" : platform::Format("kv_gra%d.kyv", n);
    bool skipped = false;
    bool opened = OpenOne(name, ArchiveFamily::Picture, current_dir, cd_dir,
                          Res.PictureArchives[n], &skipped);
    if (n == 1 && !opened && !skipped) return Missing(name, current_dir);
  }

  OpenOne("kv_jpg.kyv", ArchiveFamily::Jpeg, current_dir, cd_dir, Res.JpegArchive);
  Res.BgmArchiveKind = 0;
  if (OpenOne("kv_bgm.kyv", ArchiveFamily::Music, current_dir, cd_dir, Res.MusicArchive))
    Res.BgmArchiveKind = 1;
  if (OpenOne("kv_ogm.kyv", ArchiveFamily::OggMusic, current_dir, cd_dir, Res.OggMusicArchive))
    Res.BgmArchiveKind = 0;

  // The voice and sound-effect archives are the kit's; here they only become folder prefixes
  // (set whether or not the file exists: the kit's file layer then reads a plain folder). One
  // that is there but damaged is said now, as the engine's own archives are.
  for (int n = 1; n <= 5; ++n) {
    for (int family = 0; family < 2; ++family) {
      const char* base = family == 0 ? "kv_cv" : "kv_se";
      std::string name = n == 1 ? platform::Format("%s.kyv", base)
                                : platform::Format("%s%d.kyv", base, n);
      const ArchiveLocation where = Locate(name, current_dir, cd_dir, true);
      TellKitArchiveFault(where.real);
      AnsiString prefix = where.text.substr(0, where.text.size() - 4) + "\\";
      (family == 0 ? Res.VoiceFolders : Res.SeFolders)[n - 1] = prefix;
    }
  }

  OpenOne("kv_anim.kyv", ArchiveFamily::Movie, current_dir, cd_dir, Res.MovieArchive);

  Res.ScriptSourceNames.Clear();
  Res.ScriptSourcePaths.Clear();
  Res.CompilerList3.Clear();
  Res.CompilerList4.Clear();
  return 0;
}

bool ParseCompiledScript(std::span<const uint8_t> file, CompiledScriptImage& out) {
  platform::ByteReader reader(file);
  reader.Skip(4);
  const uint32_t code_length = reader.U32();
  const uint16_t string_count = reader.U16();
  const uint16_t label_count = reader.U16();
  reader.Skip(4);
  if (reader.Failed() || code_length > kMaxScriptCode || label_count > kMaxScriptLabels)
    return false;
  CompiledScriptImage image;
  std::span<const uint8_t> code = reader.Bytes(code_length);
  image.code.assign(code.begin(), code.end());
  image.label_offsets.resize(label_count);
  for (uint16_t& offset : image.label_offsets) offset = reader.U16();
  if (reader.Failed()) return false;
  image.strings.reserve(string_count);
  for (int i = 0; i < string_count; ++i) {
    std::optional<std::string> text = reader.CString();
    if (!text) return false;
    image.strings.push_back(std::move(*text));
  }
  image.label_names.reserve(label_count);
  for (int i = 0; i < label_count; ++i) {
    std::optional<std::string> text = reader.CString();
    if (!text) return false;
    image.label_names.push_back(std::move(*text));
  }
  out = std::move(image);
  return true;
}

namespace {

// The header of a compiled script entry within a slot's limits, read before the entry itself
// so that a script claiming more code than a slot holds is refused before memory is taken.
bool ScriptHeaderFits(const ArchiveIndex& archive, int record) {
  constexpr size_t kHeader = 16;
  if (archive.Size[record] < kHeader) return false;
  std::optional<std::vector<uint8_t>> header =
      ReadArchiveRange(archive, archive.Offset[record], kHeader);
  if (!header) return false;
  uint32_t code_length = 0;
  uint16_t label_count = 0;
  platform::ReadU32At(*header, 4, code_length);
  platform::ReadU16At(*header, 10, label_count);
  return code_length <= kMaxScriptCode && label_count <= kMaxScriptLabels &&
         code_length <= archive.Size[record] - kHeader;
}

// Said once a run for each archive: a rebuild while the game runs leaves the scripts as the
// game started with them, since its index, call stack and read marks belong to those.
void TellIfChanged(const ArchiveIndex& archive) {
  if (Res.ToldChanged.contains(archive.path)) return;
  const ArchiveChange change = ArchiveChangeSinceRead(archive);
  if (change == ArchiveChange::kNone) return;
  Res.ToldChanged.insert(archive.path);
  const char* what = change == ArchiveChange::kChanged    ? "changed"
                     : change == ArchiveChange::kReplaced ? "replaced"
                                                          : "removed";
  const char* then = change == ArchiveChange::kRemoved ? "" : "; a restart plays the new ones";
  std::fprintf(stderr,
               "kyve: %s was %s while the game runs: this run goes on with the scripts it "
               "started with%s\n",
               archive.path.c_str(), what, then);
}

}  // namespace

int LoadScriptFromArchive(std::string_view name, int slot, CompiledScriptImage& out) {
  const AnsiString key = platform::UpperCase(name);
  const ArchiveIndex* archive = nullptr;
  int record = -1;
  for (int n = 9; n >= 1 && !archive; --n) {
    const ArchiveIndex& index = Res.AppendArchives[n];
    int i = index.Find(key);
    if (i >= 0 && index.EntryType[i] == 0) {
      archive = &index;
      record = i;
    }
  }
  for (int n = 3; n >= 1 && !archive; --n) {
    int i = Res.ScriptArchives[n].Find(key);
    if (i >= 0) {
      archive = &Res.ScriptArchives[n];
      record = i;
    }
  }
  if (!archive) return kScriptMissing;

  TellIfChanged(*archive);
  std::vector<uint8_t> bytes;
  CompiledScriptImage image;
  // A script held in memory since the start needs no look at its header first.
  if ((!archive->held_scripts && !ScriptHeaderFits(*archive, record)) ||
      !ReadArchiveEntry(*archive, record, bytes) || !ParseCompiledScript(bytes, image))
    return kScriptUnreadable;
  if (slot == 0) Res.ReadFlagBase = static_cast<int32_t>(archive->Extra[record]);
  out = std::move(image);
  return kScriptLoaded;
}

std::span<const uint8_t> ScriptArchiveTail() {
  const ArchiveIndex& index = Res.ScriptArchives[1];
  if (!index.contents) return {};
  return BytesAfterEntries(index, *index.contents);
}

bool FindBgmTrack(int n, std::string& path, uint32_t& offset) {
  const ArchiveIndex& index = Res.MusicArchive;
  int i = index.Find(platform::Format("M%02d", n));
  if (i < 0) return false;
  path = index.path;
  offset = index.Offset[i];
  return true;
}

bool FindPicture(std::string_view upper_name, PictureEntry& entry) {
  int i = Res.JpegArchive.Find(upper_name);
  if (i >= 0) {
    entry = {&Res.JpegArchive, i, true};
    return true;
  }
  for (int n = 9; n >= 1; --n) {
    const ArchiveIndex& index = Res.AppendArchives[n];
    i = index.Find(upper_name);
    if (i >= 0 && index.EntryType[i] == kAppendPictureEntry) {
      entry = {&index, i, false};
      return true;
    }
  }
  for (int n = 5; n >= 1; --n) {
    i = Res.PictureArchives[n].Find(upper_name);
    if (i >= 0) {
      entry = {&Res.PictureArchives[n], i, false};
      return true;
    }
  }
  return false;
}

int ImageExists(std::string_view name) {
  if (name.empty()) return 0;
  if (name[0] == '#') {
    if (Res.SpriteRulesBuilt && Res.SpriteRuleLines.IndexOf(name) >= 0) return 1;
    if (Res.BgRulesBuilt && Res.BgRuleLines.IndexOf(name) >= 0) return 1;
  }
  const AnsiString upper = platform::UpperCase(name);
  if (upper.size() == 4 && upper[0] == 'S') return 1;
  PictureEntry entry;
  return FindPicture(upper, entry) ? 1 : 0;
}

}  // namespace resources
