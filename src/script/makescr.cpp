// Compile driver and maintenance steps: writing "CMP" files, compiling the source list,
// packing the script archive.
#include "script/makescr.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unordered_set>

#include "platform/byte_reader.h"
#include "platform/file_system.h"
#include "resources/resources_state.h"
#include "script/compiled_format.h"
#include "script/compiler.h"
#include "script/rebuild_maps.h"

namespace script {

namespace {

void AppendText(std::vector<uint8_t>& out, const AnsiString& text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

// True when the source was last written before its compiled file.
bool CompiledFileIsNewer(const std::string& source, const std::string& compiled) {
  std::error_code error;
  auto compiled_time = std::filesystem::last_write_time(compiled, error);
  if (error) return false;
  auto source_time = std::filesystem::last_write_time(source, error);
  if (error) return false;
  return source_time < compiled_time;
}

// Whether a regular file stands at `path` itself (a link is not looked through).
bool IsRegularFile(const std::string& path) {
  return platform::EntryAt(path) == platform::EntryKind::kRegular;
}

// Compiled files are written whole under a temporary of their own and renamed over the old
// one, so a broken run never leaves a partial file that looks up to date, nor none at all.
bool WriteCompiledFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Compiling everything again mostly gives the same bytes: such a file is only marked as
  // written now, which spares the file system a new file.
  if (IsRegularFile(path)) {
    if (auto old = platform::ReadWholeFile(path, bytes.size() + 1); old && *old == bytes) {
      if (MarkFileWrittenNow(path)) return true;
    }
  }
  return platform::WriteFileAtomically(path, bytes);
}

// Lines of a source file as the compiler reads them (mode 0 writes without compiling).
int32_t CountSourceLines(const std::string& source) {
  platform::StringList lines;
  lines.LoadFromFile(source);
  return lines.Count();
}

std::string ScriptNameOf(std::string_view path) {
  size_t slash = path.find_last_of('/');
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  size_t dot = file.find_last_of('.');
  return std::string(dot == std::string_view::npos ? file : file.substr(0, dot));
}

// An error of a file the tool reads or writes, told by its path: by default that it cannot be
// read.
void PackError(const AnsiString& name, const AnsiString& path,
               std::string_view text = kErrUnreadableSource) {
  CompilerState& c = Compiler;
  c.script_name = name;
  c.script_path = path;
  c.current_line = -1;
  CompileError(text);
}

// A warning about a file the tool reads or writes: nothing fails.
void PackWarning(const AnsiString& path, std::string_view text) {
  CompilerState& c = Compiler;
  c.script_name = AnsiString(kScriptArchiveName);
  c.script_path = path;
  c.current_line = -1;
  CompileWarning(text);
}

// The error of an output that could not be written: a link, folder or device at its name
// was left alone, or the write failed for `cause` (an errno value).
std::string OutputError(const std::string& path, int cause) {
  if (platform::EntryAt(path) == platform::EntryKind::kOther) {
    return std::string(kErrNotRegularFile);
  }
  return std::string(kErrWriteFailed) + std::strerror(cause);
}

}  // namespace

bool MarkFileWrittenNow(const std::string& path) {
  if (!IsRegularFile(path)) return false;
  // A link put in place since the look above gets its own time set, never its target's.
  return ::utimensat(AT_FDCWD, path.c_str(), nullptr, AT_SYMLINK_NOFOLLOW) == 0;
}

std::vector<uint8_t> BuildCmpFile(int32_t line_count) {
  const CompilerState& c = Compiler;
  const uint32_t code_size = static_cast<uint32_t>(
      std::clamp<int32_t>(c.WritePosition, 0, static_cast<int32_t>(c.CodeBuffer.size())));
  const int labels = std::min(c.LabelNames.Count(), kMaxLabels);
  size_t size = kCmpHeaderSize + code_size + 2 * static_cast<size_t>(labels);
  for (const AnsiString& text : c.StringPool.items) size += text.size() + 1;
  for (int i = 0; i < labels; ++i) size += c.LabelNames.items[i].size() + 1;
  std::vector<uint8_t> out(kCmpHeaderSize, 0);
  out.reserve(size);
  out.insert(out.end(), c.CodeBuffer.begin(), c.CodeBuffer.begin() + code_size);
  for (int i = 0; i < labels; ++i) {
    uint16_t offset = static_cast<uint16_t>(c.LabelOffsets[i]);
    out.push_back(static_cast<uint8_t>(offset));
    out.push_back(static_cast<uint8_t>(offset >> 8));
  }
  for (const AnsiString& text : c.StringPool.items) AppendText(out, text);
  for (int i = 0; i < labels; ++i) AppendText(out, c.LabelNames.items[i]);
  platform::PutU32At(out, kCmpPayloadSizeOffset, static_cast<uint32_t>(out.size() - kCmpHeaderSize));
  platform::PutU32At(out, kCmpCodeLengthOffset, code_size);
  platform::PutU16At(out, kCmpPoolCountOffset, static_cast<uint32_t>(c.StringPool.Count()));
  platform::PutU16At(out, kCmpLabelCountOffset, static_cast<uint32_t>(labels));
  platform::PutU16At(out, kCmpLineCountOffset, static_cast<uint32_t>(line_count));
  return out;
}

std::string CmpPathFor(std::string_view source_path) {
  std::string path(source_path);
  if (!path.empty()) path.pop_back();
  return path + kCmpExtension;
}

namespace {

int32_t CompileListedScriptToCmp(int index, int32_t mode) {
  const auto& res = resources::Res;
  if (index < 0 || index >= res.ScriptSourcePaths.Count()) return 1;
  const std::string& source = res.ScriptSourcePaths.items[index];
  const std::string compiled = CmpPathFor(source);
  // A link or anything else but a regular file at the compiled file's name is never taken
  // for the compiled script, nor written through or removed.
  if (platform::EntryAt(compiled) == platform::EntryKind::kOther) {
    PackError(res.ScriptSourceNames.items[index], compiled, kErrNotRegularFile);
    return 1;
  }
  // The global macros of _DEF and the game description's modes reach into every script: a
  // _DEF or a description newer than the compiled file makes it out of date as much as its
  // own source does.
  const std::string& description = Compiler.description_path;
  if (mode < 2 && CompiledFileIsNewer(source, compiled) &&
      CompiledFileIsNewer(DefinitionsSourcePath(), compiled) &&
      (description.empty() || CompiledFileIsNewer(description, compiled))) {
    return 1;
  }
  int32_t line_count = 0;
  if (mode == 0) {
    line_count = CountSourceLines(source);
  } else {
    const int errors_before = Compiler.error_count;
    if (CompileListedScript(index) != kCompileOk || Compiler.error_count != errors_before) {
      // A script with errors leaves no compiled file, so no later run takes it for up to date:
      // each one compiles and reports it again until it is mended.
      std::error_code error;
      std::filesystem::remove(compiled, error);
      return 1;
    }
    line_count = Compiler.source_line_count;
  }
  if (!WriteCompiledFile(compiled, BuildCmpFile(line_count))) {
    PackError(res.ScriptSourceNames.items[index], compiled, OutputError(compiled, errno));
    return 1;
  }
  return 0;
}

}  // namespace

int32_t CompileScriptToCmp(std::string_view name, int32_t mode) {
  return CompileListedScriptToCmp(
      resources::Res.ScriptSourceNames.IndexOf(platform::UpperCase(name)), mode);
}

int32_t CompileAllScripts(int32_t tool_mode) {
  const auto& names = resources::Res.ScriptSourceNames.items;
  // Without _DEF nothing can be compiled: every script is tried and reports it, the ones that
  // look up to date too, as when all are compiled.
  const int32_t mode = tool_mode == 2 && DefinitionsListed() ? 1 : 2;
  int32_t longest = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    CompileListedScriptToCmp(static_cast<int>(i), mode);
    longest = std::max(longest, static_cast<int32_t>(names[i].size()));
  }
  return longest;
}

