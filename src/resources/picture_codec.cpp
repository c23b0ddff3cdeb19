// Engine picture decoding: LZ groups of eight items under a control byte, then run-length codes,
// then the per-byte-lane delta. Every count and distance is checked against both buffers.
#include "resources/picture_codec.h"

#include <algorithm>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <vector>

#include "platform/byte_reader.h"

namespace resources {

namespace {

// The most output one input byte can stand for: an LZ copy of 4096 bytes from three bytes,
// and a run-length fill of 8192 four-byte values from six bytes.
constexpr uint64_t kMaxLzExpansion = 4096 / 3 + 1;
constexpr uint64_t kMaxRunLengthExpansion = 8192 * 4 / 6 + 1;
constexpr uint64_t kMaxPictureBytes = uint64_t{1} << 30;

// Copies `n` bytes (at most 128) in 16-byte steps when `room` bytes may be written at `dest`
// and read at `src`; short copies are the common case and a library call costs more.
inline void CopyShort(uint8_t* dest, const uint8_t* src, size_t n, size_t room) {
  if (n + 16 <= room) {
    for (size_t k = 0; k < n; k += 16) std::memcpy(dest + k, src + k, 16);
  } else {
    std::memcpy(dest, src, n);
  }
}

// Copies a match of `length` bytes from `distance` back, as a byte-by-byte copy would: a
// length greater than the distance repeats the last `distance` bytes. `room` is how many
// bytes may be written from `dest` on; short copies with room to spare move 16 bytes at once
// and let the last chunk run past the match, to be overwritten by the next items.
inline void CopyMatch(uint8_t* dest, size_t distance, size_t length, size_t room) {
  const uint8_t* src = dest - distance;
  if (distance >= length) {
    if (length <= 16 && distance >= 16 && room >= 16)
      std::memcpy(dest, src, 16);
    else
      std::memcpy(dest, src, length);
    return;
  }
  if (length > 32) {
    // Long repeats: whole periods, doubling, each chunk read from well behind the writes.
    std::memcpy(dest, src, distance);
    size_t done = distance;
    while (done < length) {
      const size_t n = std::min(distance + done, length - done);
      std::memcpy(dest + done, src, n);
      done += n;
    }
    return;
  }
  if (distance >= 8 && length + 8 <= room) {
    for (size_t k = 0; k < length; k += 8) std::memcpy(dest + k, src + k, 8);
    return;
  }
  for (size_t i = 0; i < length; ++i) dest[i] = src[i];
}

}  // namespace

bool DecodeImageLz(std::span<const uint8_t> input, uint8_t* out, size_t target) {
  const uint8_t* in = input.data();
  const size_t in_size = input.size();
  size_t ip = 0, op = 0;
  while (op < target) {
    if (ip >= in_size) return false;
    const unsigned control = in[ip++];
    int bits = 8;
    while (bits > 0 && op < target) {
      const unsigned rest = (control << (8 - bits)) & 0xFF;  // the unused bits, at the top
      if (!(rest & 0x80)) {
        // A stretch of literal items, copied together.
        size_t n = rest ? static_cast<size_t>(__builtin_clz(rest) - 24) : 8;
        n = std::min({n, static_cast<size_t>(bits), target - op});
        if (n > in_size - ip) return false;
        if (ip + 8 <= in_size && op + 8 <= target)
          std::memcpy(out + op, in + ip, 8);
        else
          std::memcpy(out + op, in + ip, n);
        ip += n;
        op += n;
        bits -= static_cast<int>(n);
        continue;
      }
      --bits;
      if (ip >= in_size) return false;
      const unsigned w = in[ip++];
      size_t distance, length;
      if (w < 0x80) {
        if ((w & 3) == 3) {
          const size_t run = (w >> 2) + 9;
          if (run > in_size - ip || run > target - op) return false;
          CopyShort(out + op, in + ip, run, std::min(in_size - ip, target - op));
          ip += run;
          op += run;
          continue;
        }
        distance = (w >> 2) + 1;
        length = (w & 3) + 2;
      } else if (w < 0xC0) {
        if (ip >= in_size) return false;
        const unsigned b = in[ip++];
        distance = (w & 0x3F) * 16 + (b >> 4) + 1;
        length = (b & 0x0F) + 3;
      } else {
        if (in_size - ip < 2) return false;
        const unsigned b = in[ip], c = in[ip + 1];
        ip += 2;
        distance = (w & 0x3F) * 256 + b + 1;
        length = c <= 252 ? c + 3 : c == 253 ? 256 : c == 254 ? 1024 : 4096;
      }
      if (distance > op || length > target - op) return false;
      CopyMatch(out + op, distance, length, target - op);
      op += length;
    }
  }
  return true;
}

bool DecodeImageRunLength(std::span<const uint8_t> input, uint8_t* out, size_t target) {
  const uint8_t* in = input.data();
  const size_t in_size = input.size();
  size_t ip = 0, op = 0;
  while (op < target) {
    if (ip >= in_size) return false;
    const unsigned t = in[ip++];
    if (t < 0x80) {
      const size_t run = (t & 0x7F) + 1;
      if (run > in_size - ip || run > target - op) return false;
      CopyShort(out + op, in + ip, run, std::min(in_size - ip, target - op));
      ip += run;
      op += run;
      continue;
    }
    if (ip >= in_size) return false;
    const size_t unit = ((t >> 5) & 3) + 1;
    size_t count = (t & 0x1F) * 256 + in[ip++] + 1;
    if (unit > in_size - ip) return false;
    const uint8_t* value = in + ip;
    ip += unit;
    // A fill that would pass the end is cut to the whole units that fit.
    if (count * unit > target - op) count = (target - op) / unit;
    uint8_t* dest = out + op;
    const size_t total = count * unit;
    if (unit == 1 && total >= 64) {
      std::memset(dest, value[0], total);
    } else if (total > 0) {
      // The value once, then a copy of it from `unit` bytes back: the same as repeating it.
      std::memcpy(dest, value, unit);
      CopyMatch(dest + unit, unit, total - unit, target - op - unit);
    }
    op += count * unit;
  }
  return true;
}

void UndoLaneDelta(uint8_t* bytes, size_t size) {
  size_t i = 0;
  uint32_t previous = 0;
#if defined(__SSE2__)
  // Four pixels at once: a prefix sum over the 4-byte lanes of a vector, plus the last
  // decoded pixel of the vector before.
  __m128i carry = _mm_setzero_si128();
  for (; i + 16 <= size; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    v = _mm_add_epi8(v, _mm_slli_si128(v, 4));
    v = _mm_add_epi8(v, _mm_slli_si128(v, 8));
    v = _mm_add_epi8(v, carry);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + i), v);
    carry = _mm_shuffle_epi32(v, 0xFF);
  }
  previous = static_cast<uint32_t>(_mm_cvtsi128_si32(carry));
