// JPEG pictures for tests, benchmarks and the test game, made with libjpeg-turbo.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace writers {

// A baseline JPEG of width × height B, G, R, A pixels (alpha ignored); empty on failure.
std::vector<uint8_t> EncodeJpeg(std::span<const uint8_t> bgra, int width, int height,
                                int quality = 85);

}  // namespace writers
