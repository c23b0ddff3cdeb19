// Engine picture decoding against a plain byte-by-byte reading of the format: random streams of
// every LZ item and run-length code, long enough for the decoder's fast paths, built here and
// not by the encoder, so that a misreading shared by encoder and decoder shows.
#include <gtest/gtest.h>

#include <random>

#include "resources/picture_codec.h"
#include "writers/engine_picture_encoder.h"

namespace resources {
namespace {

using Bytes = std::vector<uint8_t>;

// An LZ stream of random items and the bytes it stands for, copied one at a time.
struct LzStream {
  Bytes packed;
  Bytes expect;
};

LzStream RandomLz(std::mt19937& rng, size_t at_least) {
  LzStream s;
  size_t control = 0;
  int bits = 0;
  auto item = [&](bool copy) {
    if (bits == 0) {
      control = s.packed.size();
      s.packed.push_back(0);
      bits = 8;
    }
    --bits;
    if (copy) s.packed[control] |= uint8_t(1u << bits);
  };
  auto pick = [&](unsigned lo, unsigned hi) {
    return std::uniform_int_distribution<unsigned>(lo, hi)(rng);
  };
  auto repeat = [&](size_t distance, size_t length) {
    for (size_t k = 0; k < length; ++k) s.expect.push_back(s.expect[s.expect.size() - distance]);
  };
  while (s.expect.size() < at_least) {
    const size_t op = s.expect.size();
    const unsigned form = op == 0 ? 0 : pick(0, 5);
    if (form == 0) {  // one literal byte
      item(false);
      uint8_t b = uint8_t(pick(0, 255));
      s.packed.push_back(b);
      s.expect.push_back(b);
    } else if (form == 1) {  // literal run: w < 0x80, w & 3 = 3, (w >> 2) + 9 bytes
      item(true);
      const unsigned w = pick(0, 31) << 2 | 3;
      s.packed.push_back(uint8_t(w));
      for (unsigned k = 0; k < (w >> 2) + 9; ++k) {
        uint8_t b = uint8_t(pick(0, 255));
        s.packed.push_back(b);
        s.expect.push_back(b);
      }
    } else if (form == 2) {  // short copy: distance (w >> 2) + 1, length (w & 3) + 2
      const unsigned d = pick(0, unsigned(std::min<size_t>(32, op)) - 1);
      const unsigned l = pick(0, 2);
      item(true);
      s.packed.push_back(uint8_t(d << 2 | l));
      repeat(d + 1, l + 2);
    } else if (form == 3) {  // two bytes: distance (w & 0x3F) × 16 + (b >> 4) + 1, length (b & 15) + 3
      const unsigned d = pick(0, unsigned(std::min<size_t>(1024, op)) - 1);
      const unsigned l = pick(0, 15);
      item(true);
      s.packed.push_back(uint8_t(0x80 | d >> 4));
      s.packed.push_back(uint8_t((d & 15) << 4 | l));
      repeat(d + 1, l + 3);
    } else {  // three bytes: distance (w & 0x3F) × 256 + b + 1, length by c
      const unsigned d = pick(0, unsigned(std::min<size_t>(form == 5 ? 16 : 16384, op)) - 1);
      const unsigned c = pick(0, 255);
      item(true);
      s.packed.insert(s.packed.end(), {uint8_t(0xC0 | d >> 8), uint8_t(d & 0xFF), uint8_t(c)});
      repeat(d + 1, c <= 252 ? c + 3 : c == 253 ? 256 : c == 254 ? 1024 : 4096);
    }
  }
  return s;
}

// A run-length stream of random codes and the bytes it stands for.
struct RunLengthStream {
  Bytes codes;
  Bytes expect;
};

RunLengthStream RandomRunLength(std::mt19937& rng, size_t at_least) {
  RunLengthStream s;
  auto pick = [&](unsigned lo, unsigned hi) {
    return std::uniform_int_distribution<unsigned>(lo, hi)(rng);
  };
  while (s.expect.size() < at_least) {
    if (pick(0, 1) == 0) {  // literal run of (t & 0x7F) + 1 bytes
      const unsigned t = pick(0, 127);
      s.codes.push_back(uint8_t(t));
      for (unsigned k = 0; k <= t; ++k) {
        uint8_t b = uint8_t(pick(0, 255));
        s.codes.push_back(b);
        s.expect.push_back(b);
      }
      continue;
    }
    // Fill: u = ((t >> 5) & 3) + 1 bytes, written ((t & 0x1F) × 256 + n) + 1 times.
    const unsigned u = pick(0, 3), high = pick(0, 3) == 0 ? pick(0, 31) : 0, n = pick(0, 255);
    s.codes.push_back(uint8_t(0x80 | u << 5 | high));
    s.codes.push_back(uint8_t(n));
    Bytes value;
    for (unsigned k = 0; k <= u; ++k) value.push_back(uint8_t(pick(0, 255)));
    s.codes.insert(s.codes.end(), value.begin(), value.end());
    for (unsigned c = 0; c < high * 256 + n + 1; ++c)
      s.expect.insert(s.expect.end(), value.begin(), value.end());
  }
  return s;
}

void ReferenceLaneDelta(Bytes& b) {
  for (size_t i = 4; i < b.size(); ++i) b[i] = uint8_t(b[i] + b[i - 4]);
}

TEST(ImageCodecReference, LzItemsInEveryPath) {
  std::mt19937 rng(7);
  for (size_t size : {40u, 3000u, 200000u, 1000000u}) {
    LzStream s = RandomLz(rng, size);
    Bytes out(s.expect.size() + 64, 0xEE);
    ASSERT_TRUE(DecodeImageLz(s.packed, out.data(), s.expect.size())) << size;
    ASSERT_EQ(Bytes(out.begin(), out.begin() + s.expect.size()), s.expect) << size;
    // Nothing is written past the target.
    EXPECT_EQ(Bytes(out.end() - 64, out.end()), Bytes(64, 0xEE)) << size;
  }
}

TEST(ImageCodecReference, RunLengthCodesInEveryPath) {
  std::mt19937 rng(11);
  for (size_t size : {100u, 50000u, 1000000u}) {
    RunLengthStream s = RandomRunLength(rng, size);
    Bytes out(s.expect.size() + 64, 0xEE);
    ASSERT_TRUE(DecodeImageRunLength(s.codes, out.data(), s.expect.size())) << size;
    ASSERT_EQ(Bytes(out.begin(), out.begin() + s.expect.size()), s.expect) << size;
    EXPECT_EQ(Bytes(out.end() - 64, out.end()), Bytes(64, 0xEE)) << size;
  }
}

TEST(ImageCodecReference, LaneDeltaOfAnySize) {
  std::mt19937 rng(3);
  for (size_t size : {0u, 3u, 4u, 15u, 16u, 17u, 61u, 64u, 1023u, 4096u}) {
    Bytes b(size);
    for (uint8_t& v : b) v = uint8_t(rng());
    Bytes expect = b;
    ReferenceLaneDelta(expect);
    UndoLaneDelta(b.data(), b.size());
    EXPECT_EQ(b, expect) << size;
  }
}

TEST(ImageCodecReference, AllStagesTogether) {
  // A 400 × 300 picture whose run-length data is random codes: the stages interleave in steps.
  std::mt19937 rng(5);
  const int w = 400, h = 300;
  const size_t picture = size_t(w) * h * 4;
  // Random codes up to a fill's length short of the picture, then literal runs to its end.
  RunLengthStream runs = RandomRunLength(rng, picture - 8192 * 4 - 1);
  for (size_t left = picture - runs.expect.size(); left > 0;) {
    const size_t n = std::min<size_t>(128, left);
    runs.codes.push_back(uint8_t(n - 1));
    for (size_t k = 0; k < n; ++k) {
      runs.codes.push_back(uint8_t(k * 31));
      runs.expect.push_back(uint8_t(k * 31));
    }
    left -= n;
  }
  ASSERT_EQ(runs.expect.size(), picture);
  Bytes packed = writers::EncodeImageLz(runs.codes);
  Bytes entry(16, 0);
  entry[2] = 0xC0;
  entry[3] = 4;
  for (int k = 0; k < 4; ++k) {
    entry[4 + k] = uint8_t(packed.size() >> (8 * k));
    entry[8 + k] = uint8_t(runs.codes.size() >> (8 * k));
  }
  entry[12] = uint8_t(w), entry[13] = uint8_t(w >> 8), entry[14] = uint8_t(h), entry[15] = uint8_t(h >> 8);
  entry.insert(entry.end(), packed.begin(), packed.end());
  Bytes expect = runs.expect;
  ReferenceLaneDelta(expect);
  platform::BgraPicture decoded;
  ASSERT_TRUE(DecodeEngineImage(entry, decoded));
  EXPECT_EQ(decoded.pixels, expect);
}

}  // namespace
}  // namespace resources
