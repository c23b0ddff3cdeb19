// JPEG writer for fixtures: the turbojpeg compressor over B, G, R, A rows, a walker over the
// marker segments for edits of the frame size and the scans, and a hand-made progression.
#include "writers/jpeg_writer.h"

#include <turbojpeg.h>

namespace writers {

namespace {

using Bytes = std::vector<uint8_t>;

struct Segment {
  uint8_t marker = 0;
  size_t begin = 0;  // at the 0xFF of the marker
  size_t end = 0;    // after the segment, and after the entropy-coded data for a scan
};

// The marker segments after SOI, up to EOI or the end of the data.
std::vector<Segment> Segments(const Bytes& jpeg) {
  std::vector<Segment> out;
  size_t p = 2;
  while (p + 4 <= jpeg.size() && jpeg[p] == 0xFF && jpeg[p + 1] != 0xD9) {
    Segment s{jpeg[p + 1], p, p + 2 + (size_t{jpeg[p + 2]} << 8) + jpeg[p + 3]};
    if (s.marker == 0xDA) {
      // Entropy-coded data runs to the next marker other than a stuffed zero or a restart.
      while (s.end + 1 < jpeg.size() &&
             !(jpeg[s.end] == 0xFF && jpeg[s.end + 1] != 0 && (jpeg[s.end + 1] & 0xF8) != 0xD0))
        ++s.end;
    }
    out.push_back(s);
    p = s.end;
  }
  return out;
}

void Put16(Bytes& out, size_t at, int value) {
  out[at] = static_cast<uint8_t>(value >> 8);
  out[at + 1] = static_cast<uint8_t>(value);
}

void AppendSegment(Bytes& out, uint8_t marker, const Bytes& body) {
  out.insert(out.end(), {0xFF, marker, 0, 0});
  Put16(out, out.size() - 2, static_cast<int>(body.size() + 2));
  out.insert(out.end(), body.begin(), body.end());
}

// One scan over every block of the one component whose entropy-coded data is a single 0 bit
// per block: a DC difference of 0 or an end of block, each the table's one code of length 1.
void AppendZeroScan(Bytes& out, int blocks, uint8_t first, uint8_t last, uint8_t high,
                    uint8_t low) {
  AppendSegment(out, 0xDA, {1, 1, 0x00, first, last, static_cast<uint8_t>(high << 4 | low)});
  const size_t bytes = static_cast<size_t>(blocks + 7) / 8;
  out.insert(out.end(), bytes, 0x00);
  if (blocks % 8 != 0) out.back() = static_cast<uint8_t>(0xFF >> (blocks % 8));  // 1-bit padding
}

}  // namespace

std::vector<uint8_t> EncodeJpeg(std::span<const uint8_t> bgra, int width, int height,
                                const JpegOptions& options) {
  std::vector<uint8_t> out;
  tjhandle tj = tjInitCompress();
  if (!tj) return out;
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  const int subsampling = options.grayscale ? TJSAMP_GRAY : TJSAMP_420;
  const int flags = options.progressive ? TJFLAG_PROGRESSIVE : 0;
  if (tjCompress2(tj, bgra.data(), width, width * 4, height, TJPF_BGRA, &jpeg, &size,
                  subsampling, options.quality, flags) == 0)
    out.assign(jpeg, jpeg + size);
  tjFree(jpeg);
  tjDestroy(tj);
  return out;
}

std::vector<uint8_t> EncodeCmykJpeg(std::span<const uint8_t> cmyk, int width, int height,
                                    int quality) {
  std::vector<uint8_t> out;
  tjhandle tj = tjInitCompress();
  if (!tj) return out;
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  if (tjCompress2(tj, cmyk.data(), width, width * 4, height, TJPF_CMYK, &jpeg, &size, TJSAMP_444,
                  quality, 0) == 0)
    out.assign(jpeg, jpeg + size);
  tjFree(jpeg);
  tjDestroy(tj);
  return out;
}

std::vector<uint8_t> EncodeJpeg(std::span<const uint8_t> bgra, int width, int height,
                                int quality) {
  return EncodeJpeg(bgra, width, height, JpegOptions{quality, false, false});
}

std::vector<uint8_t> SetJpegFrameSize(std::vector<uint8_t> jpeg, int width, int height) {
  for (const Segment& s : Segments(jpeg)) {
    const bool frame = s.marker >= 0xC0 && s.marker <= 0xCF && s.marker != 0xC4 &&
                       s.marker != 0xC8 && s.marker != 0xCC;
    if (frame && s.begin + 9 <= jpeg.size()) {
      Put16(jpeg, s.begin + 5, height);
      Put16(jpeg, s.begin + 7, width);
    }
  }
  return jpeg;
}

std::vector<uint8_t> RepeatLastJpegScan(const std::vector<uint8_t>& jpeg, int times) {
  const std::vector<Segment> segments = Segments(jpeg);
  const Segment* last = nullptr;
  for (const Segment& s : segments) {
    if (s.marker == 0xDA) last = &s;
  }
  if (!last) return jpeg;
  Bytes out(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(last->end));
  for (int i = 1; i < times; ++i)
    out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(last->begin),
               jpeg.begin() + static_cast<std::ptrdiff_t>(last->end));
  out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(last->end), jpeg.end());
  return out;
}

int CountJpegScans(const std::vector<uint8_t>& jpeg) {
  int count = 0;
  for (const Segment& s : Segments(jpeg)) count += s.marker == 0xDA;
  return count;
}

std::vector<uint8_t> FlatGreyProgressiveJpeg(int width, int height, int coefficients) {
  Bytes out = {0xFF, 0xD8};
  Bytes quantisation(65, 1);  // table 0, every step 1
  quantisation[0] = 0;
  AppendSegment(out, 0xDB, quantisation);
  AppendSegment(out, 0xC2, {8, static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(height),
                            static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(width), 1, 1,
                            0x11, 0});
  // DC table 0 and AC table 0, each one code of length 1 for the symbol 0.
  Bytes table(17 + 1, 0);
  table[1] = 1;
  AppendSegment(out, 0xC4, table);
  table[0] = 0x10;
  AppendSegment(out, 0xC4, table);
  const int blocks = ((width + 7) / 8) * ((height + 7) / 8);
  constexpr uint8_t kLowestPrecision = 13;
  AppendZeroScan(out, blocks, 0, 0, 0, 0);
  for (int k = 1; k <= coefficients && k <= 63; ++k) {
    const auto c = static_cast<uint8_t>(k);
    AppendZeroScan(out, blocks, c, c, 0, kLowestPrecision);
    for (uint8_t high = kLowestPrecision; high > 0; --high)
      AppendZeroScan(out, blocks, c, c, high, static_cast<uint8_t>(high - 1));
  }
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

}  // namespace writers
