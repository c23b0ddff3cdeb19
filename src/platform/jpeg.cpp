// JPEG decoding through the turbojpeg interface of libjpeg-turbo; a malformed picture is a
// refusal, never a crash.
#include "platform/jpeg.h"

#include <turbojpeg.h>

namespace platform {

namespace {

constexpr int kMaxSide = 16384;

// One decompressor for the whole run: creating one per picture costs more than the decode of
// a small picture.
struct JpegState {
  tjhandle handle = nullptr;
  ~JpegState() {
    if (handle) tjDestroy(handle);
  }
};

tjhandle Decompressor() {
  static JpegState state;
  if (!state.handle) state.handle = tjInitDecompress();
  return state.handle;
}

}  // namespace

bool ReadJpegSize(std::span<const uint8_t> bytes, int& width, int& height) {
  tjhandle tj = Decompressor();
  if (!tj || bytes.empty() || bytes.size() > 0x7FFFFFFF) return false;
  int w = 0, h = 0, subsamp = 0, colorspace = 0;
  if (tjDecompressHeader3(tj, bytes.data(), static_cast<unsigned long>(bytes.size()), &w, &h,
                          &subsamp, &colorspace) != 0)
    return false;
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return false;
  width = w;
  height = h;
  return true;
}

bool DecodeJpegInto(std::span<const uint8_t> bytes, uint8_t* pixels, int width, int height) {
  tjhandle tj = Decompressor();
  if (!tj) return false;
  // TJPF_BGRX leaves the fourth byte undefined; BGRA from a JPEG gives 255 there.
  if (tjDecompress2(tj, bytes.data(), static_cast<unsigned long>(bytes.size()), pixels, width,
                    width * 4, height, TJPF_BGRA, TJFLAG_ACCURATEDCT) != 0) {
    // A warning (for instance a few missing bytes at the end) still gives a whole picture.
    if (tjGetErrorCode(tj) != TJERR_WARNING) return false;
  }
  return true;
}

bool DecodeJpeg(std::span<const uint8_t> bytes, BgraPicture& out) {
  int w = 0, h = 0;
  if (!ReadJpegSize(bytes, w, h)) return false;
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
  if (!DecodeJpegInto(bytes, pixels.data(), w, h)) return false;
  // Alpha is 255 for every pixel whatever the decoder left there.
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  out.width = w;
  out.height = h;
  out.pixels = std::move(pixels);
  return true;
}

}  // namespace platform
