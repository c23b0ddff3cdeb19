// Files by the engine's Windows-style paths: '\' or '/' separators, any letter case, relative to
// a base folder (the current folder by default) or absolute; each component is matched on disk
// without regard to ASCII letter case. A drive prefix such as "D:" stands for the root folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The real path of an existing file or folder named by `path`, or nothing when a component is
// missing. An empty `base` means the current folder.
std::optional<std::string> ResolvePath(std::string_view path, std::string_view base = {});

// The real path for a file that may not exist yet: the existing folders are matched as in
// ResolvePath, the components that do not exist are kept as written.
std::string ResolveNewPath(std::string_view path, std::string_view base = {});

bool FileExists(std::string_view path);    // a regular file
bool FolderExists(std::string_view path);  // a folder
// Size of an existing regular file, or nothing.
std::optional<uint64_t> FileSize(std::string_view path);

// Each returns true only when the whole operation succeeded.
bool DeleteFile(std::string_view path);
bool RenameFile(std::string_view from, std::string_view to);
// Copies a whole file; a copy that could not write every byte is a failure and leaves no
// partial target behind.
bool CopyFile(std::string_view from, std::string_view to);
// Creates a folder and any missing parents; true when it exists afterwards.
bool CreateFolder(std::string_view path);

struct FolderItem {
  std::string name;  // as stored on disk
  bool is_folder = false;
};
// The items of a folder (without "." and ".."), sorted by name; empty when it cannot be read.
std::vector<FolderItem> ListFolder(std::string_view path);

// The system temporary folder, ending in '/'.
std::string TempFolder();
// The current folder, ending without a separator, and changing it.
std::string CurrentFolder();
bool SetCurrentFolder(std::string_view path);

// Joins a folder and a name with one '/' between them.
std::string JoinPath(std::string_view folder, std::string_view name);

}  // namespace platform
