// JPEG writer for fixtures: the turbojpeg compressor over B, G, R, A rows.
#include "writers/jpeg_writer.h"

#include <turbojpeg.h>

namespace writers {

std::vector<uint8_t> EncodeJpeg(std::span<const uint8_t> bgra, int width, int height,
                                int quality) {
  std::vector<uint8_t> out;
  tjhandle tj = tjInitCompress();
  if (!tj) return out;
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  if (tjCompress2(tj, bgra.data(), width, width * 4, height, TJPF_BGRA, &jpeg, &size, TJSAMP_420,
                  quality, 0) == 0)
    out.assign(jpeg, jpeg + size);
  tjFree(jpeg);
  tjDestroy(tj);
  return out;
}

}  // namespace writers
