// Engine picture decoding: hand-made byte vectors for each stage, malformed input, round trips
// through the encoder, and LoadImage's search order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/byte_reader.h"
#include "platform/kit.h"
#include "resources/archives.h"
#include "resources/picture_codec.h"
#include "resources/picture_loader.h"
#include "resources/resources_fixture.h"
#include "support/allocation_limit.h"
#include "writers/engine_picture_encoder.h"
#include "writers/jpeg_writer.h"

namespace resources {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Lz(const Bytes& in, size_t target, bool* ok = nullptr) {
  Bytes out(target, 0xEE);
  bool good = DecodeImageLz(in, out.data(), target);
  if (ok) *ok = good;
  return out;
}

Bytes Entry(uint8_t flags, uint16_t w, uint16_t h, const Bytes& packed, uint32_t lz_size = 0,
            uint8_t bpp = 4) {
  const uint32_t p = static_cast<uint32_t>(packed.size());
  const uint8_t head[16] = {0, 0, flags, bpp,
                            uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24),
                            uint8_t(lz_size), uint8_t(lz_size >> 8), uint8_t(lz_size >> 16),
                            uint8_t(lz_size >> 24), uint8_t(w), uint8_t(w >> 8), uint8_t(h),
                            uint8_t(h >> 8)};
  Bytes e(16 + packed.size());
  std::copy(head, head + 16, e.begin());
  std::copy(packed.begin(), packed.end(), e.begin() + 16);
  return e;
}

