// Movies on graphs, the kit's inner side: the FFmpeg decoder over the kit's file opener (one
// movie read frame by frame, no threads of its own) and the loading of a movie as a graph.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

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

  struct Impl;  // the FFmpeg state, seen by the file callbacks only

 private:
  std::unique_ptr<Impl> impl_;
};

// LoadGraphFromFile for a movie: a graph of the movie's size showing its first picture, the
// handle, or -1 when the file is refused.
int LoadMovieGraph(const char* path);

}  // namespace platform::kit_internal
