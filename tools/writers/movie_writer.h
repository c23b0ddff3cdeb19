// Movies for tests, benchmarks, fuzz seeds and the test game, encoded with FFmpeg's own
// encoders: MPEG-1 pictures with MP2 sound in an MPEG program stream (the movie archive's
// ".mpg" files), or Theora pictures in Ogg.
#pragma once

#include <cstdint>
#include <vector>

namespace writers {

enum class MovieFormat { kMpeg1, kTheora };

struct MovieRecipe {
  MovieFormat format = MovieFormat::kMpeg1;
  int width = 160;
  int height = 120;
  int fps = 25;                  // MPEG-1 takes 24, 25, 30, 50 or 60
  std::vector<uint32_t> colours; // one picture a frame, each filled with the colour 0xRRGGBB
  bool patterned = false;        // a moving pattern over the colour (work for a decoder)
  bool sound = true;             // a tone as long as the pictures (MPEG-1 only)
};

// The whole file's bytes, empty on failure.
std::vector<uint8_t> EncodeMovie(const MovieRecipe& recipe);

}  // namespace writers