#endif
  // The rest a word at a time: a byte-wise add without carries between the bytes.
  for (; i + 4 <= size; i += 4) {
    uint32_t stored;
    std::memcpy(&stored, bytes + i, 4);
    const uint32_t low = (stored & 0x7F7F7F7Fu) + (previous & 0x7F7F7F7Fu);
    previous = low ^ ((stored ^ previous) & 0x80808080u);
    std::memcpy(bytes + i, &previous, 4);
  }
  for (size_t k = 0; i < size; ++i, ++k)
    bytes[i] = static_cast<uint8_t>(bytes[i] + ((previous >> (8 * k)) & 0xFF));
}

bool ReadEngineImageHeader(std::span<const uint8_t> bytes, EngineImageHeader& header) {
  platform::ByteReader reader(bytes);
  reader.Skip(2);
  EngineImageHeader h;
  h.Flags = reader.U8();
  h.BytesPerPixel = reader.U8();
  h.PackedSize = reader.U32();
  h.LzSize = reader.U32();
  h.Width = reader.U16();
  h.Height = reader.U16();
  if (reader.Failed() || h.BytesPerPixel != 4) return false;
  if (h.PackedSize > bytes.size() - kEngineImageHeaderSize) return false;
  const uint64_t picture = uint64_t{h.Width} * h.Height * 4;
  if (picture > kMaxPictureBytes) return false;
  if (h.Flags & kImageFlagRunLength) {
    if (h.LzSize > uint64_t{h.PackedSize} * kMaxLzExpansion) return false;
    if (picture > uint64_t{h.LzSize} * kMaxRunLengthExpansion) return false;
  } else if (picture > uint64_t{h.PackedSize} * kMaxLzExpansion) {
    return false;
  }
  header = h;
  return true;
}

bool DecodeEngineImagePixels(std::span<const uint8_t> bytes, const EngineImageHeader& header,
                             uint8_t* pixels) {
  const size_t picture = size_t{header.Width} * header.Height * 4;
  std::span<const uint8_t> packed = bytes.subspan(kEngineImageHeaderSize, header.PackedSize);
  if (header.Flags & kImageFlagRunLength) {
    // Not cleared: the LZ stage writes every byte before the run-length stage reads it.
    std::unique_ptr<uint8_t[]> runs(new uint8_t[header.LzSize]);
    if (!DecodeImageLz(packed, runs.get(), header.LzSize)) return false;
    if (!DecodeImageRunLength({runs.get(), header.LzSize}, pixels, picture)) return false;
  } else if (!DecodeImageLz(packed, pixels, picture)) {
    return false;
  }
  if (header.Flags & kImageFlagLaneDelta) UndoLaneDelta(pixels, picture);
  return true;
}

bool DecodeEngineImage(std::span<const uint8_t> bytes, platform::BgraPicture& out) {
  EngineImageHeader header;
  if (!ReadEngineImageHeader(bytes, header)) return false;
  std::vector<uint8_t> pixels(size_t{header.Width} * header.Height * 4);
  if (!DecodeEngineImagePixels(bytes, header, pixels.data())) return false;
  out.width = header.Width;
  out.height = header.Height;
  out.pixels = std::move(pixels);
  return true;
}

}  // namespace resources
