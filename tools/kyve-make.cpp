// kyve-make: the maintenance tool. Compiles a game's script sources into compiled scripts and
// packs them into the game's script archive, reporting every compile error as FILE:LINE; or
// exports the game's character and background sets as bitmaps.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/configuration.h"
#include "core/game_config.h"
#include "platform/ansi_string.h"
#include "platform/byte_reader.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"
#include "program/set_export.h"
#include "program/startup.h"
#include "resources/archives.h"
#include "resources/resources_state.h"
#include "script/compiler.h"
#include "script/makescr.h"

namespace {

// Printed on stdout for --help, and on stderr after a bad option or a missing GAME_DIR.
constexpr const char* kUsage =
    "usage: kyve-make [--all] [--list FILE] GAME_DIR [SOURCE.S ...]\n"
    "       kyve-make --export-sprites|--export-backgrounds [--bmp-dir DIR] GAME_DIR\n"
    "\n"
    "Compiles script sources (Shift-JIS text, extension .S) into compiled scripts written\n"
    "beside them (extension .CMP) and packs them into GAME_DIR/kv_scr.kyv.\n"
    "\n"
    "  GAME_DIR     the game folder; its _CONFIG.KYV, when present, gives the message-wait\n"
    "               and speaker-bracket modes (without it the modes are 0; one that is no\n"
    "               game description of 2048 bytes with modes 0 to 2 is an error), and the\n"
    "               archive is written into it\n"
    "  SOURCE.S     source files in archive order; a script's name is its file name\n"
    "               without the extension. The order fixes each script's read-flag base.\n"
    "  --list FILE  sources listed in FILE, one path a line (relative paths from FILE's\n"
    "               folder, empty lines and lines starting with ';' skipped), in order\n"
    "  --all        compile every script (mode 3); by default (mode 2) a script is compiled\n"
    "               again only when its source, _DEF.S, the modes and names of _CONFIG.KYV\n"
    "               (or whether there is one) or its compiled file differ from those of its\n"
    "               last compile, whatever the file times; NAME.DEP beside NAME.CMP records\n"
    "               them (without it, or damaged, the script is compiled again)\n"
    "  --export-sprites      write every character group of the set script _sprset as\n"
    "               a 32-bit bitmap NAME.BMP (NAME the group's '#' line), the first picture\n"
    "               centred on the bottom edge of a screen-sized picture, white with alpha 0\n"
    "  --export-backgrounds  write every background composite of _bgset the same way\n"
    "  --bmp-dir DIR  the folder of the bitmaps (default GAME_DIR/BMP)\n"
    "               The export reads the game's archives and _CONFIG.KYV and compiles nothing.\n"
    "  --help       this text\n"
    "\n"
    "Without SOURCE or --list, every .S file of GAME_DIR is taken, sorted by upper-cased\n"
    "name; no script (none in GAME_DIR, none in the list, _DEF.S alone) is an error and the\n"
    "archive is left as it is. The global macros come from the script _DEF: when SOURCE or\n"
    "--list is given, _DEF.S must be listed with the other sources (without it the run\n"
    "fails and no archive is written); a change of _DEF.S or of _CONFIG.KYV (whose modes\n"
    "change what is compiled) rebuilds every script.\n"
    "Errors go to stderr as FILE:LINE: message, warnings as FILE:LINE: warning: message: a\n"
    "line that is compiled, but not as it reads (text that is not Shift-JIS, told once per\n"
    "file for UTF-8, a command word that runs on into letters: @SPRITE is read as @SPR\n"
    "followed by ITE, a number argument that is no number, a macro's name without its #,\n"
    "arguments past the command's last, a choice item or @BREAK outside a choice block, @GO to\n"
    "a label the script lacks, a speaker named before @BG or @SPR, which clear it, a name\n"
    "marker in text whose _CONFIG.KYV name holds half-width characters, a rebuilt script whose\n"
    "line count changed, which moves the read marks of the scripts after it). Warnings change\n"
    "neither the output nor the exit status, and only the run that compiles a script tells\n"
    "them (--all tells them all again). A script with errors gets no .CMP file, so every run\n"
    "compiles and reports it again, and the archive is not written while any script has one.\n"
    "Each file is written whole under a temporary name and renamed into place, and only over\n"
    "a regular file: a link, folder or device at a .CMP, .DEP, archive or bitmap name (or a\n"
    "link at GAME_DIR/BMP) is reported and left alone.\n"
    "The exit status is 1 when there was no source, any script had an error or a file could\n"
    "not be written, 2 for a bad command line.\n";

// The tool's export modes: 1 the character groups, 0 the background composites.
constexpr int kNoExport = -1;
// The value is handed to ExportSetBitmaps as is; kNoExport (-1) means a compile run.
constexpr int kExportSprites = 1;
constexpr int kExportBackgrounds = 0;

// game_dir is the first positional argument and every later one is a source. After parsing,
// game_dir, list_file and bmp_dir are made absolute, but sources are not.
struct Options {
  bool all = false;
  int export_mode = kNoExport;
  std::string bmp_dir;
  std::string game_dir;
  std::vector<std::string> sources;
  std::string list_file;
};

// Only '/' separates folders: "list.txt" gives ".", and "/a/b/list" gives "/a/b".
std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Appends to sources, so listed files come after those named on the command line. Lines are
// trimmed first, so an indented ';' line is skipped too. Returns false only when the file cannot
// be loaded.
bool ReadList(const std::string& list_file, std::vector<std::string>& sources) {
  platform::StringList lines;
  if (!lines.LoadFromFile(list_file)) return false;
  std::string folder = FolderOf(list_file);
  for (const std::string& raw : lines.items) {
    std::string line = platform::Trim(raw);
    if (line.empty() || line[0] == ';') continue;
    sources.push_back(line[0] == '/' ? line : platform::JoinPath(folder, line));
  }
  return true;
}

// Takes the script sources directly in the folder, skipping subfolders. Comparing upper-cased
// names puts "b.S" after "A.S" whatever their case, and this order fixes each script's read-flag
// base.
std::vector<std::string> ScanGameFolder(const std::string& game_dir) {
  std::vector<std::string> names;
  for (const platform::FolderItem& item : platform::ListFolder(game_dir)) {
    if (!item.is_folder && script::IsScriptSourceName(item.name)) names.push_back(item.name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return platform::UpperCase(a) < platform::UpperCase(b);
  });
  std::vector<std::string> paths;
  for (const std::string& name : names) paths.push_back(platform::JoinPath(game_dir, name));
  return paths;
}

// kMissing: no description file was found. kUnusable: one is there but cannot be used, and the
// reason is already on stderr.
enum class Description { kRead, kMissing, kUnusable };

// Reads the game description into g.Config and the compiler's modes, as the engine reads it.
// A description that is there but is none the engine would read is said on stderr: its modes
// would build the scripts for another game.
Description ReadGameDescription(const std::string& game_dir) {
  auto path = platform::ResolvePath(core::kGameDescriptionFile, game_dir);
  if (!path) return Description::kMissing;
  std::vector<uint8_t> bytes;
  uint64_t size = 0;
  std::string fault;
  // When reading fails, the message says "cannot be read" if FileExists holds for the path, and
  // "not a regular file" otherwise.
  if (!core::ReadGameDescriptionFile(*path, bytes, size)) {
    fault = platform::FileExists(*path) ? "cannot be read" : "not a regular file";
  } else {
    core::ParseGameDescription(bytes, core::g.Config);
    // A non-empty fault, worked out from the file's size and the parsed settings, makes the
    // description unusable.
    fault = core::GameDescriptionFault(size, core::g.Config);
  }
  if (!fault.empty()) {
    std::fprintf(stderr, "kyve-make: %s: not a game description the engine can read (%s)\n",
                 path->c_str(), fault.c_str());
    return Description::kUnusable;
  }
  // The compiler's modes, names and description path are set only for a usable description. When
  // it is missing they stay as they were.
  script::Compiler.MessageWaitMode = core::g.Config.Cfg[core::kCfgMessageWaitMode];
  script::Compiler.SpeakerBracketMode = core::g.Config.Cfg[core::kCfgSpeakerBracketMode];
  script::Compiler.Names = core::g.Config.DefaultNames;
  script::Compiler.description_path = *path;
  return Description::kRead;
}

// Opens the game's archives, expands the chosen set script and writes its bitmaps.
int ExportSets(const Options& options) {
  // A missing description is reported here; an unusable one has already been reported by
  // ReadGameDescription. Either way the export stops with status 1.
  const std::string& game = options.game_dir;
  const Description description = ReadGameDescription(game);
  if (description == Description::kMissing) {
    std::fprintf(stderr, "kyve-make: %s: cannot read the game description\n",
                 platform::JoinPath(game, core::kGameDescriptionFile).c_str());
  }
  if (description != Description::kRead) return 1;
  core::g.CurrentDir = game;
  if (resources::OpenArchivesIn(game, "") != 0) {
    std::fprintf(stderr, "kyve-make: %s: the script or picture archive is missing\n", game.c_str());
    return 1;
  }
  const bool sprites = options.export_mode == kExportSprites;
  const char* set_script = sprites ? "_sprset" : "_bgset";
  // The second argument is 0 for sprites and 1 for backgrounds, the reverse of kExportSprites and
  // kExportBackgrounds.
  program::ExpandSetScript(set_script, sprites ? 0 : 1);
  const platform::StringList& names =
      sprites ? resources::Res.SpriteRuleNames : resources::Res.BgRuleNames;
  // An empty name list covers both a set script that is absent and one without any '#' line.
  if (names.items.empty()) {
    std::fprintf(stderr, "kyve-make: %s: the set script %s is missing or lists no '#' name\n",
                 platform::JoinPath(game, script::kScriptArchiveName).c_str(), set_script);
    return 1;
  }
  const std::string folder =
      options.bmp_dir.empty() ? platform::JoinPath(game, "BMP") : options.bmp_dir;
  // The game's own bitmap folder: a link there would lead the bitmaps out of the game.
  std::error_code error;
  // Only the default folder is checked for a link; a folder given with --bmp-dir is taken as it
  // is. The error_code overload does not throw, and gives false when the check fails.
  if (options.bmp_dir.empty() && std::filesystem::is_symlink(platform::ResolveNewPath(folder), error)) {
    std::fprintf(stderr, "kyve-make: %s: a link, not a folder; left alone\n", folder.c_str());
    return 1;
  }
  const std::vector<std::string> problems = program::ExportSetBitmaps(options.export_mode, folder);
  for (const std::string& problem : problems) std::fprintf(stderr, "kyve-make: %s\n", problem.c_str());
  return problems.empty() ? 0 : 1;
}

// Returns 0 after --help, 2 for a bad command line, and -1 to tell main to go on. A --list or
// --bmp-dir given last, without its value, falls through to the unknown-option branch: "kyve-make
// --list" reports "unknown option --list". A later export option overrides an earlier one.
int ParseArguments(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--all") {
      options.all = true;
    } else if (arg == "--list" && i + 1 < argc) {
      options.list_file = argv[++i];
    } else if (arg == "--export-sprites") {
      options.export_mode = kExportSprites;
    } else if (arg == "--export-backgrounds") {
      options.export_mode = kExportBackgrounds;
    } else if (arg == "--bmp-dir" && i + 1 < argc) {
      options.bmp_dir = argv[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "kyve-make: unknown option %s\n%s", arg.c_str(), kUsage);
      return 2;
    } else if (options.game_dir.empty()) {
      options.game_dir = arg;
    } else {
      options.sources.push_back(arg);
    }
  }
  if (options.game_dir.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // Folders and the list are taken from the current folder as the shell spells them, ".."
  // included; sources are opened as written.
  options.game_dir = platform::AbsolutePath(options.game_dir);
  // Made absolute here, so ReadList's folder is always a real path.
  if (!options.list_file.empty()) options.list_file = platform::AbsolutePath(options.list_file);
  if (!options.bmp_dir.empty()) options.bmp_dir = platform::AbsolutePath(options.bmp_dir);
  return -1;
}

