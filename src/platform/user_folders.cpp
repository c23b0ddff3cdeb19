// The user's cache and data folders and safe file names for them.
#include "platform/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
constexpr size_t kMaxNameLength = 160;

// This is 32-bit FNV-1a, with its standard offset basis and prime.
uint32_t Fnv1a(std::string_view text) {
  uint32_t h = 2166136261u;
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  return h;
}
}  // namespace

std::string UserFolder(const char* env, const char* home_default) {
  const char* xdg = std::getenv(env);
  // Only an absolute variable is used; an empty or relative value falls back to the home folder.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/kyve";
  const char* home = std::getenv("HOME");
  if (!home || !home[0]) {
    const passwd* user = ::getpwuid(::getuid());
    // When HOME is unset or empty, the password entry's home folder is used, and failing that the
    // current folder.
    home = user && user->pw_dir ? user->pw_dir : ".";
  }
  return std::string(home) + "/" + home_default + "/kyve";
}

std::string UserCacheFolder() { return UserFolder("XDG_CACHE_HOME", ".cache"); }

std::string UserDataFolder() { return UserFolder("XDG_DATA_HOME", ".local/share"); }

std::string LeafFileName(std::string_view name) {
  std::string leaf(name);
  for (char& c : leaf) {
    // Control bytes and separators become '_', so "../x" ends up as "_.._x" once a leading '_' is
    // added below.
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) c = '_';
  }
  if (leaf.empty() || leaf[0] == '.') leaf.insert(leaf.begin(), '_');
  return leaf;
}

std::string SafeFileNameFrom(std::string_view text) {
  std::string name;
  for (unsigned char c : text) {
    // A '.' is kept only after something else is already in the name, so a leading dot becomes
    // %2E.
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || (c == '.' && !name.empty());
    if (plain) {
      name.push_back(static_cast<char>(c));
    } else {
      char hex[4];
      // The result is '%' plus two hex digits: 3 characters and a terminator fit hex[4].
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      name += hex;
    }
  }
  // A name over 160 characters is cut to 160 and gets '~' plus the 8-digit hash of the whole
  // input, giving 169 characters.
  if (name.size() > kMaxNameLength) {
    char hash[10];
    std::snprintf(hash, sizeof hash, "~%08X", Fnv1a(text));
    name.resize(kMaxNameLength);
    name += hash;
  }
  return name;
}

}  // namespace platform
