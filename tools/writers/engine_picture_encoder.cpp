// Engine picture encoder: lane delta, then run-length codes, then LZ groups of eight items
// under a control byte, found with hash chains over the last 16384 bytes.
#include "writers/engine_picture_encoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "writers/lz_match_finder.h"

namespace writers {

namespace {

// Encodes the engine's picture entries. EncodeEngineImage copies the B, G, R, A bytes, optionally
// applies the lane delta and the run-length stage, always packs the result with EncodeImageLz, and
// puts a 16-byte header in front. LzWriter emits items in groups of eight under a control byte.
// Each bit, from the top down, is 1 for a copy or a literal run and 0 for a single literal, and
// LzWriter keeps the open control byte's position between calls. Matches of 3 bytes or more come
// from LzMatchFinder over the last kWindow bytes.
constexpr size_t kWindow = 16384;
constexpr int kChainDepth = 24;

class LzWriter {
 public:
  std::vector<uint8_t> out;

  void Literal(uint8_t b) {
    Item(false);
    out.push_back(b);
  }
  // 9 to 40 bytes as one item.
  void LiteralRun(const uint8_t* bytes, size_t n) {
    Item(true);
    // The low bits 3 set a run apart from a short copy, whose low bits are at most 2: 40 bytes
    // give (31 << 2) | 3 = 127.
    out.push_back(static_cast<uint8_t>(((n - 9) << 2) | 3));
    out.insert(out.end(), bytes, bytes + n);
  }
  void Copy(size_t distance, size_t length) {
    Item(true);
    // The short form is one byte below 0x80. The middle form starts 0x80 to 0xBF, with length - 3
    // in the low nibble. The long form starts 0xC0 to 0xFF, which covers distances up to kWindow.
    if (distance <= 32 && length >= 2 && length <= 4) {
      out.push_back(static_cast<uint8_t>(((distance - 1) << 2) | (length - 2)));
    } else if (distance <= 1024 && length >= 3 && length <= 18) {
      size_t d = distance - 1;
      out.push_back(static_cast<uint8_t>(0x80 | (d >> 4)));
      out.push_back(static_cast<uint8_t>(((d & 15) << 4) | (length - 3)));
    } else {
      size_t d = distance - 1;
      // Lengths up to 255 are stored as length - 3, and 256, 1024 and 4096 take the codes 253 to
      // 255. Callers therefore cut lengths with UsableLength.
      uint8_t c = length == 4096 ? 255 : length == 1024 ? 254 : length == 256 ? 253
                                                                             : uint8_t(length - 3);
      out.push_back(static_cast<uint8_t>(0xC0 | (d >> 8)));
      out.push_back(static_cast<uint8_t>(d & 0xFF));
      out.push_back(c);
    }
  }

