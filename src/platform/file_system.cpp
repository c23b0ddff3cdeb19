// Files by the engine's Windows-style paths: each component matched on disk without regard to
// ASCII letter case, and the file operations the engine asks for by such paths (they rest on
// the exact-name primitives of exact_files.cpp).
#include "platform/file_system.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/ansi_string.h"
#include "platform/text_encoding.h"

namespace platform {

namespace {

// Both '\' and '/' count as separators, so engine paths and system paths split the same way.
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Splits a path into its components; "." is dropped and ".." removes the previous component
// (never going above the starting point). In an engine path a lead byte takes the next byte
// with it, so that a trail byte 0x5C does not end the component.
std::vector<std::string> SplitComponents(std::string_view path, bool engine,
                                         size_t* climbs = nullptr) {
  std::vector<std::string> parts;
  size_t i = 0;
  // Worked example: "a\.\b\..\c" gives {"a", "c"}, and "..\x" gives {"x"} with *climbs raised to
  // 1, because the ".." found no earlier component to remove.
  while (i < path.size()) {
    while (i < path.size() && IsSeparator(path[i])) ++i;
    size_t start = i;
    while (i < path.size() && !IsSeparator(path[i]))
      i += (engine && IsLeadByte(path[i]) && i + 1 < path.size()) ? 2 : 1;
    // Start and end meet only when the separators ran to the end of the path, so a trailing
    // separator ends the loop without adding an empty component.
    if (i == start) break;
    std::string part(path.substr(start, i - start));
    if (part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      else if (climbs) ++*climbs;
      continue;
    }
    parts.push_back(std::move(part));
  }
  return parts;
}

struct SplitPath {
  std::string root;  // real folder the components start from
  std::vector<std::string> parts;
};

SplitPath Split(std::string_view path, std::string_view base, bool engine = false) {
  SplitPath out;
  // A drive prefix such as "D:" is dropped and the rest is taken from "/". Example:
  // "C:\Data\a.txt" gives root "/" and parts {"Data", "a.txt"}; "C:x" is read the same way, as
  // "/x".
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    out.root = "/";
    path.remove_prefix(2);
  } else if (!path.empty() && IsSeparator(path[0])) {
    out.root = "/";
  } else {
    out.root = base.empty() ? CurrentFolder() : std::string(base);
  }
  out.parts = SplitComponents(path, engine);
  // Names are converted only after splitting, so the lead-byte rule sees the CP932 bytes, and
  // matching then compares the UTF-8 names as they are stored on disk.
  if (engine) {
    for (std::string& part : out.parts) part = EngineNameToSystem(part);
  }
  return out;
}

// stat follows symbolic links, so a link to an existing target counts as present and a dangling
// link does not.
bool StatPath(const std::string& real, struct stat& st) { return ::stat(real.c_str(), &st) == 0; }

// The entry of `folder` whose name equals `name` without regard to ASCII case; an exact match
// wins over others.
std::optional<std::string> FindInFolder(const std::string& folder, const std::string& name) {
  struct stat st;
  std::string exact = JoinPath(folder, name);
  // The exact name is tried first with a single stat, so the common case never reads the folder.
  // An exact entry that stat cannot follow falls through to the scan.
  if (StatPath(exact, st)) return name;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return std::nullopt;
  std::optional<std::string> found;
  // Without an exact hit, the first entry that SameText accepts is taken, in readdir order. When
  // several case variants exist, which one is picked depends on the file system.
  while (dirent* item = ::readdir(dir)) {
    if (SameText(item->d_name, name)) {
      found = std::string(item->d_name);
      break;
    }
  }
  ::closedir(dir);
  return found;
}

}  // namespace

namespace {

// Each component is looked up inside the real folder built so far. The final stat is what checks
// the root itself when there are no components, for example the path "\" or ".".
std::optional<std::string> ResolveSplit(const SplitPath& sp) {
  std::string real = sp.root;
  for (const std::string& part : sp.parts) {
    std::optional<std::string> name = FindInFolder(real, part);
    if (!name) return std::nullopt;
    real = JoinPath(real, *name);
  }
  struct stat st;
  if (!StatPath(real, st)) return std::nullopt;
  return real;
}

}  // namespace

std::optional<std::string> ResolvePath(std::string_view path, std::string_view base) {
  // An empty path is refused here because Split would otherwise resolve it to the base folder.
  if (path.empty()) return std::nullopt;
  return ResolveSplit(Split(path, base));
}

std::vector<std::string> SplitEnginePath(std::string_view path, size_t* climbs) {
  return SplitComponents(path, true, climbs);
}

std::vector<std::string> SplitSystemPath(std::string_view path) {
  return SplitComponents(path, false);
}

