// Engine picture decoding: LZ groups of eight items under a control byte, then run-length codes,
// then the per-byte-lane delta. Every count and distance is checked against both buffers.
#include "resources/picture_codec.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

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
// bytes may be written from `dest` on; with room to spare the copy moves 16 or 8 bytes at a
// time (never more than the distance, so each chunk reads only bytes already written) and may
// run up to 15 bytes past the match, which the next items overwrite.
inline void CopyMatch(uint8_t* dest, size_t distance, size_t length, size_t room) {
  const uint8_t* src = dest - distance;
  if (length + 16 <= room) {
    if (distance >= 16) {
      if (length > 64 && distance >= length) {
        std::memcpy(dest, src, length);
      } else {
        for (size_t k = 0; k < length; k += 16) std::memcpy(dest + k, src + k, 16);
      }
      return;
    }
    if (distance >= 8) {
      for (size_t k = 0; k < length; k += 8) std::memcpy(dest + k, src + k, 8);
      return;
    }
  }
  if (distance >= length) {
    std::memcpy(dest, src, length);
  } else if (length > 32) {
    // Long repeats of a short period: whole periods, doubling, each chunk read from behind
    // the writes.
    std::memcpy(dest, src, distance);
    size_t done = distance;
    while (done < length) {
      const size_t n = std::min(distance + done, length - done);
      std::memcpy(dest + done, src, n);
      done += n;
    }
  } else {
    for (size_t i = 0; i < length; ++i) dest[i] = src[i];
  }
}

// CopyMatch where at least length + 16 bytes may be written: 16 or 8 bytes at a time, and a
// period under 8 grown to a whole number of periods of at least 8 bytes first.
inline void CopyMatchWithRoom(uint8_t* dest, size_t distance, size_t length) {
  const uint8_t* src = dest - distance;
  if (distance >= 16) {
    for (size_t k = 0; k < length; k += 16) std::memcpy(dest + k, src + k, 16);
  } else if (distance >= 8) {
    for (size_t k = 0; k < length; k += 8) std::memcpy(dest + k, src + k, 8);
  } else {
    for (size_t i = 0; i < 8; ++i) dest[i] = src[i];
    const size_t back = distance * ((8 + distance - 1) / distance);
    for (size_t k = 8; k < length; k += 8) std::memcpy(dest + k, dest + k - back, 8);
  }
}

// Lengths of the three-byte copy form by its third byte.
constexpr size_t LongCopyLength(unsigned c) {
  return c <= 252 ? c + 3 : c == 253 ? 256 : c == 254 ? 1024 : 4096;
}

// The two- and three-byte copy forms (first byte 0x80 and above), told apart without a
// branch: they come mixed in no predictable order. Returns how many bytes follow the first.
inline size_t DecodeCopyForm(unsigned w, unsigned b, unsigned c, size_t& distance,
                             size_t& length) {
  const bool is_long = w >= 0xC0;
  distance = (is_long ? ((w & 0x3F) << 8 | b) : ((w & 0x3F) << 4 | b >> 4)) + 1;
  length = is_long ? LongCopyLength(c) : (b & 0x0F) + 3;
  return is_long ? 2 : 1;
}

}  // namespace

bool DecodeImageLz(std::span<const uint8_t> input, uint8_t* out, size_t target) {
  const uint8_t* in = input.data();
  const size_t in_size = input.size();
  size_t ip = 0, op = 0;
  // A group reads at most 1 + 8 × 41 bytes and writes at most 8 × 4096 (+ 16 of overrun).
  constexpr size_t kGroupInput = 1 + 8 * 41;
  constexpr size_t kGroupOutput = 8 * 4096 + 16;
  while (op < target) {
    if (in_size - ip >= kGroupInput && target - op >= kGroupOutput) {
      // Far from both ends: whole groups without a bound check per item.
      const unsigned control = in[ip++];
      for (int bit = 7; bit >= 0; --bit) {
        if (!((control >> bit) & 1)) {
          out[op++] = in[ip++];
          continue;
        }
        const unsigned w = in[ip++];
        size_t distance, length;
        if (w >= 0x80) {
          ip += DecodeCopyForm(w, in[ip], in[ip + 1], distance, length);
        } else if ((w & 3) == 3) {
          const size_t run = (w >> 2) + 9;
          std::memcpy(out + op, in + ip, 16);
          std::memcpy(out + op + 16, in + ip + 16, 16);
          if (run > 32) std::memcpy(out + op + 32, in + ip + 32, 8);
          ip += run;
          op += run;
          continue;
        } else {
          distance = (w >> 2) + 1;
          length = (w & 3) + 2;
        }
        if (distance > op) return false;
        CopyMatchWithRoom(out + op, distance, length);
        op += length;
      }
      continue;
    }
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
      if (w >= 0x80) {
        if (in_size - ip < 2) {
          if (w >= 0xC0 || ip >= in_size) return false;
        }
        const unsigned c = ip + 1 < in_size ? in[ip + 1] : 0;
        ip += DecodeCopyForm(w, in[ip], c, distance, length);
      } else if ((w & 3) == 3) {
        const size_t run = (w >> 2) + 9;
        if (run > in_size - ip || run > target - op) return false;
        std::memcpy(out + op, in + ip, run);
        ip += run;
        op += run;
        continue;
      } else {
        distance = (w >> 2) + 1;
        length = (w & 3) + 2;
      }
      if (distance > op || length > target - op) return false;
      CopyMatch(out + op, distance, length, target - op);
      op += length;
    }
  }
  return true;
}

