// The engine's own picture format: a 16-byte header, an LZ stage, an optional run-length stage
// and an optional per-byte-lane delta stage, decoding to rows of B, G, R, A.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/jpeg.h"

namespace resources {

constexpr uint8_t kImageFlagRunLength = 0x40;
constexpr uint8_t kImageFlagLaneDelta = 0x80;
constexpr size_t kEngineImageHeaderSize = 16;

struct EngineImageHeader {
  uint8_t Flags = 0;
  uint8_t BytesPerPixel = 0;
  uint32_t PackedSize = 0;
  uint32_t LzSize = 0;
  uint16_t Width = 0;
  uint16_t Height = 0;
};

// Reads and checks the header of a picture held in `bytes` (the whole entry): four bytes per
// pixel, the packed data inside the entry, a size the packed data can plausibly expand to.
bool ReadEngineImageHeader(std::span<const uint8_t> bytes, EngineImageHeader& header);

// Decodes a picture whose header ReadEngineImageHeader accepted into `pixels`
// (Width × Height × 4 bytes). False when the stages are malformed; `pixels` may then hold
// a partial picture.
bool DecodeEngineImagePixels(std::span<const uint8_t> bytes, const EngineImageHeader& header,
                             uint8_t* pixels);

// Decodes a whole picture held in memory; false (and `out` untouched) when it is malformed.
bool DecodeEngineImage(std::span<const uint8_t> bytes, platform::BgraPicture& out);

// The stages on their own, each false on malformed input and never touching memory outside
// its buffers.
bool DecodeImageLz(std::span<const uint8_t> in, uint8_t* out, size_t target);
bool DecodeImageRunLength(std::span<const uint8_t> in, uint8_t* out, size_t target);
void UndoLaneDelta(uint8_t* bytes, size_t size);

}  // namespace resources
