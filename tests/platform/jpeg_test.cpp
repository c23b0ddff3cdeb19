// JPEG decoding into B, G, R, A: size, colours near the source, alpha 255, refusals, and the
// limits on size, scans and memory.
#include "platform/jpeg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "support/allocation_limit.h"

#include "writers/engine_picture_encoder.h"
#include "writers/jpeg_writer.h"

namespace platform {
namespace {

// The mean difference of B, G and R from the source over the first `bytes` bytes, or -1 when a
// pixel there is not opaque.
double MeanColourError(const BgraPicture& picture, const std::vector<uint8_t>& source, size_t bytes) {
  double error = 0;
  for (size_t i = 0; i < bytes; ++i) {
    if (i % 4 != 3)
      error += std::abs(int(picture.pixels[i]) - int(source[i]));
    else if (picture.pixels[i] != 255)
      return -1;
  }
  return error / (bytes * 3 / 4);
}

TEST(Jpeg, DecodesToOpaqueBgra) {
  std::vector<uint8_t> source = writers::MakePhotoLikePicture(40, 24);
  std::vector<uint8_t> jpeg = writers::EncodeJpeg(source, 40, 24, 95);
  BgraPicture picture;
  ASSERT_TRUE(DecodeJpeg(jpeg, picture));
  ASSERT_EQ(picture.width, 40);
  ASSERT_EQ(picture.height, 24);
  const double error = MeanColourError(picture, source, source.size());  // B, G, R in that order
  EXPECT_GE(error, 0.0);
  EXPECT_LT(error, 6.0);
}

// Data that holds no picture at all is refused with the decoder's reason.
TEST(Jpeg, MalformedDataIsRefused) {
  std::vector<uint8_t> jpeg = writers::EncodeJpeg(writers::MakePhotoLikePicture(16, 16), 16, 16);
  BgraPicture picture;
  for (size_t cut : {size_t{0}, size_t{2}, size_t{30}, jpeg.size() / 3}) {
    EXPECT_FALSE(DecodeJpeg(std::span(jpeg).first(cut), picture)) << cut;
    EXPECT_FALSE(JpegRefusal().empty()) << cut;
  }
  std::vector<uint8_t> noise(500, 0x5A);
  EXPECT_FALSE(DecodeJpeg(noise, picture));
  EXPECT_TRUE(picture.pixels.empty());
}

// Damage the decoder only warns about still gives the picture, as far as its data goes.
TEST(Jpeg, PicturesTheDecoderWarnsAboutAreShown) {
  const std::vector<uint8_t> source = writers::MakePhotoLikePicture(64, 64);
  const std::vector<uint8_t> jpeg = writers::EncodeJpeg(source, 64, 64, 95);
  auto with_stray_bytes_before = [&](uint8_t marker) {
    std::vector<uint8_t> out = jpeg;
    for (size_t i = 2; i + 1 < out.size(); ++i) {
      if (out[i] == 0xFF && out[i + 1] == marker) {
        out.insert(out.begin() + static_cast<ptrdiff_t>(i), {0x12, 0x34});
        break;
      }
    }
    return out;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> jpeg;
    int whole_rows;  // rows that must still match the source
  };
  const Case cases[] = {
      {"two stray bytes before a table", with_stray_bytes_before(0xC4), 64},
      {"two stray bytes before the end", with_stray_bytes_before(0xD9), 64},
      {"the last bytes cut off", std::vector<uint8_t>(jpeg.begin(), jpeg.end() - 40), 32},
      {"cut in the middle of the scan", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() * 3 / 5), 16},
  };
  for (const Case& c : cases) {
    BgraPicture picture;
    ASSERT_TRUE(DecodeJpeg(c.jpeg, picture)) << c.what << ": " << JpegRefusal();
    ASSERT_EQ(picture.width, 64) << c.what;
    ASSERT_EQ(picture.height, 64) << c.what;
    const double error = MeanColourError(picture, source, size_t{64} * 4 * c.whole_rows);
    EXPECT_GE(error, 0.0) << c.what;
    EXPECT_LT(error, 6.0) << c.what;
  }
}

// CMYK pictures as photo tools write them (inverted, YCCK with Adobe's marker) show their colours.
TEST(Jpeg, CmykPicturesShowTheirColours) {
  const std::vector<uint8_t> source = writers::MakePhotoLikePicture(48, 32);
  std::vector<uint8_t> cmyk(source.size());
  for (size_t i = 0; i < source.size(); i += 4) {
    // Inverted ink: the darkest part becomes black, the rest each colour's share of it.
    const int b = source[i], g = source[i + 1], r = source[i + 2];
    const int k = std::max({r, g, b});
    cmyk[i + 3] = static_cast<uint8_t>(k);
    for (int j = 0; j < 3; ++j) {
      const int value = j == 0 ? r : j == 1 ? g : b;
      cmyk[i + j] = static_cast<uint8_t>(k == 0 ? 255 : (value * 255 + k / 2) / k);
    }
  }
  const std::vector<uint8_t> jpeg = writers::EncodeCmykJpeg(cmyk, 48, 32);
  ASSERT_FALSE(jpeg.empty());
  BgraPicture picture;
  ASSERT_TRUE(DecodeJpeg(jpeg, picture)) << JpegRefusal();
  ASSERT_EQ(picture.pixels.size(), source.size());
  const double error = MeanColourError(picture, source, source.size());
  EXPECT_GE(error, 0.0);
  EXPECT_LT(error, 6.0);
}

TEST(Jpeg, ProgressiveAndGreyPicturesDecode) {
  const std::vector<uint8_t> source = writers::MakePhotoLikePicture(48, 32);
  for (const writers::JpegOptions& options :
       {writers::JpegOptions{90, true, false}, writers::JpegOptions{90, false, true},
        writers::JpegOptions{90, true, true}}) {
    BgraPicture picture;
    ASSERT_TRUE(DecodeJpeg(writers::EncodeJpeg(source, 48, 32, options), picture));
    EXPECT_EQ(picture.width, 48);
    EXPECT_EQ(picture.pixels.size(), source.size());
  }
  // A correct progression just under the decoder's scan limit is a whole picture.
  const std::vector<uint8_t> long_progression = writers::FlatGreyProgressiveJpeg(24, 16, 35);
  ASSERT_EQ(writers::CountJpegScans(long_progression), 491);
  BgraPicture grey;
  ASSERT_TRUE(DecodeJpeg(long_progression, grey));
  std::vector<uint8_t> mid_grey(24 * 16 * 4, 128);
  for (size_t i = 3; i < mid_grey.size(); i += 4) mid_grey[i] = 255;
  EXPECT_EQ(grey.pixels, mid_grey);
}

// Pictures whose decoding would hold the engine's thread or that are corrupt are refused; the
// outcome, not the time, shows the bound.
TEST(Jpeg, CostlyOrCorruptPicturesAreRefused) {
  const std::vector<uint8_t> photo = writers::MakePhotoLikePicture(16, 16);
  const std::vector<uint8_t> progressive = writers::EncodeJpeg(photo, 16, 16, {85, true, false});
  const std::vector<uint8_t> baseline = writers::EncodeJpeg(photo, 16, 16);
  struct Case {
    const char* what;
    std::vector<uint8_t> jpeg;
  };
  const Case cases[] = {
      {"a huge claimed size and a refinement scan 2000 times",
       writers::RepeatLastJpegScan(writers::SetJpegFrameSize(progressive, 16384, 16384), 2000)},
      {"a refinement scan 2000 times at the real size",
       writers::RepeatLastJpegScan(progressive, 2000)},
      {"a correct progression of more scans than the limit",
       writers::FlatGreyProgressiveJpeg(24, 16, 63)},
      {"a JPEG with only tables", std::vector<uint8_t>(baseline.begin(), baseline.begin() + baseline.size() / 3)},
  };
  for (const Case& c : cases) {
    BgraPicture picture;
    EXPECT_FALSE(DecodeJpeg(c.jpeg, picture)) << c.what;
    EXPECT_TRUE(picture.pixels.empty()) << c.what;
    EXPECT_FALSE(JpegRefusal().empty()) << c.what;
  }
  ASSERT_GT(writers::CountJpegScans(cases[0].jpeg), 2000);
}

// Camera photos of any size pass; a header claiming more than 100 million pixels is refused.
TEST(Jpeg, ClaimedSizesBeyondTheLimitAreRefusedBeforeDecoding) {
  const std::vector<uint8_t> jpeg =
      writers::EncodeJpeg(writers::MakePhotoLikePicture(16, 16), 16, 16);
  struct Case {
    int width, height;
    bool allowed;
  };
  // The decoder itself takes at most 65,500 pixels a side.
  const Case cases[] = {{5640, 3172, true},   {3172, 5640, true},    {8193, 16, true},
                        {65500, 1526, true},  {1526, 65500, true},   {10000, 10000, true},
                        {10000, 10001, false}, {65500, 1527, false}, {16384, 16384, false},
                        {65535, 65535, false}};
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
    int w = 0, h = 0;
    EXPECT_EQ(ReadJpegSize(writers::SetJpegFrameSize(jpeg, c.width, c.height), w, h), c.allowed)
        << what;
    EXPECT_EQ(PictureSizeAllowed(c.width, c.height), c.allowed) << what;
    EXPECT_EQ(JpegRefusal().empty(), c.allowed) << what;
  }
  // A refused header leaves nothing behind for the next picture.
  BgraPicture picture;
  EXPECT_TRUE(DecodeJpeg(jpeg, picture));
  EXPECT_FALSE(PictureSizeAllowed(0, 16));
  EXPECT_FALSE(PictureSizeAllowed(int64_t{1} << 40, int64_t{1} << 40));
  EXPECT_TRUE(PictureSizeAllowed(65535, 16));  // an engine picture's widest
  EXPECT_FALSE(PictureSizeAllowed(65536, 16));
}

TEST(Jpeg, MemoryThatCannotHoldThePictureIsARefusal) {
  const std::vector<uint8_t> jpeg =
      writers::EncodeJpeg(writers::MakePhotoLikePicture(512, 512), 512, 512);
  BgraPicture picture;
  {
    test_support::AllocationLimit limit(512 * 512 * 4);
    EXPECT_FALSE(DecodeJpeg(jpeg, picture));
    EXPECT_FALSE(AllocatePicture(picture, 512, 512));
    EXPECT_TRUE(picture.pixels.empty());
  }
  EXPECT_TRUE(DecodeJpeg(jpeg, picture));
}

}  // namespace
}  // namespace platform