namespace {

// The run-length stage, resumable: Decode(stop) runs codes until at least `stop` bytes (or
// the whole target) are written, so that later stages can follow it while the bytes are
// still in the cache.
struct RunLengthDecoder {
  const uint8_t* in;
  size_t in_size;
  uint8_t* out;
  size_t target;
  size_t ip = 0;
  size_t op = 0;

  bool Decode(size_t stop);
};

bool RunLengthDecoder::Decode(size_t stop) {
  if (stop > target) stop = target;
  // A code reads at most 129 bytes and writes at most 8192 × 4 (+ 16 of overrun).
  constexpr size_t kCodeInput = 129;
  constexpr size_t kCodeOutput = 8192 * 4 + 16;
  while (op < stop) {
    if (in_size - ip >= kCodeInput && target - op >= kCodeOutput) {
      // Far from both ends: 16 bytes at a time, the last store running past the code's
      // output, which the next code overwrites.
      const unsigned t = in[ip++];
      if (t < 0x80) {
        const size_t run = t + 1;
        for (size_t k = 0; k < run; k += 16) std::memcpy(out + op + k, in + ip + k, 16);
        ip += run;
        op += run;
        continue;
      }
      const size_t unit = ((t >> 5) & 3) + 1;
      const size_t total = ((t & 0x1F) * 256 + in[ip] + 1) * unit;
      uint8_t pattern[16];
      const uint8_t* value = in + ip + 1;
      if (unit == 3) {
        for (size_t i = 0; i < 15; ++i) pattern[i] = value[i % 3];
      } else {
        uint32_t v = 0;
        std::memcpy(&v, value, unit);
        const uint64_t spread = unit == 1 ? v * 0x0101010101010101ull
                              : unit == 2 ? v * 0x0001000100010001ull
                                          : v * 0x0000000100000001ull;
        std::memcpy(pattern, &spread, 8);
        std::memcpy(pattern + 8, &spread, 8);
      }
      ip += 1 + unit;
      // A period of 3 does not divide 16: those fills step 15 bytes, five whole values.
      const size_t step = unit == 3 ? 15 : 16;
      uint8_t* dest = out + op;
      for (size_t k = 0; k < total; k += step) std::memcpy(dest + k, pattern, 16);
      op += total;
      continue;
    }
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

}  // namespace

bool DecodeImageRunLength(std::span<const uint8_t> input, uint8_t* out, size_t target) {
  RunLengthDecoder decoder{input.data(), input.size(), out, target};
  return decoder.Decode(target);
}

namespace {

// Undoes the lane delta of `size` bytes whose lanes continue from `previous`, the last
// decoded pixel before them (0 at the start); `previous` becomes the last pixel of these.
void UndoLaneDeltaFrom(uint8_t* bytes, size_t size, uint32_t& previous) {
  size_t i = 0;
#if defined(__SSE2__)
  // Four pixels at once: a prefix sum over the 4-byte lanes of a vector, plus the last
  // decoded pixel of the vector before.
  __m128i carry = _mm_set1_epi32(static_cast<int>(previous));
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

}  // namespace

void UndoLaneDelta(uint8_t* bytes, size_t size) {
  uint32_t previous = 0;
  UndoLaneDeltaFrom(bytes, size, previous);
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
  if (!platform::PictureSizeAllowed(h.Width, h.Height)) return false;
  const uint64_t picture = uint64_t{h.Width} * h.Height * 4;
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
  const bool delta = (header.Flags & kImageFlagLaneDelta) != 0;
  if (!(header.Flags & kImageFlagRunLength)) {
    if (!DecodeImageLz(packed, pixels, picture)) return false;
    if (delta) UndoLaneDelta(pixels, picture);
    return true;
  }
  // Not cleared: the LZ stage writes every byte before the run-length stage reads it.
  std::unique_ptr<uint8_t[]> runs(new (std::nothrow) uint8_t[header.LzSize]);
  if (!runs) return false;
  if (!DecodeImageLz(packed, runs.get(), header.LzSize)) return false;
  // The run-length stage in steps, each step's bytes undone by the lane delta at once.
  constexpr size_t kStep = 32768;
  RunLengthDecoder decoder{runs.get(), header.LzSize, pixels, picture};
  uint32_t previous = 0;
  size_t undone = 0;
  while (decoder.op < picture) {
    if (!decoder.Decode(decoder.op + kStep)) return false;
    // Bytes before `op` are final; whole 16-byte blocks of them are undone now.
    const size_t ready = decoder.op == picture ? picture : decoder.op & ~size_t{15};
    if (delta && ready > undone) {
      UndoLaneDeltaFrom(pixels + undone, ready - undone, previous);
      undone = ready;
    }
  }
  return true;
}

bool DecodeEngineImage(std::span<const uint8_t> bytes, platform::BgraPicture& out) {
  EngineImageHeader header;
  if (!ReadEngineImageHeader(bytes, header)) return false;
  platform::BgraPicture picture;
  if (!platform::AllocatePicture(picture, header.Width, header.Height)) return false;
  if (!DecodeEngineImagePixels(bytes, header, picture.pixels.data())) return false;
  out = std::move(picture);
  return true;
}

}  // namespace resources