 private:
  void Item(bool is_match) {
    // bits_ counts the slots left in the current control byte. When none are left, a new zero
    // control byte is reserved where the next item starts.
    if (bits_ == 0) {
      control_ = out.size();
      out.push_back(0);
      bits_ = 8;
    }
    --bits_;
    if (is_match) out[control_] |= static_cast<uint8_t>(1u << bits_);
  }
  size_t control_ = 0;
  int bits_ = 0;
};

// The longest length a copy item can say for an available match length.
size_t UsableLength(size_t length) {
  // A longer match is cut down, and the rest is matched again from the next position: 300 bytes
  // give a 256-byte copy.
  if (length >= 4096) return 4096;
  if (length >= 1024) return 1024;
  if (length >= 256) return 256;
  return length;
}

}  // namespace

std::vector<uint8_t> EncodeImageLz(std::span<const uint8_t> data) {
  LzWriter w;
  const size_t n = data.size();
  LzMatchFinder matches(data, {3, kChainDepth, kWindow, 4096});
  size_t pending = 0;  // start of literals not yet written
  auto flush = [&](size_t end) {
    // Pending literals go out as runs of up to 40, and a remainder under 9 as single literals. 45
    // give a run of 40 and 5 singles; 50 give runs of 40 and 10.
    while (end - pending >= 9) {
      size_t run = std::min<size_t>(40, end - pending);
      w.LiteralRun(data.data() + pending, run);
      pending += run;
    }
    while (pending < end) w.Literal(data[pending++]);
  };
  size_t i = 0;
  while (i < n) {
    const LzMatchFinder::Match match = matches.Longest(i);
    size_t best_len = match.length, best_dist = match.distance;
    // The finder stops at 3 bytes, so a 2-byte match is looked for directly among the 32 previous
    // positions, nearest first; only the short copy form can say length 2.
    if (best_len < 3 && i >= 1 && i + 1 < n) {
      for (size_t dist = 1; dist <= std::min<size_t>(32, i); ++dist)
        if (data[i - dist] == data[i] && data[i - dist + 1] == data[i + 1]) {
          best_len = 2;
          best_dist = dist;
          break;
        }
    }
    if (best_len >= 3 || (best_len == 2 && best_dist <= 32)) {
      size_t length = UsableLength(best_len);
      flush(i);
      w.Copy(best_dist, length);
      for (size_t k = 0; k < length; ++k) matches.Insert(i + k);
      i += length;
      pending = i;
    } else {
      matches.Insert(i);
      ++i;
    }
  }
  flush(n);
  return std::move(w.out);
}

std::vector<uint8_t> EncodeImageRunLength(std::span<const uint8_t> data) {
  std::vector<uint8_t> out;
  const size_t n = data.size();
  size_t literal_start = 0;
  auto flush = [&](size_t end) {
    while (literal_start < end) {
      size_t run = std::min<size_t>(128, end - literal_start);
      out.push_back(static_cast<uint8_t>(run - 1));
      out.insert(out.end(), data.begin() + literal_start, data.begin() + literal_start + run);
      literal_start += run;
    }
  };
  size_t i = 0;
  while (i < n) {
    size_t best_unit = 0, best_count = 0;
    for (size_t unit = 1; unit <= 4 && i + unit <= n; ++unit) {
      size_t count = 1;
      while (count < 8192 && i + (count + 1) * unit <= n &&
             std::memcmp(data.data() + i, data.data() + i + count * unit, unit) == 0)
        ++count;
      // A repeat must cover at least 2 × unit + 4 bytes: 6 repeats of one byte, 4 of two or three,
      // 3 of four. Ties keep the smaller unit.
      if (count * unit > best_count * best_unit && count * unit >= 2 * unit + 4) {
        best_unit = unit;
        best_count = count;
      }
    }
    if (best_unit == 0) {
      ++i;
      continue;
    }
    flush(i);
    size_t c = best_count - 1;
    // The code byte has the top bit set, unit - 1 in bits 5 and 6, and the high 5 bits of count -
    // 1. The low byte and one copy of the unit follow. Literal runs begin with run - 1, below
    // 0x80.
    out.push_back(static_cast<uint8_t>(0x80 | ((best_unit - 1) << 5) | (c >> 8)));
    out.push_back(static_cast<uint8_t>(c & 0xFF));
    out.insert(out.end(), data.begin() + i, data.begin() + i + best_unit);
    i += best_count * best_unit;
    literal_start = i;
  }
  flush(n);
  return out;
}

void ApplyLaneDelta(std::vector<uint8_t>& data) {
  // Runs from the end so each byte subtracts the unchanged byte four places back. The first four
  // bytes stay as they are.
  for (size_t i = data.size(); i-- > 4;) data[i] = static_cast<uint8_t>(data[i] - data[i - 4]);
}

std::vector<uint8_t> EncodeEngineImage(std::span<const uint8_t> bgra, int width, int height,
                                       PictureEncoding encoding) {
  std::vector<uint8_t> data(bgra.begin(), bgra.end());
  if (encoding.lane_delta) ApplyLaneDelta(data);
  uint32_t lz_size = 0;
  if (encoding.run_length) {
    data = EncodeImageRunLength(data);
    lz_size = static_cast<uint32_t>(data.size());
  }
  std::vector<uint8_t> packed = EncodeImageLz(data);
  std::vector<uint8_t> out(16, 0);
  // Byte 2 has 0x40 for run-length and 0x80 for lane delta. Bytes 4 to 7 hold the LZ output size
  // and 8 to 11 the run-length output size (0 without that stage), then width and height follow as
  // little-endian u16.
  out[2] = static_cast<uint8_t>((encoding.run_length ? 0x40 : 0) | (encoding.lane_delta ? 0x80 : 0));
  out[3] = 4;
  uint32_t packed_size = static_cast<uint32_t>(packed.size());
  for (int k = 0; k < 4; ++k) {
    out[4 + k] = (packed_size >> (8 * k)) & 0xFF;
    out[8 + k] = (lz_size >> (8 * k)) & 0xFF;
  }
  out[12] = width & 0xFF;
  out[13] = (width >> 8) & 0xFF;
  out[14] = height & 0xFF;
  out[15] = (height >> 8) & 0xFF;
  out.insert(out.end(), packed.begin(), packed.end());
  return out;
}

std::vector<uint8_t> MakePhotoLikePicture(int width, int height, uint32_t seed) {
  std::vector<uint8_t> px(size_t(width) * height * 4);
  uint32_t state = seed * 747796405u + 2891336453u;
  auto noise = [&]() {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 24) % 5) - 2;
  };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      double fx = double(x) / width, fy = double(y) / height;
      // Sky-like gradient above, a darker textured ground below, a bright disc.
      bool ground = fy > 0.6 + 0.05 * std::sin(fx * 12.0);
      double r = ground ? 70 + 40 * fx : 120 + 100 * fy;
      double g = ground ? 90 + 30 * std::sin(fx * 40) : 150 + 80 * fy;
      double b = ground ? 40 : 220 - 40 * fy;
      double dx = fx - 0.7, dy = fy - 0.25;
      if (dx * dx + dy * dy < 0.005) r = g = b = 250;
      uint8_t* p = &px[(size_t(y) * width + x) * 4];
      int n = (x / 8 + y / 8) % 3 == 0 ? noise() : 0;  // a little grain in patches
      p[0] = static_cast<uint8_t>(std::clamp(int(b) + n, 0, 255));
      p[1] = static_cast<uint8_t>(std::clamp(int(g) + n, 0, 255));
      p[2] = static_cast<uint8_t>(std::clamp(int(r) + n, 0, 255));
      p[3] = 255;
    }
  }
  return px;
}

}  // namespace writers
