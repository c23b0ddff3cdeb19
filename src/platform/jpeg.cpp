// JPEG decoding through libjpeg-turbo's decompressor; a malformed picture is a refusal, never a
// crash, and no picture costs more than its size limit and scan limit allow. Warnings (stray
// bytes before a marker, a file cut short) do not stop the decoder: the picture is shown as far
// as its data goes, as every viewer shows it.
#include "platform/jpeg.h"

// jpeglib.h wants FILE and size_t declared before it.
#include <cstdio>
#include <cstddef>

#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <new>
#include <string>
#include <utility>

namespace platform {

namespace {

// A progressive picture may hold at most this many scans: a small file repeating one scan
// thousands of times would otherwise keep the engine's thread decoding for many seconds.
constexpr int kMaxScans = 500;

// Fatal errors leave the decoder through a jump back to the call that started it, with the
// decoder's text; warnings are passed over in silence.
struct ErrorTrap {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char text[JMSG_LENGTH_MAX];
};

// One decompressor for the whole run: making one per picture costs more than the decode of a
// small picture. Between pictures it is idle (aborted or finished).
struct Decompressor {
  jpeg_decompress_struct info;
  ErrorTrap trap;
  jpeg_progress_mgr progress;
  bool created = false;
};

[[noreturn]] void Fail(j_common_ptr info) {
  ErrorTrap* trap = reinterpret_cast<ErrorTrap*>(info->err);
  (*info->err->format_message)(info, trap->text);
  std::longjmp(trap->jump, 1);
}

void PassWarning(j_common_ptr, int) {}

void LimitScans(j_common_ptr info) {
  if (!info->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number <= kMaxScans) return;
  ErrorTrap* trap = reinterpret_cast<ErrorTrap*>(info->err);
  std::snprintf(trap->text, sizeof trap->text, "a progression of more than %d scans", kMaxScans);
  std::longjmp(trap->jump, 1);
}

Decompressor& State() {
  static Decompressor d;
  return d;
}

std::string& Refusal() {
  static std::string text;
  return text;
}

bool Refuse(std::string why) {
  Refusal() = std::move(why);
  return false;
}

// The decompressor ready for a picture, or nullptr when it cannot be made.
jpeg_decompress_struct* Ready() {
  Decompressor& d = State();
  if (d.created) return &d.info;
  d.info.err = jpeg_std_error(&d.trap.base);
  d.trap.base.error_exit = Fail;
  d.trap.base.emit_message = PassWarning;
  if (setjmp(d.trap.jump)) {
    jpeg_destroy_decompress(&d.info);
    return nullptr;
  }
  jpeg_create_decompress(&d.info);
  d.progress.progress_monitor = LimitScans;
  d.info.progress = &d.progress;
  d.created = true;
  return &d.info;
}

// Photo tools write CMYK inverted (255 is no ink), and viewers read every CMYK JPEG so: each
// colour is its ink value times the black value.
void CmykToBgra(uint8_t* pixels, size_t count) {
  for (size_t i = 0; i < count; ++i, pixels += 4) {
    const unsigned c = pixels[0], m = pixels[1], y = pixels[2], k = pixels[3];
    pixels[0] = static_cast<uint8_t>((y * k + 127) / 255);
    pixels[1] = static_cast<uint8_t>((m * k + 127) / 255);
    pixels[2] = static_cast<uint8_t>((c * k + 127) / 255);
    pixels[3] = 255;
  }
}

std::string SizeText(int64_t width, int64_t height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// Reads the header and, when `pixels` is given, the whole picture into it as B, G, R, A (or
// C, M, Y, K; *cmyk then says so). width and height are the picture's size out, or the size of
// `pixels` in. No object with a destructor lives in this frame: a fatal error jumps back here.
bool Run(std::span<const uint8_t> bytes, uint8_t* pixels, int& width, int& height, bool* cmyk) {
  jpeg_decompress_struct* info = Ready();
  if (!info) return Refuse("no memory for the JPEG decoder");
  if (bytes.empty() || bytes.size() > 0x7FFFFFFF) return Refuse("no JPEG data");
  if (setjmp(State().trap.jump)) {
    jpeg_abort_decompress(info);
    return Refuse(State().trap.text);
  }
  jpeg_mem_src(info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(info, TRUE);
  const int64_t w = info->image_width, h = info->image_height;
  if (!PictureSizeAllowed(w, h)) {
    jpeg_abort_decompress(info);
    return Refuse(SizeText(w, h) + " pixels is beyond the picture size limit");
  }
  if (!pixels) {
    jpeg_abort_decompress(info);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
  }
  if (w != width || h != height) {
    jpeg_abort_decompress(info);
    return Refuse("the picture is " + SizeText(w, h) + ", not " + SizeText(width, height));
  }
  // CMYK and YCCK pictures come out as CMYK, four bytes a pixel like B, G, R, A.
  *cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
  info->out_color_space = *cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  info->dct_method = JDCT_ISLOW;
  jpeg_start_decompress(info);
  const size_t pitch = static_cast<size_t>(width) * 4;
  while (info->output_scanline < info->output_height) {
    JSAMPROW rows[16];
    for (size_t i = 0; i < 16; ++i)
      rows[i] = pixels + std::min<size_t>(info->output_scanline + i, info->output_height - 1) * pitch;
    jpeg_read_scanlines(info, rows, 16);
  }
  jpeg_finish_decompress(info);
  return true;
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
  Refusal().clear();
  return Run(bytes, nullptr, width, height, nullptr);
}

bool DecodeJpegInto(std::span<const uint8_t> bytes, uint8_t* pixels, int width, int height) {
  Refusal().clear();
  if (!pixels) return Refuse("no pixels to decode into");
  bool cmyk = false;
  if (!Run(bytes, pixels, width, height, &cmyk)) return false;
  if (cmyk) CmykToBgra(pixels, static_cast<size_t>(width) * static_cast<size_t>(height));
  return true;
}

bool DecodeJpeg(std::span<const uint8_t> bytes, BgraPicture& out) {
  int w = 0, h = 0;
  BgraPicture picture;
  if (!ReadJpegSize(bytes, w, h)) return false;
  if (!AllocatePicture(picture, w, h)) return Refuse("memory cannot hold its pixels");
  if (!DecodeJpegInto(bytes, picture.pixels.data(), w, h)) return false;
  out = std::move(picture);
  return true;
}

const std::string& JpegRefusal() { return Refusal(); }

}  // namespace platform
