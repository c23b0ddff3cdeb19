// kyve-make: the maintenance tool. Compiles a game's script sources into compiled scripts and
// packs them into the game's script archive, reporting every compile error as FILE:LINE.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/configuration.h"
#include "core/game_config.h"
#include "platform/ansi_string.h"
#include "platform/byte_reader.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"
#include "resources/resources_state.h"
#include "script/compiler.h"
#include "script/makescr.h"

namespace {

constexpr const char* kUsage =
    "usage: kyve-make [--all] [--list FILE] GAME_DIR [SOURCE.S ...]\n"
    "\n"
    "Compiles script sources (Shift-JIS text, extension .S) into compiled scripts written\n"
    "beside them (extension .CMP) and packs them into GAME_DIR/kv_scr.kyv.\n"
    "\n"
    "  GAME_DIR     the game folder; its _CONFIG.KYV, when present, gives the message-wait\n"
    "               and speaker-bracket modes, and the archive is written into it\n"
    "  SOURCE.S     source files in archive order; a script's name is its file name\n"
    "               without the extension. The order fixes each script's read-flag base.\n"
    "  --list FILE  sources listed in FILE, one path a line (relative paths from FILE's\n"
    "               folder, empty lines and lines starting with ';' skipped), in order\n"
    "  --all        compile every script (mode 3); by default (mode 2) a script whose\n"
    "               compiled file is newer than its source is not compiled again\n"
    "  --help       this text\n"
    "\n"
    "Without SOURCE or --list, every .S file of GAME_DIR is taken, sorted by upper-cased\n"
    "name. The global macros come from the listed script _DEF.\n"
    "Errors go to stderr as FILE:LINE: message; the exit status is 1 when any script had an\n"
    "error or the archive could not be written, 2 for a bad command line.\n";

struct Options {
  bool all = false;
  std::string game_dir;
  std::vector<std::string> sources;
  std::string list_file;
};

bool HasSourceExtension(const std::string& name) {
  return name.size() > 2 && (name.compare(name.size() - 2, 2, ".S") == 0 ||
                             name.compare(name.size() - 2, 2, ".s") == 0);
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string ScriptNameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = file.find_last_of('.');
  return dot == std::string::npos ? file : file.substr(0, dot);
}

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

std::vector<std::string> ScanGameFolder(const std::string& game_dir) {
  std::vector<std::string> names;
  for (const platform::FolderItem& item : platform::ListFolder(game_dir)) {
    if (!item.is_folder && HasSourceExtension(item.name)) names.push_back(item.name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return platform::UpperCase(a) < platform::UpperCase(b);
  });
  std::vector<std::string> paths;
  for (const std::string& name : names) paths.push_back(platform::JoinPath(game_dir, name));
  return paths;
}

void ReadGameDescription(const std::string& game_dir) {
  auto path = platform::ResolvePath(core::kGameDescriptionFile, game_dir);
  if (!path) return;
  auto bytes = platform::ReadWholeFile(*path);
  if (!bytes) return;
  core::GameConfig config;
  core::ParseGameDescription(*bytes, config);
  script::Compiler.MessageWaitMode = config.Cfg[92];
  script::Compiler.SpeakerBracketMode = config.Cfg[51];
}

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
  return -1;
}

void PrintErrors() {
  for (const script::CompileErrorEntry& error : script::Compiler.errors) {
    std::string where = error.path.empty() ? error.script : error.path;
    std::string text = platform::Cp932ToUtf8(error.text);
    if (error.line >= 0) {
      std::fprintf(stderr, "%s:%d: %s\n", where.c_str(), error.line + 1, text.c_str());
    } else {
      std::fprintf(stderr, "%s: %s\n", where.c_str(), text.c_str());
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  int status = ParseArguments(argc, argv, options);
  if (status >= 0) return status;
  if (!platform::FolderExists(options.game_dir)) {
    std::fprintf(stderr, "kyve-make: %s: not a folder\n", options.game_dir.c_str());
    return 2;
  }

  std::vector<std::string> sources = options.sources;
  if (!options.list_file.empty() && !ReadList(options.list_file, sources)) {
    std::fprintf(stderr, "kyve-make: %s: cannot read the list\n", options.list_file.c_str());
    return 2;
  }
  if (options.sources.empty() && options.list_file.empty()) {
    sources = ScanGameFolder(options.game_dir);
  }

  auto& res = resources::Res;
  res.ScriptSourceNames.Clear();
  res.ScriptSourcePaths.Clear();
  bool bad_list = false;
  for (const std::string& source : sources) {
    auto real = platform::ResolvePath(source);
    if (!real || !HasSourceExtension(*real)) {
      std::fprintf(stderr, "%s: not a script source (.S) file\n", source.c_str());
      bad_list = true;
      continue;
    }
    std::string name = ScriptNameOf(*real);
    if (res.ScriptSourceNames.IndexOf(name) >= 0) {
      std::fprintf(stderr, "%s: a script named %s is listed twice\n", source.c_str(), name.c_str());
      bad_list = true;
      continue;
    }
    res.ScriptSourceNames.Add(name);
    res.ScriptSourcePaths.Add(*real);
  }
  if (bad_list) return 1;

  ReadGameDescription(options.game_dir);
  script::CompileAllScripts(options.all ? 3 : 2);
  int pack = script::PackScriptArchive(options.game_dir);
  PrintErrors();
  return script::Compiler.errors.empty() && pack == 0 ? 0 : 1;
}
