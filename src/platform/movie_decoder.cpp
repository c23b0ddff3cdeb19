// The movie decoder on the program's side: loads the movie module beside the program at the
// first movie and hands each call to it. Without the module (or without FFmpeg's libraries)
// movies are refused and the game plays on.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/movie_player.h"

namespace platform::kit_internal {

namespace {

// The folder of the running program, where the build puts the module beside it; empty when it
// cannot be known. Never the current folder: that is the game's, and a module found there would
// run whatever code the game folder holds.
std::string ProgramFolder() {
  std::string path(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || static_cast<size_t>(n) >= path.size()) return {};
  path.resize(static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

const MovieModule* Module() {
  static const MovieModule* const module = LoadMovieModule(ProgramFolder());
  return module;
}

}  // namespace

// The module stays loaded for the rest of the run: decoder threads may still be in it.
const MovieModule* LoadMovieModule(const std::string& folder) {
  if (folder.empty()) {
    std::fprintf(stderr, "kyve: movies cannot play (the program's own folder is unknown)\n");
    return nullptr;
  }
  const std::string path = folder + "/" + kMovieModuleFile;
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  std::string why;
  if (!handle) {
    const char* error = ::dlerror();
    why = error ? error : path + ": cannot be loaded";
  } else {
    using Entry = const MovieModule* (*)();
    auto entry = reinterpret_cast<Entry>(::dlsym(handle, kMovieModuleEntry));
    const MovieModule* module = entry ? entry() : nullptr;
    if (module && module->version == kMovieModuleVersion) return module;
    why = path + ": not the movie module of this program";
  }
  std::fprintf(stderr, "kyve: movies cannot play (%s)\n", why.c_str());
  return nullptr;
}

bool MovieDecoder::ModuleAvailable() { return Module() != nullptr; }

MovieDecoder::MovieDecoder() = default;

MovieDecoder::~MovieDecoder() {
  if (movie_) Module()->close(movie_);
}

bool MovieDecoder::Open(const char* path) {
  if (movie_ || !Module()) return false;
  const KitFileOps ops = GetKitFileOps();
  movie_ = Module()->open(path, &ops);
  return movie_ != nullptr;
}

int MovieDecoder::Width() const { return movie_ ? Module()->info(movie_).width : 0; }
int MovieDecoder::Height() const { return movie_ ? Module()->info(movie_).height : 0; }
bool MovieDecoder::HasAudio() const { return movie_ && Module()->info(movie_).has_audio; }
int MovieDecoder::FrameMs() const { return movie_ ? Module()->info(movie_).frame_ms : 0; }

MovieDecoder::Got MovieDecoder::Next(MovieVideoFrame* video, MovieAudioChunk* audio) {
  if (!movie_) return Got::kEnd;
  return static_cast<Got>(Module()->next(movie_, video, audio));
}

}  // namespace platform::kit_internal