void PrintErrors() {
  for (const script::CompileErrorEntry& error : script::Compiler.errors) {
    std::string where = error.path.empty() ? error.script : error.path;
    std::string text = platform::Cp932ToUtf8(error.text);
    const char* kind = error.warning ? "warning: " : "";
    if (error.line >= 0) {
      std::fprintf(stderr, "%s:%d: %s%s\n", where.c_str(), error.line + 1, kind, text.c_str());
    } else {
      std::fprintf(stderr, "%s: %s%s\n", where.c_str(), kind, text.c_str());
    }
  }
}

// Where the sources of a run come from, and the word that names it in the messages.
enum class SourceOrigin { kList, kFolder, kCommandLine };
// Indexed by the SourceOrigin value, so its order must follow the enum's.
constexpr const char* kOriginWords[] = {"listed", "in the folder", "given on the command line"};

// "LIST: " or "GAME_DIR: " before a message about the sources; none for the command line.
std::string OriginSubject(SourceOrigin origin, const Options& options) {
  // The switch covers every origin; the final return is reached only by a value outside the enum.
  switch (origin) {
    case SourceOrigin::kList: return options.list_file + ": ";
    case SourceOrigin::kFolder: return options.game_dir + ": ";
    case SourceOrigin::kCommandLine: return {};
  }
  return {};
}

