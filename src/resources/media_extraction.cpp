// Media extraction: entries copied to the temporary folder under their upper-cased names in
// 16 MB steps; a short copy is a failure and leaves no file behind.
#include "resources/media_extraction.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/game_config.h"
#include "platform/ansi_string.h"
#include "platform/file_system.h"
#include "resources/resources_state.h"

namespace resources {

namespace {

constexpr size_t kTransferSize = size_t{16} << 20;

// The lookup key: the name upper-cased, its first ".MPG" removed.
std::string MediaKey(std::string_view name) {
  std::string key = platform::UpperCase(name);
  size_t at = key.find(".MPG");
  if (at != std::string::npos) key.erase(at, 4);
  return key;
}

std::string TempFolderPath() {
  const std::string& temp = core::g.TempDir;
  return temp.empty() ? platform::TempFolder() : platform::ResolveNewPath(temp);
}

// Copies `size` bytes at `offset` of the archive to `target`; false (and no target file) when
// the archive ends early or the file cannot be written.
bool CopyEntry(const std::string& archive, uint32_t offset, uint32_t size,
               const std::string& target) {
  FILE* in = std::fopen(archive.c_str(), "rb");
  if (!in) return false;
  FILE* out = std::fopen(target.c_str(), "wb");
  if (!out) {
    std::fclose(in);
    return false;
  }
  bool ok = fseeko(in, static_cast<off_t>(offset), SEEK_SET) == 0;
  std::vector<uint8_t> buffer(std::min<size_t>(size, kTransferSize));
  size_t left = size;
  while (ok && left > 0) {
    size_t step = std::min(left, kTransferSize);
    ok = std::fread(buffer.data(), 1, step, in) == step &&
         std::fwrite(buffer.data(), 1, step, out) == step;
    left -= step;
  }
  std::fclose(in);
  if (std::fclose(out) != 0) ok = false;
  if (!ok) std::remove(target.c_str());
  return ok;
}

// Extracts record `i` of `index` and records the file in `recorded`, deleting the file it
// replaces.
std::string Extract(const ArchiveIndex& index, int i, const std::string& key,
                    std::string_view extension, std::string& recorded) {
  std::string target = platform::JoinPath(TempFolderPath(), TemporaryMediaName(key, extension));
  if (!recorded.empty() && recorded != target) {
    std::remove(recorded.c_str());
    recorded.clear();
  }
  if (!CopyEntry(index.path, index.Offset[i], index.Size[i], target)) {
    if (recorded == target) recorded.clear();
    return {};
  }
  recorded = target;
  return target;
}

}  // namespace

std::string TemporaryMediaName(std::string_view key, std::string_view extension) {
  std::string name(key);
  for (char& c : name)
    if (c == '/' || c == '\\' || c == ':') c = '_';
  if (name.empty() || name == "." || name == "..") name = "_" + name;
  name += extension;
  return name;
}

std::string ExtractMediaFile(std::string_view name, int kind) {
  const std::string key = MediaKey(name);
  const ArchiveIndex& index = kind == 0 ? Res.MovieArchive : Res.OggMusicArchive;
  int i = index.Find(key);
  if (i < 0) return {};
  return Extract(index, i, key, kind == 0 ? ".mpg" : ".ogg", Res.ExtractedMovie);
}

std::string ExtractAppendMediaFile(std::string_view name, int mode) {
  const std::string key = MediaKey(name);
  const int8_t wanted = mode == 0 ? 2 : 7;
  for (int n = 9; n >= 1; --n) {
    const ArchiveIndex& index = Res.AppendArchives[n];
    int i = index.Find(key);
    if (i >= 0 && index.EntryType[i] == wanted)
      return Extract(index, i, key, mode == 0 ? ".ogg" : ".mpg", Res.AppendExtractionPath);
  }
  return {};
}

void DeleteExtractedMediaFiles() {
  for (std::string* path : {&Res.ExtractedMovie, &Res.AppendExtractionPath}) {
    if (!path->empty() && std::remove(path->c_str()) == 0) path->clear();
  }
}

}  // namespace resources
