// The record maps of a rebuild: the scripts and maps of the archive being replaced, read as the
// engine reads them, followed on to the scripts of the new archive.
#include "script/rebuild_maps.h"

#include "platform/exact_files.h"
#include "resources/archive_index.h"
#include "resources/archives.h"
#include "script/record_maps.h"

namespace script {

using platform::AnsiString;

namespace {

// Far more than any game's scripts take, as when the engine holds the archive.
constexpr size_t kMaxArchiveSize = size_t{1} << 30;

// The scripts of an archive's entries that parse as compiled scripts.
std::vector<resources::CompiledScriptImage> ParseEntries(
    const std::vector<std::span<const uint8_t>>& files, std::vector<AnsiString>& names) {
  std::vector<resources::CompiledScriptImage> images;
  std::vector<AnsiString> parsed;
  for (size_t i = 0; i < files.size(); ++i) {
    resources::CompiledScriptImage image;
    if (!resources::ParseCompiledScript(files[i], image)) continue;
    images.push_back(std::move(image));
    parsed.push_back(names[i]);
  }
  names = std::move(parsed);
  return images;
}

std::vector<ScriptBuild> BuildsOf(const std::vector<AnsiString>& names,
                                  const std::vector<resources::CompiledScriptImage>& images) {
  std::vector<ScriptBuild> builds;
  for (size_t i = 0; i < images.size(); ++i)
    builds.push_back({names[i], {images[i].code, images[i].strings, images[i].label_names}});
  return builds;
}

}  // namespace

std::string AppendRebuildMaps(const std::string& old_path,
                              std::span<const ScriptArchiveEntry> entries,
                              std::vector<uint8_t>& archive) {
  std::vector<AnsiString> new_names;
  std::vector<std::span<const uint8_t>> new_files;
  for (const ScriptArchiveEntry& e : entries) {
    new_names.push_back(e.name);
    new_files.emplace_back(e.file);
  }
  const auto new_images = ParseEntries(new_files, new_names);
  // A first build has nothing to carry; what stands at the name and is no file is the pack's.
  if (platform::EntryAt(old_path) != platform::EntryKind::kRegular) return {};
  const std::optional<std::vector<uint8_t>> old = platform::ReadWholeFile(old_path, kMaxArchiveSize);
  if (!old) return "the archive it replaces cannot be read";
  resources::ArchiveIndex index;
  if (!resources::ParseArchiveIndex(*old, old->size(), resources::ArchiveFamily::Script, index))
    return "the archive it replaces is no script archive";
  std::vector<AnsiString> old_names;
  std::vector<std::span<const uint8_t>> old_files;
  for (int i = 0; i < index.entry_count; ++i) {
    const auto at = static_cast<size_t>(i);
    old_names.push_back(index.names.items[at]);
    old_files.push_back(std::span<const uint8_t>(*old).subspan(index.Offset[at], index.Size[at]));
  }
  const auto old_images = ParseEntries(old_files, old_names);
  std::vector<RecordMap> carried;
  std::string problem;
  if (!ReadRecordMaps(resources::BytesAfterEntries(index, *old), carried, problem))
    problem = "the record maps of the archive it replaces are damaged (" + problem + ")";
  const std::vector<RecordMap> maps = MapsForRebuild(BuildsOf(old_names, old_images), carried,
                                                     BuildsOf(new_names, new_images));
  AppendRecordMaps(maps, archive);
  return problem;
}

}  // namespace script