TEST(ImageLz, HandMadeItems) {
  bool ok = false;
  // Two literals, then a short copy: distance 2, length 4.
  EXPECT_EQ(Lz({0x20, 1, 2, (1 << 2) | 2}, 6, &ok), (Bytes{1, 2, 1, 2, 1, 2}));
  EXPECT_TRUE(ok);
  // A literal run of 9 bytes (w = 3).
  EXPECT_EQ(Lz({0x80, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 9), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // Medium form: distance 1, length 5 + 3.
  EXPECT_EQ(Lz({0x40, 7, 0x80, 0x05}, 9), Bytes(9, 7));
  // Long form: distance 1 and length 4096 (c = 255), 1024 (254), 256 (253), 200 (197).
  for (auto [c, length] : {std::pair{255, 4096}, {254, 1024}, {253, 256}, {197, 200}}) {
    EXPECT_EQ(Lz({0x40, 9, 0xC0, 0x00, uint8_t(c)}, length + 1, &ok), Bytes(length + 1, 9));
    EXPECT_TRUE(ok) << c;
  }
  // Long form distance: (1 × 256 + 2) + 1 = 259 back.
  Bytes source(259);
  for (size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i * 7);
  Bytes in;
  for (size_t i = 0; i < source.size(); i += 8) {  // literal groups
    in.push_back(0);
    for (size_t k = i; k < i + 8 && k < source.size(); ++k) in.push_back(source[k]);
  }
  // 259 = 32 groups of 8 + 3: the last group has 3 literals, then the copy item.
  in[in.size() - 4] = 0x10;
  in.insert(in.end(), {0xC1, 0x02, 0x00});
  Bytes expect = source;
  expect.insert(expect.end(), source.begin(), source.begin() + 3);
  EXPECT_EQ(Lz(in, 262, &ok), expect);
  EXPECT_TRUE(ok);
  // Complete after the eighth item of a group: no further control byte is needed.
  EXPECT_EQ(Lz({0, 1, 2, 3, 4, 5, 6, 7, 8}, 8, &ok), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(ok);
}

TEST(ImageLz, MalformedStreamsAreRefused) {
  struct Case {
    const char* what;
    Bytes in;
    size_t target;
  };
  const Case cases[] = {
      {"copy before the first byte", {0x80, 0x04}, 4},
      {"copy past the target", {0x40, 1, 0xC0, 0x00, 0xFF}, 100},
      {"literal run past the target", {0x80, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 5},
      {"literal run past the input", {0x80, 3, 1, 2}, 9},
      {"input ends early", {0x00, 1, 2}, 8},
      {"missing distance byte", {0x40, 1, 0xC0, 0x00}, 8},
  };
  for (const Case& c : cases) {
    bool ok = true;
    Lz(c.in, c.target, &ok);
    EXPECT_FALSE(ok) << c.what;
  }
}

TEST(ImageRunLength, FillsAndLiterals) {
  struct Case {
    Bytes in;
    size_t target;
    Bytes out;
  };
  const Case cases[] = {
      {{0xA0, 2, 'A', 'B'}, 6, {'A', 'B', 'A', 'B', 'A', 'B'}},                 // u = 2, count 3
      {{0xC0, 1, 'X', 'Y', 'Z'}, 6, {'X', 'Y', 'Z', 'X', 'Y', 'Z'}},             // u = 3, count 2
      {{0xE0, 1, 1, 2, 3, 4}, 8, {1, 2, 3, 4, 1, 2, 3, 4}},                     // u = 4
      {{0x80, 4, 7}, 5, {7, 7, 7, 7, 7}},                                        // u = 1
      {{0xA0, 9, 'A', 'B', 0x00, 'C'}, 5, {'A', 'B', 'A', 'B', 'C'}},            // cut to 2 units
      // A fill of u = 4 with 3 bytes left writes nothing and the next code follows.
      {{0x03, 1, 2, 3, 4, 0xE0, 0, 9, 9, 9, 9, 0x02, 5, 6, 7}, 7, {1, 2, 3, 4, 5, 6, 7}},
      {{0x9F, 0xFF, 1}, 8192, Bytes(8192, 1)},                                   // largest count
  };
  for (const Case& c : cases) {
    Bytes out(c.target, 0xEE);
    EXPECT_TRUE(DecodeImageRunLength(c.in, out.data(), c.target));
    EXPECT_EQ(out, c.out);
  }
  Bytes out(4);
  EXPECT_FALSE(DecodeImageRunLength(Bytes{0x05, 1, 2, 3, 4, 5, 6}, out.data(), 4));  // literal past R
  EXPECT_FALSE(DecodeImageRunLength(Bytes{0x01, 1, 2}, out.data(), 4));               // runs out
  EXPECT_FALSE(DecodeImageRunLength(Bytes{0xE0, 0, 1, 2}, out.data(), 4));            // short value
}

TEST(EngineImage, LaneDeltaVector) {
  // Two pixels stored as 10, 1, 2, 3, 5, 1, 1, 1 decode to 10, 1, 2, 3, 15, 2, 3, 4.
  platform::BgraPicture picture;
  ASSERT_TRUE(DecodeEngineImage(Entry(0x80, 2, 1, {0x00, 10, 1, 2, 3, 5, 1, 1, 1}), picture));
  EXPECT_EQ(picture.width, 2);
  EXPECT_EQ(picture.height, 1);
  EXPECT_EQ(picture.pixels, (Bytes{10, 1, 2, 3, 15, 2, 3, 4}));
  // Bytes wrap modulo 256 within each lane, never carrying into the next.
  ASSERT_TRUE(DecodeEngineImage(Entry(0x80, 2, 1, {0x00, 0xFF, 0x80, 1, 0, 1, 0x80, 0xFF, 0}), picture));
  EXPECT_EQ(picture.pixels, (Bytes{0xFF, 0x80, 1, 0, 0, 0, 0, 0}));
}

TEST(EngineImage, MalformedHeadersAreRefused) {
  const Bytes packed = {0x00, 1, 2, 3, 4, 5, 6, 7, 8};
  struct Case {
    const char* what;
    Bytes entry;
  };
  Bytes cut = Entry(0, 2, 1, packed);
  cut.pop_back();
  const Case cases[] = {
      {"three bytes per pixel", Entry(0, 2, 1, packed, 0, 3)},
      {"packed size beyond the entry", cut},
      {"short header", Bytes{0, 0, 0, 4, 0, 0}},
      {"size the data cannot expand to", Entry(0, 65535, 65535, packed)},
      {"run-length size that cannot give the picture", Entry(0x40, 4000, 4000, packed, 8)},
      {"run-length data not filling the picture", Entry(0x40, 2, 2, packed, 8)},
  };
  for (const Case& c : cases) {
    platform::BgraPicture picture;
    EXPECT_FALSE(DecodeEngineImage(c.entry, picture)) << c.what;
    EXPECT_TRUE(picture.pixels.empty()) << c.what;
  }
}

TEST(EngineImage, SizesBeyondTheLargestPictureAreRefusedBeforeDecoding) {
  const Bytes packed(200, 0);  // enough packed data for the claimed size to be plausible
  EngineImageHeader header;
  EXPECT_TRUE(ReadEngineImageHeader(Entry(0, 65535, 1, packed), header));  // any side
  EXPECT_TRUE(ReadEngineImageHeader(Entry(0x40, 10000, 10000, packed, 200 * 1300), header));
  EXPECT_FALSE(ReadEngineImageHeader(Entry(0x40, 10000, 10001, packed, 200 * 1300), header));
}

TEST(EngineImage, RoundTripsThroughTheEncoder) {
  const int w = 97, h = 61;
  const Bytes pixels = writers::MakePhotoLikePicture(w, h, 3);
  for (bool run_length : {false, true}) {
    for (bool lane_delta : {false, true}) {
      Bytes entry = writers::EncodeEngineImage(pixels, w, h, {run_length, lane_delta});
      platform::BgraPicture picture;
      ASSERT_TRUE(DecodeEngineImage(entry, picture)) << run_length << lane_delta;
      EXPECT_EQ(picture.pixels, pixels) << run_length << lane_delta;
      // Real back references: far smaller than the picture.
      EXPECT_LT(entry.size(), pixels.size() / 2) << run_length << lane_delta;
    }
  }
  // A picture decoded in several steps of the run-length and lane-delta stages.
  const Bytes large = writers::MakePhotoLikePicture(333, 211, 4);
  platform::BgraPicture decoded;
  ASSERT_TRUE(DecodeEngineImage(writers::EncodeEngineImage(large, 333, 211), decoded));
  EXPECT_EQ(decoded.pixels, large);
  // Long runs: one colour over a whole picture uses the longest copies.
  const Bytes flat(256 * 64 * 4, 0x40);
  platform::BgraPicture picture;
  ASSERT_TRUE(DecodeEngineImage(writers::EncodeEngineImage(flat, 256, 64, {false, false}), picture));
  EXPECT_EQ(picture.pixels, flat);
}

class LoadImageTest : public ::testing::Test {
 protected:
  testing::GameFolder game;
};

TEST_F(LoadImageTest, SearchOrderAndJpegAlpha) {
  const Bytes red = {0, 0, 255, 255}, green = {0, 255, 0, 255}, blue = {255, 0, 0, 128};
  auto picture = [](const Bytes& pixel) { return writers::EncodeEngineImage(pixel, 1, 1); };
  Bytes photo = writers::MakePhotoLikePicture(32, 16);
  for (size_t i = 3; i < photo.size(); i += 4) photo[i] = 7;  // alpha the JPEG drops
  const Bytes jpeg = writers::EncodeJpeg(photo, 32, 16);
  ASSERT_FALSE(jpeg.empty());
  ASSERT_TRUE(game.Write("kv_scr.kyv", writers::BuildScriptArchive({})));
  ASSERT_TRUE(game.Write("kv_gra.kyv", writers::BuildEngineArchive(writers::kKindPicture,
      {{"BOTH", picture(red)}, {"APPEND", picture(red)}, {"PLAIN", picture(blue)}, {"BAD", Bytes{1, 2}}})));
  ASSERT_TRUE(game.Write("kv_jpg.kyv", writers::BuildEngineArchive(writers::kKindJpeg,
      {{"BOTH", jpeg}, {"BROKEN", Bytes(jpeg.begin(), jpeg.begin() + 40)}})));
  ASSERT_TRUE(game.Write("kv_apnd2.kyv", writers::BuildEngineArchive(writers::kKindAppend,
      {{"APPEND", picture(green), 0, 1}})));
  ASSERT_EQ(OpenArchivesIn(game.path(), ""), 0);

  int soft = LoadImage("both");  // the JPEG archive first
  ASSERT_GE(soft, 0);
  int w = 0, h = 0;
  platform::QuerySoftImageSize(soft, &w, &h);
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 16);
  const uint8_t* px = platform::GetSoftImagePixels(soft);
  for (int i = 0; i < w * h; ++i) ASSERT_EQ(px[i * 4 + 3], 255) << i;
  platform::FreeSoftImage(soft);

  soft = LoadImage("append");  // append archive 2 before picture archive 1
  ASSERT_GE(soft, 0);
  EXPECT_EQ(Bytes(platform::GetSoftImagePixels(soft), platform::GetSoftImagePixels(soft) + 4), green);
  platform::FreeSoftImage(soft);

  platform::BgraPicture plain;
  ASSERT_EQ(LoadPicture("plain", plain), 0);
  EXPECT_EQ(plain.pixels, blue);  // alpha of an engine picture is kept
  EXPECT_EQ(LoadImage("missing"), -1);
  EXPECT_EQ(LoadImage("bad"), -1);     // a malformed entry is missing
  EXPECT_EQ(LoadImage("broken"), -1);  // so is an undecodable JPEG
}

// A picture that was found but is refused says so on stderr, one line naming it and the reason;
// a camera photo's size is not refused.
TEST_F(LoadImageTest, RefusedPicturesAreToldOnStderr) {
  const Bytes jpeg = writers::EncodeJpeg(writers::MakePhotoLikePicture(16, 16), 16, 16);
  ASSERT_TRUE(game.Write("kv_scr.kyv", writers::BuildScriptArchive({})));
  Bytes bad(16, 0);  // no four bytes per pixel
  Bytes cut = writers::EncodeEngineImage(Bytes{1, 2, 3, 4}, 1, 1);
  cut[4] += 1;  // one packed byte more than the file holds
  ASSERT_TRUE(game.Write("kv_gra.kyv", writers::BuildEngineArchive(writers::kKindPicture,
      {{"BAD", bad}, {"CUT", cut}})));
  ASSERT_TRUE(game.Write("kv_jpg.kyv", writers::BuildEngineArchive(writers::kKindJpeg,
      {{"HUGE", writers::SetJpegFrameSize(jpeg, 20000, 20000)}, {"BROKEN", Bytes(jpeg.begin(), jpeg.begin() + 40)},
       {"PHOTO", writers::SetJpegFrameSize(jpeg, 5640, 3172)}})));
  ASSERT_EQ(OpenArchivesIn(game.path(), ""), 0);
  struct Case {
    const char* name;
    const char* told;  // nullptr: nothing is said
  };
  const Case cases[] = {
      {"huge", "kyve: picture HUGE refused: 20000x20000 pixels is beyond the picture size limit\n"},
      {"broken", "kyve: picture BROKEN refused: "},
      {"bad", "kyve: picture BAD refused: its header is malformed"},
      {"cut", "kyve: picture CUT refused: the archive file ends before it"},
      {"missing", nullptr},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(LoadImage(c.name), -1) << c.name;
    const std::string told = ::testing::internal::GetCapturedStderr();
    if (!c.told) {
      EXPECT_EQ(told, "") << c.name;
      continue;
    }
    EXPECT_EQ(told.rfind(c.told, 0), 0u) << told;
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
  }
  // The photo's claimed size is taken; only its data is too short for it, so it shows.
  const int photo = LoadImage("photo");
  int w = 0, h = 0;
  EXPECT_EQ(platform::QuerySoftImageSize(photo, &w, &h), 0);
  EXPECT_EQ(w, 5640);
  EXPECT_EQ(h, 3172);
  platform::FreeSoftImage(photo);
}

// An engine picture is read by its own header, whatever size its archive record gives it
// (another archive writer may count it otherwise), in a picture archive as in an append
// archive; the file's end alone bounds it.
TEST_F(LoadImageTest, EnginePicturesAreReadByTheirHeader) {
  const Bytes photo = writers::MakePhotoLikePicture(24, 8);
  const Bytes entry = writers::EncodeEngineImage(photo, 24, 8);
  Bytes cut = entry;
  cut[4] += 1;  // one packed byte more than the file holds
  const int8_t kPicture = 1;
  ASSERT_TRUE(game.Write("kv_scr.kyv", writers::BuildScriptArchive({})));
  for (const char* file : {"kv_gra.kyv", "kv_apnd1.kyv"}) {
    SCOPED_TRACE(file);
    const bool append = std::string(file) == "kv_apnd1.kyv";
    Bytes archive = writers::BuildEngineArchive(append ? writers::kKindAppend : writers::kKindPicture,
        {{"SMALL", entry, 0, kPicture}, {"NONE", entry, 0, kPicture}, {"LARGE", entry, 0, kPicture},
         {"CUT", cut, 0, kPicture}});
    testing::SetRecordSize(archive, 0, 16);
    testing::SetRecordSize(archive, 1, 0);
    testing::SetRecordSize(archive, 2, 0x7FFFFFFF);
    ASSERT_TRUE(game.Write(file, archive));
    // The other archive holds none of them.
    ASSERT_TRUE(game.Write(append ? "kv_gra.kyv" : "kv_apnd1.kyv",
                           writers::BuildEngineArchive(append ? writers::kKindPicture : writers::kKindAppend, {})));
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(OpenArchivesIn(game.path(), ""), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    for (const char* name : {"small", "none", "large"}) {
      EXPECT_EQ(ImageExists(name), 1) << name;
      platform::BgraPicture picture;
      ASSERT_EQ(LoadPicture(name, picture), 0) << name;
      EXPECT_EQ(picture.pixels, photo) << name;
      const int soft = LoadImage(name);
      EXPECT_GE(soft, 0) << name;
      platform::FreeSoftImage(soft);
    }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(LoadImage("cut"), -1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("the archive file ends before it"),
              std::string::npos);
  }
}

// A picture record whose header runs past the end of the file is left out at start and said
// there once: the picture does not exist, and a load of it finds nothing and says nothing.
TEST_F(LoadImageTest, APictureWhoseHeaderPassesTheEndIsLeftOutAndSaidOnce) {
  const Bytes entry = writers::EncodeEngineImage(Bytes{1, 2, 3, 255}, 1, 1);
  ASSERT_TRUE(game.Write("kv_scr.kyv", writers::BuildScriptArchive({})));
  for (const char* file : {"kv_gra.kyv", "kv_apnd1.kyv"}) {
    SCOPED_TRACE(file);
    const bool append = std::string(file) == "kv_apnd1.kyv";
    Bytes archive = writers::BuildEngineArchive(append ? writers::kKindAppend : writers::kKindPicture,
        {{"WHOLE", entry, 0, 1}, {"SHORT", entry, 0, 1}});
    archive.resize(archive.size() - entry.size() + 10);  // SHORT keeps 10 of its 16 header bytes
    ASSERT_TRUE(game.Write(file, archive));
    ASSERT_TRUE(game.Write(append ? "kv_gra.kyv" : "kv_apnd1.kyv",
                           writers::BuildEngineArchive(append ? writers::kKindPicture : writers::kKindAppend, {})));
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(OpenArchivesIn(game.path(), ""), 0);
    const std::string& path = append ? Res.AppendArchives[1].path : Res.PictureArchives[1].path;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "kyve: " + path + ": 1 record reaches past the end of the file and is left out (SHORT)\n");
    EXPECT_EQ(ImageExists("whole"), 1);
    EXPECT_EQ(ImageExists("short"), 0);
    ::testing::internal::CaptureStderr();
    platform::BgraPicture picture;
    EXPECT_EQ(LoadPicture("whole", picture), 0);
    for (int attempt = 0; attempt < 2; ++attempt) {
      EXPECT_EQ(LoadPicture("short", picture), 1);
      EXPECT_EQ(LoadImage("short"), -1);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  }
}

// Memory that cannot hold a picture or its blend mask makes them missing; nothing
// is thrown at the frame loop.
TEST_F(LoadImageTest, MemoryFailureIsAMissingPicture) {
  constexpr int kSide = 512;
  const Bytes photo = writers::MakePhotoLikePicture(kSide, kSide);
  const Bytes engine = writers::EncodeEngineImage(photo, kSide, kSide);
  ASSERT_TRUE(game.Write("kv_scr.kyv", writers::BuildScriptArchive({})));
  ASSERT_TRUE(game.Write("kv_gra.kyv", writers::BuildEngineArchive(writers::kKindPicture,
      {{"ENGINE", engine}})));
  ASSERT_TRUE(game.Write("kv_jpg.kyv", writers::BuildEngineArchive(writers::kKindJpeg,
      {{"PHOTO", writers::EncodeJpeg(photo, kSide, kSide)}})));
  ASSERT_EQ(OpenArchivesIn(game.path(), ""), 0);
  const size_t picture_bytes = size_t{kSide} * kSide * 4;
  const int soft = LoadImage("engine");
  ASSERT_GE(soft, 0);
  {
    test_support::AllocationLimit limit(picture_bytes);
    platform::BgraPicture picture;
    for (const char* name : {"engine", "photo"}) {
      EXPECT_EQ(LoadImage(name), -1) << name;
      EXPECT_EQ(LoadPicture(name, picture), 1) << name;
    }
    EXPECT_FALSE(DecodeEngineImage(engine, picture));
    // A graph holds the picture's own bytes; only a blend mask needs room of its own.
    const int shared = platform::GraphFromSoftImage(soft);
    EXPECT_GE(shared, 0);
    platform::FreeGraph(shared);
    EXPECT_EQ(platform::BlendGraphFromSoftImage(soft), -1);
  }
  const int graph = platform::GraphFromSoftImage(soft);
  EXPECT_GE(graph, 0);
  platform::FreeGraph(graph);
  platform::FreeSoftImage(soft);
  const int photo_soft = LoadImage("photo");
  EXPECT_GE(photo_soft, 0);
  platform::FreeSoftImage(photo_soft);
}

TEST_F(LoadImageTest, SavesA32BitBmp) {
  platform::BgraPicture picture{2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};
  ASSERT_TRUE(SavePictureToBmp(game.Sub("out.bmp"), picture));
  auto bytes = platform::ReadWholeFile(game.Sub("out.bmp"));
  ASSERT_TRUE(bytes);
  ASSERT_EQ(bytes->size(), 54u + 16u);
  EXPECT_EQ((*bytes)[28], 32);  // bits per pixel
  // Rows bottom-up: the file's first row is the picture's last.
  EXPECT_EQ(Bytes(bytes->begin() + 54, bytes->begin() + 62), (Bytes{9, 10, 11, 12, 13, 14, 15, 16}));
  int soft = platform::NewArgbSoftImage(2, 2);
  std::copy(picture.pixels.begin(), picture.pixels.end(), platform::GetSoftImagePixels(soft));
  ASSERT_TRUE(SaveSoftImageToBmp(game.Sub("soft.bmp"), soft));
  EXPECT_EQ(platform::ReadWholeFile(game.Sub("soft.bmp")), bytes);
  platform::FreeSoftImage(soft);
}

}  // namespace
}  // namespace resources
