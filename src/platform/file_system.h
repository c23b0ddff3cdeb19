// Files by the engine's Windows-style paths: '\' or '/' separators, any letter case, relative to
// a base folder (the current folder by default) or absolute; each component is matched on disk
// without regard to ASCII letter case. A drive prefix such as "D:" stands for the root folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What these rest on: the path helpers, the exact-name and atomic primitives, and every open of
// outside data.
#include "platform/exact_files.h"

namespace platform {

// The real path of an existing file or folder named by `path`, or nothing when a component is
// missing. An empty `base` means the current folder.
std::optional<std::string> ResolvePath(std::string_view path, std::string_view base = {});

// The real path for a file that may not exist yet: the existing folders are matched as in
// ResolvePath, the components that do not exist are kept as written.
std::string ResolveNewPath(std::string_view path, std::string_view base = {});

// Engine paths are Shift-JIS (CP932) text, names on disk UTF-8. The components of an engine
// path: split at '\\' or '/' but never inside a two-byte character (a trail byte 0x5C is no
// separator); "." is dropped and ".." removes the previous component. Still Shift-JIS.
// `climbs`, when given, counts the ".." components that went above the start.
std::vector<std::string> SplitEnginePath(std::string_view path, size_t* climbs = nullptr);
// The components of a path of the file system ('/' separators), as above.
std::vector<std::string> SplitSystemPath(std::string_view path);
// One component of an engine path as the file system names it.
std::string EngineNameToSystem(std::string_view name);
// As ResolvePath for an engine path: each component converted before it is looked for.
std::optional<std::string> ResolveEnginePath(std::string_view path, std::string_view base = {});

bool FileExists(std::string_view path);    // a regular file
bool FolderExists(std::string_view path);  // a folder
// An existing folder in which this process may create and rename files.
bool FolderWritable(std::string_view path);
// Size of an existing regular file, or nothing.
std::optional<uint64_t> FileSize(std::string_view path);

// Each returns true only when the whole operation succeeded.
bool DeleteFile(std::string_view path);
bool RenameFile(std::string_view from, std::string_view to);
// FlushFolder for a folder named as above: its list of names is put on the disc, so that a
// rename done in it survives a power cut. True when the folder could be opened and flushed.
bool SyncFolder(std::string_view path);
// Copies a whole file as one atomic write (so only over a regular file or nothing); a copy
// that could not write every byte is a failure and leaves the old target as it was.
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
// Changes the current folder (CurrentFolder tells it).
bool SetCurrentFolder(std::string_view path);

}  // namespace platform
