// Movies on graphs, the kit's inner side: the decoder over the kit's file opener (one movie read
// frame by frame, no threads of its own) and the loading of a movie as a graph. FFmpeg lives in
// a shared module of our own that the decoder loads at the first movie, so a program that
// shows no movie neither loads FFmpeg's libraries nor needs them to start.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit_audio.h"

namespace platform::kit_internal {

// Larger frames are refused: no movie of a game needs them, and a forged size must not
// allocate gigabytes.
constexpr int kMaxMovieSide = 4096;

// A picture of the movie at its time from the movie's start, 0xAARRGGBB pixels of the movie's
// size (pitch = width).
struct MovieVideoFrame {
  int64_t ms = 0;
  std::vector<uint32_t> pixels;
};

// Sound of the movie from its time on: 16-bit stereo at the kit's device rate.
struct MovieAudioChunk {
  int64_t ms = 0;
  std::vector<int16_t> pcm;
};

class MovieDecoder {
 public:
  enum class Got { kVideo, kAudio, kEnd };

  MovieDecoder();
  ~MovieDecoder();
  MovieDecoder(const MovieDecoder&) = delete;
  MovieDecoder& operator=(const MovieDecoder&) = delete;

  // Opens the file through the kit's file opener; false refuses it (not a movie, no picture
  // stream, no decoder, a size of 0 or above kMaxMovieSide).
  bool Open(const char* path);
  int Width() const;
  int Height() const;
  bool HasAudio() const;
  // Milliseconds a picture stays when the stream does not say (from its frame rate).
  int FrameMs() const;
  // Decodes until one picture or one piece of sound is ready. kEnd at the end of the file and
  // at damage the demuxer cannot pass; a damaged packet is skipped.
  Got Next(MovieVideoFrame* video, MovieAudioChunk* audio);

  // True when the movie module is loaded, or could be loaded now; the first failure is told
  // on stderr once, and movies are then refused.
  static bool ModuleAvailable();

 private:
  void* movie_ = nullptr;  // the module's movie, when open
};

// The movie module's side: kyve-movie.so beside the program exports kMovieModuleEntry, which
// answers this table. Both sides are built together; the version guards a stale module.
struct MovieInfo {
  int width = 0;
  int height = 0;
  bool has_audio = false;
  int frame_ms = 0;
};
struct MovieModule {
  int version = 0;
  void* (*open)(const char* path, const KitFileOps* ops);  // the movie, or nullptr if refused
  void (*close)(void* movie);
  MovieInfo (*info)(const void* movie);
  int (*next)(void* movie, MovieVideoFrame* video, MovieAudioChunk* audio);  // a Got
};
constexpr int kMovieModuleVersion = 1;
constexpr const char* kMovieModuleFile = "kyve-movie.so";
constexpr const char* kMovieModuleEntry = "kyve_movie_module";
// Loads the module from the folder (the program's own at the first movie); nullptr, with one
// line on stderr saying why, when it is missing, cannot be loaded or is not ours.
const MovieModule* LoadMovieModule(const std::string& folder);

// LoadGraphFromFile for a movie: a graph of the movie's size showing its first picture, the
// handle, or -1 when the file is refused.
int LoadMovieGraph(const char* path);

}  // namespace platform::kit_internal
