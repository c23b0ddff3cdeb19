// Encoder of the engine's picture format for tests, benchmarks and the test game: lane delta,
// run-length and LZ stages, the LZ with real back references.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace writers {

struct PictureEncoding {
  bool run_length = true;
  bool lane_delta = true;
};

// A whole picture entry from width × height pixels of B, G, R, A.
std::vector<uint8_t> EncodeEngineImage(std::span<const uint8_t> bgra, int width, int height,
                                       PictureEncoding encoding = {});

// The stages on their own.
std::vector<uint8_t> EncodeImageLz(std::span<const uint8_t> data);
std::vector<uint8_t> EncodeImageRunLength(std::span<const uint8_t> data);
void ApplyLaneDelta(std::vector<uint8_t>& data);

// A photo-like picture (smooth shading, edges and a little noise) for benchmarks and tests.
std::vector<uint8_t> MakePhotoLikePicture(int width, int height, uint32_t seed = 1);

}  // namespace writers