bool IsScriptSourceName(std::string_view name) {
  return name.size() > 2 && (name.ends_with(".S") || name.ends_with(".s"));
}

std::vector<std::string> ListScriptSources(std::span<const std::string> paths) {
  auto& res = resources::Res;
  res.ScriptSourceNames.Clear();
  res.ScriptSourcePaths.Clear();
  std::vector<std::string> problems;
  std::unordered_set<AnsiString> listed;  // upper-cased names
  for (const std::string& path : paths) {
    std::error_code error;
    // A path written as it stands on disk is taken as it is; others are matched without
    // regard to case, component by component.
    auto real = std::filesystem::exists(path, error) ? std::optional<std::string>(path)
                                                     : platform::ResolvePath(path);
    if (!real) {
      problems.push_back(path + ": no such file");
    } else if (!IsScriptSourceName(*real) || !std::filesystem::is_regular_file(*real, error)) {
      problems.push_back(path + ": not a script source (.S) file");
    } else if (std::string name = ScriptNameOf(*real); !listed.insert(platform::UpperCase(name)).second) {
      problems.push_back(path + ": a script named " + name + " is listed twice");
    } else {
      res.ScriptSourceNames.Add(std::move(name));
      res.ScriptSourcePaths.Add(std::move(*real));
    }
  }
  return problems;
}

