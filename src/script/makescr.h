// Compile driver and maintenance steps: compiled script files ("CMP") from the compiler's
// state, compiling every listed source, and packing the script archive "kv_scr.kyv".
// The game runs none of it: MAINTENANCE does nothing there.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ansi_string.h"
#include "script/script_error.h"

namespace script {

constexpr std::string_view kScriptArchiveName = "kv_scr.kyv";
constexpr int kScriptArchiveHeaderSize = 16;

// The compiled file of the compiler's current script; `line_count` goes to header offset 12.
std::vector<uint8_t> BuildCmpFile(int32_t line_count);
// The compiled file's path: the source path with its last character replaced by "CMP".
std::string CmpPathFor(std::string_view source_path);

// Marks the regular file at `path` itself as written now. Anything else there (a link, a
// folder, a device) is refused and left as it is: a link's target is never touched.
bool MarkFileWrittenNow(const std::string& path);

// Compiles the listed script `name` and writes its "CMP" file. Modes: 0 writes the current
// state without compiling, 1 skips a script whose compile record (compile_record.h) says that
// it was compiled from what it would be compiled from now, 2 always compiles. 1 when nothing
// was written, else 0. A script whose compile reports an error is not written, and its old
// compiled file is removed. Modes 1 and 2 record the compile beside the compiled file, and
// warn when the source's line count changed, which moves the read marks of later scripts.
int32_t CompileScriptToCmp(std::string_view name, int32_t mode);

// True for a script source's file name: the extension ".S" (either case).
bool IsScriptSourceName(std::string_view name);
// Fills the script source list from source paths, in order; a script's name is its file name
// without the extension. A path that does not exist, is not a ".S" file or repeats a listed
// name (without regard to case) is left out; each such path comes back as "PATH: cause".
std::vector<std::string> ListScriptSources(std::span<const std::string> paths);

// Tool modes 2 (skip up-to-date scripts) and 3 (compile all): every listed script in list
// order. Returns the length of the longest listed name.
int32_t CompileAllScripts(int32_t tool_mode);

// One archive entry: its name and the whole compiled file.
struct ScriptArchiveEntry {
  platform::AnsiString name;
  std::vector<uint8_t> file;
};
// The script archive's bytes: header "KVN0", one record per entry (name, read-flag base in
// Extra, size, offset), then the files in order; unset bytes are zero. False when an entry is
// not a compiled file or the archive cannot hold the entries.
bool BuildScriptArchive(std::span<const ScriptArchiveEntry> entries, std::vector<uint8_t>& out);

// Packs the compiled files of every listed script into "kv_scr.kyv" of `game_folder`.
// 0 when written; 1 (with the reason among the compiler's errors) when a compiled file is
// missing or malformed or the archive cannot be written; the old archive then stays.
int32_t PackScriptArchive(std::string_view game_folder);

// The MAINTENANCE command: does nothing in the game, whatever the mode.
void RunMaintenance(int32_t mode);

}  // namespace script