// Whether a script other than the macros of _DEF is among the sources.
bool HasScriptBesideDefinitions(const std::vector<std::string>& sources) {
  // Compares the upper-cased stem, so "dir/_def.s" counts as _DEF. A list holding only _DEF.S, or
  // no file at all, gives false.
  return std::any_of(sources.begin(), sources.end(), [](const std::string& source) {
    return platform::UpperCase(std::filesystem::path(source).stem().string()) != "_DEF";
  });
}

}  // namespace

// The order: options, game folder check, export or source gathering, script check, listing, _DEF
// check, description, compile, pack, messages.
int main(int argc, char** argv) {
  Options options;
  int status = ParseArguments(argc, argv, options);
  // Any status of 0 or more ends the run; -1 means go on.
  if (status >= 0) return status;
  if (!platform::FolderExists(options.game_dir)) {
    std::fprintf(stderr, "kyve-make: %s: not a folder\n", options.game_dir.c_str());
    return 2;
  }
  // An export ignores the sources, --list and --all.
  if (options.export_mode != kNoExport) return ExportSets(options);

  std::vector<std::string> sources = options.sources;
  if (!options.list_file.empty() && !ReadList(options.list_file, sources)) {
    std::fprintf(stderr, "kyve-make: %s: cannot read the list\n", options.list_file.c_str());
    return 2;
  }
  // The folder is scanned only when neither sources nor a list are given; a list that yields no
  // lines does not fall back to the scan.
  if (options.sources.empty() && options.list_file.empty()) {
    sources = ScanGameFolder(options.game_dir);
  }
  const std::string archive =
      platform::JoinPath(options.game_dir, script::kScriptArchiveName);
  // Where the sources came from, as the messages about them name it.
  const SourceOrigin origin = !options.list_file.empty() ? SourceOrigin::kList
                              : options.sources.empty()  ? SourceOrigin::kFolder
                                                         : SourceOrigin::kCommandLine;
  // An archive without scripts (_DEF holds macros only) would stop the game from starting:
  // the old one stays.
  if (!HasScriptBesideDefinitions(sources)) {
    // With the folder as origin this prints "kyve-make: GAME_DIR: no script sources (...) in the
    // folder; ARCHIVE is left as it is".
    std::fprintf(stderr,
                 "kyve-make: %sno script sources (.S files other than _DEF.S) %s; "
                 "%s is left as it is\n",
                 OriginSubject(origin, options).c_str(), kOriginWords[static_cast<int>(origin)],
                 archive.c_str());
    return 1;
  }

  // DefinitionsListed is asked only after ListScriptSources has taken the sources; any problem it
  // returns stops the run before anything is compiled.
  const std::vector<std::string> problems = script::ListScriptSources(sources);
  for (const std::string& problem : problems) std::fprintf(stderr, "%s\n", problem.c_str());
  if (!problems.empty()) return 1;
  // Every script takes the global macros of _DEF: without it none can be compiled.
  if (!script::DefinitionsListed()) {
    std::fprintf(stderr, "kyve-make: %s%s: _DEF.S, which holds the global macros, must be %s with "
                 "the other sources; %s is left as it is\n", OriginSubject(origin, options).c_str(),
                 platform::Cp932ToUtf8(script::kErrNoDefinitions).c_str(),
                 kOriginWords[static_cast<int>(origin)], archive.c_str());
    return 1;
  }

  // A missing description is no error here: compiling goes on with the modes left as they were. An
  // unusable one stops the run before anything is written.
  if (ReadGameDescription(options.game_dir) == Description::kUnusable) {
    std::fprintf(stderr, "kyve-make: %s is left as it is\n", archive.c_str());
    return 1;
  }
  // Mode 3 compiles every script; mode 2 only those whose recorded inputs changed.
  script::CompileAllScripts(options.all ? 3 : 2);
  // A script with errors has no compiled file; the archive waits until every one compiles.
  const bool compiled = script::Compiler.error_count == 0;
  // The archive is packed only when no script had an error; otherwise pack is 1 and the old
  // archive stays.
  const int pack = compiled ? script::PackScriptArchive(options.game_dir) : 1;
  // Errors and warnings are printed only after compiling and packing, so the warnings of a
  // successful run appear as well.
  PrintErrors();
  if (!compiled) {
    std::fprintf(stderr, "kyve-make: %s: not written, the scripts above have errors\n",
                 platform::JoinPath(options.game_dir, script::kScriptArchiveName).c_str());
  }
  // 0 only when every script compiled and the pack succeeded.
  return script::Compiler.error_count == 0 && pack == 0 ? 0 : 1;
}
