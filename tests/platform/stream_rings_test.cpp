// Stream rings on the manual mixer: the cursor in bytes, wrapping writes, once and looped
// play, stop and resume, the volume in hundredths of a decibel, refused arguments.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "platform/kit_audio.h"

namespace {

// Each test gets the manual mixer, where audio advances only when a test mixes frames, and shuts
// it down afterwards.
class StreamRings : public ::testing::Test {
 protected:
  void SetUp() override { platform::kit_testing::UseManualAudio(); }
  void TearDown() override { platform::ShutdownAudio(); }
  // The mixer writes interleaved stereo, so the even indices are the left channel; comparing only
  // those keeps the checks independent of the ring's channel count.
  static std::vector<int16_t> LeftOfMix(int frames) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2), left;
    platform::kit_testing::MixAudioFrames(frames, out.data());
    for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
    return left;
  }
};

// Refused: three or zero channels, rates just outside 1000 to 192000, empty or negative sizes,
// sizes that are not whole frames (402 is not a multiple of 4 stereo bytes, 401 not of 2 mono
// bytes), and more than 64 MiB.
TEST_F(StreamRings, RefusesWhatDoesNotMakeARing) {
  struct Case {
    int rate, channels, bytes;
  } cases[] = {{44100, 3, 400}, {44100, 0, 400}, {999, 2, 400}, {192001, 2, 400},
               {44100, 2, 0},   {44100, 2, -4},  {44100, 2, 402}, {44100, 1, 401},
               {44100, 2, (64 << 20) + 4}};
  for (const Case& c : cases)
    EXPECT_EQ(platform::NewStreamBuffer(c.rate, c.channels, c.bytes), -1) << c.rate << " " << c.channels << " " << c.bytes;
  // A 20-byte mono ring: offset 20 is past the last byte, and a 22-byte write is larger than the
  // whole ring.
  int ring = platform::NewStreamBuffer(44100, 1, 20);
  ASSERT_GT(ring, 0);
  int16_t data[4] = {};
  EXPECT_EQ(platform::WriteStreamBuffer(ring, 20, data, 2), -1);
  EXPECT_EQ(platform::WriteStreamBuffer(ring, -2, data, 2), -1);
  EXPECT_EQ(platform::WriteStreamBuffer(ring, 0, data, 22), -1);
  EXPECT_EQ(platform::WriteStreamBuffer(ring, 0, nullptr, 2), -1);
  EXPECT_EQ(platform::SetStreamPlayCursor(ring, 20), -1);
  // Once freed, every call on the handle fails, a second free included.
  EXPECT_EQ(platform::FreeStreamBuffer(ring), 0);
  EXPECT_EQ(platform::GetStreamPlayCursor(ring), -1);
  EXPECT_EQ(platform::WriteStreamBuffer(ring, 0, data, 2), -1);
  EXPECT_EQ(platform::FreeStreamBuffer(ring), -1);
}

TEST_F(StreamRings, PlaysRoundTheRingWithAWrappingWriteAndACursorInBytes) {
  int ring = platform::NewStreamBuffer(44100, 1, 16);  // eight frames
  ASSERT_GT(ring, 0);
  std::vector<int16_t> values(8);
  std::iota(values.begin(), values.end(), 1);
  // Frames 6, 7 then 0 .. 5: the write wraps at the end of the ring.
  std::vector<int16_t> rotated = {7, 8, 1, 2, 3, 4, 5, 6};
  // Byte 12 is frame 6, so the first two samples fill frames 6 and 7 and the rest wrap to frames 0
  // to 5, leaving the ring holding 1 to 8 in order.
  EXPECT_EQ(platform::WriteStreamBuffer(ring, 12, rotated.data(), 16), 0);
  EXPECT_EQ(platform::PlayStreamBuffer(ring, 1), 0);
  EXPECT_EQ(LeftOfMix(5), (std::vector<int16_t>{1, 2, 3, 4, 5}));
  // Five mono frames of 2 bytes each put the cursor at byte 10.
  EXPECT_EQ(platform::GetStreamPlayCursor(ring), 10);
  EXPECT_EQ(LeftOfMix(5), (std::vector<int16_t>{6, 7, 8, 1, 2}));
  // The looped ring wraps after frame 7, so two more frames leave the cursor at frame 2, byte 4.
  EXPECT_EQ(platform::GetStreamPlayCursor(ring), 4);
  EXPECT_EQ(platform::IsStreamPlaying(ring), 1);
  // Stopped, the cursor stays; played again it goes on from there.
  EXPECT_EQ(platform::StopStreamBuffer(ring), 0);
  EXPECT_EQ(LeftOfMix(2), (std::vector<int16_t>{0, 0}));
  EXPECT_EQ(platform::GetStreamPlayCursor(ring), 4);
  platform::PlayStreamBuffer(ring, 0);
  // Played once from frame 2, the ring gives 3 to 8, then silence at its end.
  EXPECT_EQ(LeftOfMix(8), (std::vector<int16_t>{3, 4, 5, 6, 7, 8, 0, 0}));
  EXPECT_EQ(platform::IsStreamPlaying(ring), 0);  // once: stopped at the end
  // Byte 6 is frame 3, which holds 4.
  EXPECT_EQ(platform::SetStreamPlayCursor(ring, 6), 0);
  platform::PlayStreamBuffer(ring, 1);
  EXPECT_EQ(LeftOfMix(2), (std::vector<int16_t>{4, 5}));
}

TEST_F(StreamRings, VolumeInHundredthsOfADecibel) {
  // Gain is 10^(cB/2000), capped at unity: -600 gives about 0.501 of 20000, -2000 a tenth, and
  // -10000 or less silence.
  struct Case {
    int centibels;
    int16_t left;
  } cases[] = {{0, 20000}, {500, 20000}, {-600, 10024}, {-2000, 2000}, {-10000, 0}, {-12000, 0}};
  int ring = platform::NewStreamBuffer(22050, 2, 8 * 4);
  ASSERT_GT(ring, 0);
  std::vector<int16_t> loud(16, 20000);
  platform::WriteStreamBuffer(ring, 0, loud.data(), 32);
  platform::PlayStreamBuffer(ring, 1);
  for (const Case& c : cases) {
    EXPECT_EQ(platform::SetStreamVolumeCentibels(ring, c.centibels), 0);
    EXPECT_NEAR(LeftOfMix(1)[0], c.left, 1) << c.centibels;
  }
}

}  // namespace
