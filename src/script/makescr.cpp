// Compile driver and maintenance steps: writing "CMP" files, compiling the source list,
// packing the script archive.
#include "script/makescr.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <unordered_set>

#include "platform/byte_reader.h"
#include "platform/file_system.h"
#include "resources/resources_state.h"
#include "script/compile_record.h"
#include "script/compiled_format.h"
#include "script/compiler.h"
#include "script/rebuild_maps.h"

namespace script {

namespace {

void AppendText(std::vector<uint8_t>& out, const AnsiString& text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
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

// Reports that follow go to the file at `path` of the script `name`, at no line.
void ReportAtFile(const AnsiString& name, const AnsiString& path) {
  CompilerState& c = Compiler;
  c.script_name = name;
  c.script_path = path;
  c.current_line = -1;
}

// An error of a file the tool reads or writes, told by its path: by default that it cannot be
// read.
void PackError(const AnsiString& name, const AnsiString& path,
               std::string_view text = kErrUnreadableSource) {
  ReportAtFile(name, path);
  CompileError(text);
}

// A warning about a file the tool reads or writes: nothing fails.
void PackWarning(const AnsiString& path, std::string_view text) {
  ReportAtFile(AnsiString(kScriptArchiveName), path);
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

// Whether the script's compiled file is the one a compile would write now: its record names
// the source, the _DEF and the game description this run compiles with, and the compiled file
// as it stands. File times do not count: a file put back with an old time is a change too.
bool CompiledFileIsCurrent(const std::string& source, const std::string& compiled,
                           const std::optional<CompileRecord>& record) {
  if (!record || !StartCompilerRunFromDefinitions() ||
      record->definitions != Compiler.definitions_fingerprint ||
      record->description != DescriptionFingerprint()) {
    return false;
  }
  const auto source_bytes = platform::ReadWholeFile(source);
  if (!source_bytes || Fingerprint(*source_bytes) != record->source) return false;
  const auto compiled_bytes = platform::ReadWholeFile(compiled);
  return compiled_bytes && Fingerprint(*compiled_bytes) == record->compiled;
}

// The source line count the compiled file at `path` was written with, or nothing.
std::optional<int32_t> CompiledLineCount(const std::string& path) {
  std::vector<uint8_t> header;
  uint16_t lines = 0;
  if (platform::ReadFileHead(path, kCmpHeaderSize, header) != platform::FileRead::kRead ||
      header.size() < kCmpHeaderSize || !platform::ReadU16At(header, kCmpLineCountOffset, lines)) {
    return std::nullopt;
  }
  return lines;
}

// Remembers what the compiled file just written was compiled with, for the next run's look.
void RememberCompile(int index, const std::vector<uint8_t>& compiled_file, int32_t line_count) {
  const auto& res = resources::Res;
  const std::string path = RecordPathFor(res.ScriptSourcePaths.items[index]);
  const CompileRecord record{Compiler.source_fingerprint, Compiler.definitions_fingerprint,
                             DescriptionFingerprint(), Fingerprint(compiled_file), line_count};
  if (!platform::WriteFileAtomically(path, FormatCompileRecord(record))) {
    PackError(res.ScriptSourceNames.items[index], path, OutputError(path, errno));
  }
}

// "B, C, D" of the first three names after `index`, then "..." when there are more.
std::string NamesAfter(int index) {
  const auto& names = resources::Res.ScriptSourceNames.items;
  constexpr size_t kShown = 3;
  std::string text;
  for (size_t i = static_cast<size_t>(index) + 1; i < names.size(); ++i) {
    if (!text.empty()) text += ", ";
    if (i > static_cast<size_t>(index) + kShown) return text + "...";
    text += names[i];
  }
  return text;
}

// Each script's read marks start after the lines of the scripts before it in the archive: a
// script rebuilt with another line count moves the marks of every script after it, and the
// player's read lines there no longer match.
void NoteMovedReadMarks(int index, std::optional<int32_t> before, int32_t now) {
  const auto& res = resources::Res;
  const int after = res.ScriptSourceNames.Count() - 1 - index;
  if (!before || *before == now || after <= 0) return;
  const std::string scripts =
      after == 1 ? "the script after it" : "the " + std::to_string(after) + " scripts after it";
  ReportAtFile(res.ScriptSourceNames.items[index], res.ScriptSourcePaths.items[index]);
  CompileWarning("has " + std::to_string(now) + " lines, " + std::to_string(*before) +
                 " when last compiled: the read marks of " + scripts + " in the list (" +
                 NamesAfter(index) + ") shift by " + std::to_string(std::abs(now - *before)) +
                 " lines, so lines a player has read there may show as unread and lines never "
                 "read as read (Ctrl skips them); to keep read marks, keep a released script's "
                 "line count and add new scripts at the end of the list");
}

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
  // change of either makes it out of date as much as a change of its own source does.
  const std::optional<CompileRecord> record = ReadCompileRecord(RecordPathFor(source));
  if (mode < 2 && CompiledFileIsCurrent(source, compiled, record)) return 1;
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
  const std::optional<int32_t> lines_before =
      record ? record->line_count : CompiledLineCount(compiled);
  const std::vector<uint8_t> bytes = BuildCmpFile(line_count);
  if (!WriteCompiledFile(compiled, bytes)) {
    PackError(res.ScriptSourceNames.items[index], compiled, OutputError(compiled, errno));
    return 1;
  }
  // Mode 0 wrote no compile of the source: nothing to remember of one.
  if (mode != 0) {
    RememberCompile(index, bytes, line_count);
    NoteMovedReadMarks(index, lines_before, line_count);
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
