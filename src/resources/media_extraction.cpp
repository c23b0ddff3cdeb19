// Media extraction: entries copied under their upper-cased names in 16 MB steps into a private
// folder of this run inside the temporary folder; a short copy is a failure and leaves no file.
#include "resources/media_extraction.h"

#include <cstdio>
#include <cstdlib>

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

// The folder goes at exit as well: a run that ends without its shutdown (exit() on a lost
// display, a failure at start-up) leaves nothing in the temporary folder.
void RemoveFolderAtExit() {
  static bool registered = false;
  if (!registered) registered = std::atexit(EndMediaExtraction) == 0;
}

// The run's private folder in the temporary folder: nobody else can plant a file or a link
// under the names the extractors write.
std::string MediaFolder() {
  if (!Res.MediaFolder.empty() && platform::FolderExists(Res.MediaFolder)) return Res.MediaFolder;
  Res.MediaFolder = platform::MakePrivateFolder(TempFolderPath(), "kyve-media-").value_or("");
  if (!Res.MediaFolder.empty()) RemoveFolderAtExit();
  return Res.MediaFolder;
}

// Extracts record `i` of `index` and records the file in `recorded`, deleting the file it
// replaces.
std::string Extract(const ArchiveIndex& index, int i, const std::string& key,
                    std::string_view extension, std::string& recorded) {
  const std::string folder = MediaFolder();
  if (folder.empty()) return {};
  std::string target = platform::JoinPath(folder, TemporaryMediaName(key, extension));
  if (!recorded.empty()) {
    std::remove(recorded.c_str());  // an earlier copy under the same name is replaced too
    recorded.clear();
  }
  if (!platform::CopyRangeToNewFile(index.path, index.Offset[i], index.Size[i], target,
                                    kTransferSize))
    return {};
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

void EndMediaExtraction() {
  DeleteExtractedMediaFiles();
  if (!Res.MediaFolder.empty() && platform::RemovePrivateFolder(Res.MediaFolder)) {
    Res.MediaFolder.clear();
    Res.ExtractedMovie.clear();
    Res.AppendExtractionPath.clear();
  }
}

}  // namespace resources