bool BuildScriptArchive(std::span<const ScriptArchiveEntry> entries, std::vector<uint8_t>& out) {
  out.clear();
  if (entries.size() > 0xFFFF) return false;
  size_t longest = 0;
  for (const ScriptArchiveEntry& entry : entries) longest = std::max(longest, entry.name.size());
  const size_t record_size = longest + 13;
  if (record_size > 0xFFFF) return false;
  const size_t index_end = kScriptArchiveHeaderSize + record_size * entries.size();
  size_t total = index_end;
  for (const ScriptArchiveEntry& entry : entries) total += entry.file.size();
  out.reserve(total);
  out.assign(index_end, 0);
  out[0] = 'K';
  out[1] = 'V';
  out[2] = 'N';
  out[3] = '0';
  platform::PutU16At(out, 4, static_cast<uint32_t>(record_size));
  platform::PutU16At(out, 6, static_cast<uint32_t>(entries.size()));

  uint64_t offset = index_end;
  uint32_t line_base = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const ScriptArchiveEntry& entry = entries[i];
    uint32_t payload = 0;
    uint16_t lines = 0;
    if (!platform::ReadU32At(entry.file, kCmpPayloadSizeOffset, payload) ||
        !platform::ReadU16At(entry.file, kCmpLineCountOffset, lines)) {
      return false;
    }
    const uint64_t size = uint64_t{payload} + kCmpHeaderSize;
    if (size > entry.file.size() || offset + size > 0xFFFFFFFFu) return false;
    const size_t record = kScriptArchiveHeaderSize + record_size * i;
    std::copy(entry.name.begin(), entry.name.end(), out.begin() + static_cast<long>(record));
    platform::PutU32At(out, record + record_size - 12, line_base);
    platform::PutU32At(out, record + record_size - 8, static_cast<uint32_t>(size));
    platform::PutU32At(out, record + record_size - 4, static_cast<uint32_t>(offset));
    out.insert(out.end(), entry.file.begin(), entry.file.begin() + static_cast<long>(size));
    offset += size;
    line_base += lines;
  }
  return true;
}

int32_t PackScriptArchive(std::string_view game_folder) {
  const auto& res = resources::Res;
  std::vector<ScriptArchiveEntry> entries;
  for (int i = 0; i < res.ScriptSourceNames.Count(); ++i) {
    const AnsiString& name = res.ScriptSourceNames.items[i];
    const std::string compiled =
        i < res.ScriptSourcePaths.Count() ? CmpPathFor(res.ScriptSourcePaths.items[i]) : "";
    auto file = platform::ReadWholeFile(compiled);
    if (!file) {
      PackError(name, compiled);
      return 1;
    }
    entries.push_back({name, std::move(*file)});
  }
  std::vector<uint8_t> archive;
  const std::string path =
      platform::ResolveNewPath(platform::JoinPath(game_folder, kScriptArchiveName));
  if (!BuildScriptArchive(entries, archive)) {
    PackError(AnsiString(kScriptArchiveName), path);
    return 1;
  }
  // Saves of earlier builds find their places through the maps the old archive carries.
  if (const std::string problem = AppendRebuildMaps(path, entries, archive); !problem.empty())
    PackWarning(path, problem + ": saves made before this build are refused where their "
                                "scripts changed");
  if (!platform::WriteFileAtomically(path, archive)) {
    PackError(AnsiString(kScriptArchiveName), path, OutputError(path, errno));
    return 1;
  }
  return 0;
}

void RunMaintenance(int32_t mode) { (void)mode; }

}  // namespace script
