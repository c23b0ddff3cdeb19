// Files by the engine's Windows-style paths: case-insensitive resolution of each component on
// disk, and the few file operations the engine needs.
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/ansi_string.h"

namespace platform {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Splits a path into its components; "." is dropped and ".." removes the previous component
// (never going above the starting point).
std::vector<std::string> SplitComponents(std::string_view path) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && IsSeparator(path[i])) ++i;
    size_t start = i;
    while (i < path.size() && !IsSeparator(path[i])) ++i;
    if (i == start) break;
    std::string part(path.substr(start, i - start));
    if (part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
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

SplitPath Split(std::string_view path, std::string_view base) {
  SplitPath out;
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    out.root = "/";
    path.remove_prefix(2);
  } else if (!path.empty() && IsSeparator(path[0])) {
    out.root = "/";
  } else {
    out.root = base.empty() ? CurrentFolder() : std::string(base);
  }
  out.parts = SplitComponents(path);
  return out;
}

bool StatPath(const std::string& real, struct stat& st) { return ::stat(real.c_str(), &st) == 0; }

// The entry of `folder` whose name equals `name` without regard to ASCII case; an exact match
// wins over others.
std::optional<std::string> FindInFolder(const std::string& folder, const std::string& name) {
  struct stat st;
  std::string exact = JoinPath(folder, name);
  if (StatPath(exact, st)) return name;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return std::nullopt;
  std::optional<std::string> found;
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

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (!out.empty() && out.back() != '/') out += '/';
  while (!name.empty() && name.front() == '/') name.remove_prefix(1);
  out += name;
  return out;
}

std::optional<std::string> ResolvePath(std::string_view path, std::string_view base) {
  if (path.empty()) return std::nullopt;
  SplitPath sp = Split(path, base);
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

std::string ResolveNewPath(std::string_view path, std::string_view base) {
  SplitPath sp = Split(path, base);
  std::string real = sp.root;
  bool matching = true;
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

std::optional<uint64_t> FileSize(std::string_view path) {
  std::optional<std::string> real = ResolvePath(path);
  struct stat st;
  if (!real || !StatPath(*real, st) || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(st.st_size);
}

bool DeleteFile(std::string_view path) {
  std::optional<std::string> real = ResolvePath(path);
  return real && ::unlink(real->c_str()) == 0;
}

bool RenameFile(std::string_view from, std::string_view to) {
  std::optional<std::string> src = ResolvePath(from);
  if (!src) return false;
  return ::rename(src->c_str(), ResolveNewPath(to).c_str()) == 0;
}

bool CopyFile(std::string_view from, std::string_view to) {
  std::optional<std::string> src = ResolvePath(from);
  if (!src) return false;
  int in = ::open(src->c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  std::string target = ResolveNewPath(to);
  int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    ::close(in);
    return false;
  }
  std::vector<char> buffer(1 << 20);
  bool ok = true;
  for (;;) {
    ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) { ok = false; break; }
    if (got == 0) break;
    ssize_t done = 0;
    while (done < got) {
      ssize_t put = ::write(out, buffer.data() + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) { ok = false; break; }
      done += put;
    }
    if (!ok) break;
  }
  ::close(in);
  if (::close(out) != 0) ok = false;
  if (!ok) ::unlink(target.c_str());
  return ok;
}

bool CreateFolder(std::string_view path) {
  SplitPath sp = Split(path, {});
  std::string real = sp.root;
  for (const std::string& part : sp.parts) {
    std::optional<std::string> name = FindInFolder(real, part);
    real = JoinPath(real, name ? *name : part);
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
    bool folder = StatPath(JoinPath(*real, name), st) && S_ISDIR(st.st_mode);
    items.push_back({name, folder});
  }
  ::closedir(dir);
  std::sort(items.begin(), items.end(),
            [](const FolderItem& a, const FolderItem& b) { return a.name < b.name; });
  return items;
}

std::string TempFolder() {
  const char* env = std::getenv("TMPDIR");
  std::string dir = (env && *env) ? env : "/tmp";
  if (dir.back() != '/') dir += '/';
  return dir;
}

std::string CurrentFolder() {
  std::vector<char> buffer(4096);
  if (!::getcwd(buffer.data(), buffer.size())) return ".";
  std::string dir = buffer.data();
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

bool SetCurrentFolder(std::string_view path) {
  std::optional<std::string> real = ResolvePath(path);
  return real && ::chdir(real->c_str()) == 0;
}

}  // namespace platform