std::string EngineNameToSystem(std::string_view name) { return Cp932ToUtf8(name); }

std::optional<std::string> ResolveEnginePath(std::string_view path, std::string_view base) {
  if (path.empty()) return std::nullopt;
  return ResolveSplit(Split(path, base, true));
}

std::string ResolveNewPath(std::string_view path, std::string_view base) {
  SplitPath sp = Split(path, base);
  std::string real = sp.root;
  bool matching = true;
  // Once one component is missing, matching stops and every later component is kept as written,
  // since no folder exists to look in. Example: with "save" on disk, "Save\New\f.dat" becomes
  // "<cwd>/save/New/f.dat".
  for (const std::string& part : sp.parts) {
    std::optional<std::string> name;
    if (matching) name = FindInFolder(real, part);
    if (!name) matching = false;
    real = JoinPath(real, name ? *name : part);
  }
  return real;
}

bool FileExists(std::string_view path) {
  std::optional<std::string> real = ResolvePath(path);
  struct stat st;
  return real && StatPath(*real, st) && S_ISREG(st.st_mode);
}

bool FolderExists(std::string_view path) {
  std::optional<std::string> real = ResolvePath(path);
  struct stat st;
  return real && StatPath(*real, st) && S_ISDIR(st.st_mode);
}

bool FolderWritable(std::string_view path) {
  std::optional<std::string> real = ResolvePath(path);
  struct stat st;
  // access checks write and search permission with the process's real ids; both are needed to
  // create and rename entries.
  return real && StatPath(*real, st) && S_ISDIR(st.st_mode) && ::access(real->c_str(), W_OK | X_OK) == 0;
}

std::optional<uint64_t> FileSize(std::string_view path) {
  std::optional<std::string> real = ResolvePath(path);
  struct stat st;
  if (!real || !StatPath(*real, st) || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(st.st_size);
}

bool DeleteFile(std::string_view path) {
  std::optional<std::string> real = ResolvePath(path);
  // The path must resolve, so a dangling link cannot be deleted this way; unlink removes a link
  // itself and never removes a folder.
  return real && ::unlink(real->c_str()) == 0;
}

bool RenameFile(std::string_view from, std::string_view to) {
  std::optional<std::string> src = ResolvePath(from);
  if (!src) return false;
  // The target goes through ResolveNewPath, so an existing destination that differs only in case
  // is replaced rather than joined by a second entry.
  return ::rename(src->c_str(), ResolveNewPath(to).c_str()) == 0;
}

bool SyncFolder(std::string_view path) {
  std::optional<std::string> real = ResolvePath(path);
  return real && FlushFolder(*real);
}

bool CopyFile(std::string_view from, std::string_view to) {
  std::optional<std::string> src = ResolvePath(from);
  return src && CopyFileAtomically(*src, ResolveNewPath(to));
}

bool CreateFolder(std::string_view path) {
  SplitPath sp = Split(path, {});
  std::string real = sp.root;
  for (const std::string& part : sp.parts) {
    std::optional<std::string> name = FindInFolder(real, part);
    real = JoinPath(real, name ? *name : part);
    // EEXIST is not a failure, as the entry may have appeared after FindInFolder looked. The final
    // stat decides, so a regular file standing in the path makes the result false.
    if (!name && ::mkdir(real.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return StatPath(real, st) && S_ISDIR(st.st_mode);
}

std::vector<FolderItem> ListFolder(std::string_view path) {
  std::vector<FolderItem> items;
  std::optional<std::string> real = ResolvePath(path);
  if (!real) return items;
  DIR* dir = ::opendir(real->c_str());
  if (!dir) return items;
  while (dirent* item = ::readdir(dir)) {
    std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    // stat follows links, so a link to a folder is listed as a folder; an entry that cannot be
    // stat'd is listed as a non-folder.
    bool folder = StatPath(JoinPath(*real, name), st) && S_ISDIR(st.st_mode);
    items.push_back({name, folder});
  }
  ::closedir(dir);
  // Names are compared byte by byte, so "Z" sorts before "a".
  std::sort(items.begin(), items.end(),
            [](const FolderItem& a, const FolderItem& b) { return a.name < b.name; });
  return items;
}

std::string TempFolder() {
  const char* env = std::getenv("TMPDIR");
  // An empty TMPDIR is treated like an unset one; dir is never empty, so back() is always valid.
  std::string dir = (env && *env) ? env : "/tmp";
  if (dir.back() != '/') dir += '/';
  return dir;
}

bool SetCurrentFolder(std::string_view path) {
  std::optional<std::string> real = ResolvePath(path);
  return real && ::chdir(real->c_str()) == 0;
}

}  // namespace platform
