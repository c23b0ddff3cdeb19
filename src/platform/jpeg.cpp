// JPEG decoding through the turbojpeg interface of libjpeg-turbo; a malformed picture is a
// refusal, never a crash, and no picture costs more than its size limit and scan limit allow.
#include "platform/jpeg.h"

#include <turbojpeg.h>

#include <new>

namespace platform {

namespace {

// Corrupt data is refused at the decoder's first warning, and a progressive picture may hold
// at most the decoder's limit of scans (500): a small file repeating one scan thousands of
// times would otherwise keep the engine's thread decoding for many seconds.
constexpr int kDecodeFlags = TJFLAG_ACCURATEDCT | TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;

// One decompressor for the whole run: creating one per picture costs more than the decode of
// a small picture.
struct JpegState {
  tjhandle handle = nullptr;
  ~JpegState() {
    if (handle) tjDestroy(handle);
  }
};

JpegState& State() {
  static JpegState state;
  return state;
}

tjhandle Decompressor() {
  JpegState& state = State();
  if (!state.handle) state.handle = tjInitDecompress();
  return state.handle;
}

// After a refusal the decompressor may be left inside the refused picture (the next header
// read then fails on "two SOI markers"), so the next picture starts with a fresh one.
void ResetDecompressor() {
  JpegState& state = State();
  if (state.handle) tjDestroy(state.handle);
  state.handle = nullptr;
}

// The length as the decoder takes it, or 0 when the data is empty or too long for it.
unsigned long DecoderLength(std::span<const uint8_t> bytes) {
  return bytes.size() > 0x7FFFFFFF ? 0 : static_cast<unsigned long>(bytes.size());
}

}  // namespace

bool PictureSizeAllowed(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPictureArea;
}

bool AllocatePicture(BgraPicture& picture, int width, int height) {
  if (!PictureSizeAllowed(width, height)) return false;
  std::vector<uint8_t> pixels;
  try {
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  } catch (const std::bad_alloc&) {
    return false;  // a size the limit allows but memory cannot hold now
  }
  picture.width = width;
  picture.height = height;
  picture.pixels = std::move(pixels);
  return true;
}

bool ReadJpegSize(std::span<const uint8_t> bytes, int& width, int& height) {
  tjhandle tj = Decompressor();
  const unsigned long length = DecoderLength(bytes);
  if (!tj || length == 0) return false;
  int w = 0, h = 0, subsamp = 0, colorspace = 0;
  if (tjDecompressHeader3(tj, bytes.data(), length, &w, &h, &subsamp, &colorspace) != 0) {
    ResetDecompressor();
    return false;
  }
  if (!PictureSizeAllowed(w, h)) return false;
  width = w;
  height = h;
  return true;
}

bool DecodeJpegInto(std::span<const uint8_t> bytes, uint8_t* pixels, int width, int height) {
  tjhandle tj = Decompressor();
  const unsigned long length = DecoderLength(bytes);
  if (!tj || length == 0 || !pixels || !PictureSizeAllowed(width, height)) return false;
  // TJPF_BGRX leaves the fourth byte undefined; BGRA from a JPEG gives 255 there.
  if (tjDecompress2(tj, bytes.data(), length, pixels, width, width * 4, height, TJPF_BGRA,
                    kDecodeFlags) == 0)
    return true;
  ResetDecompressor();
  return false;
}

bool DecodeJpeg(std::span<const uint8_t> bytes, BgraPicture& out) {
  int w = 0, h = 0;
  BgraPicture picture;
  if (!ReadJpegSize(bytes, w, h) || !AllocatePicture(picture, w, h)) return false;
  if (!DecodeJpegInto(bytes, picture.pixels.data(), w, h)) return false;
  // Alpha is 255 for every pixel whatever the decoder left there.
  for (size_t i = 3; i < picture.pixels.size(); i += 4) picture.pixels[i] = 255;
  out = std::move(picture);
  return true;
}

}  // namespace platform
