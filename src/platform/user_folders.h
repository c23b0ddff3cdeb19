// The user's folders (settings, cache, data): when the game folder cannot be written, the cache
// holds files the engine can rebuild and the data folder holds the saves.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The engine's folder under a user base folder: $<env>/kyve when that variable holds an
// absolute path, else ~/<home_default>/kyve (not created here).
std::string UserFolder(const char* env, const char* home_default);
// $XDG_CACHE_HOME/kyve, by default ~/.cache/kyve.
std::string UserCacheFolder();
// $XDG_DATA_HOME/kyve, by default ~/.local/share/kyve.
std::string UserDataFolder();

// A file name made from a text that names something (CP932 or any bytes): ASCII letters,
// digits, '-', '_' and '.' stay, every other byte becomes %XX; a long name is cut and ends
// with a hash of the whole text, so distinct texts keep distinct names.
std::string SafeFileNameFrom(std::string_view text);
// A name kept to one plain file name inside its folder: separators and control bytes become
// '_', and a name that is empty or starts with a dot gets a leading '_'.
std::string LeafFileName(std::string_view name);

}  // namespace platform
