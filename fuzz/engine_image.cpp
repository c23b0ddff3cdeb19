// Fuzz target: engine picture decoding (header, LZ, run-length and lane-delta stages).
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "resources/picture_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  platform::BgraPicture picture;
  resources::DecodeEngineImage(bytes, picture);
  // The stages on their own with a small target taken from the first byte.
  if (size > 1) {
    std::vector<uint8_t> out(data[0] * 16u + 1);
    resources::DecodeImageLz(bytes.subspan(1), out.data(), out.size());
    resources::DecodeImageRunLength(bytes.subspan(1), out.data(), out.size());
  }
  return 0;
}
