// The music streamer: WADY header and decoder against hand-made vectors, the encoder's round
// trip, and the ring with a fake play cursor (refill, loops, one-shot streams, fades, pause).
#include "sound/music_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "core/game_config.h"
#include "platform/kit_audio.h"
#include "script/engine_variables.h"
#include "script/script_state.h"
#include "script/variables.h"
#include "sound/channels.h"
#include "support/temp_folder.h"
#include "writers/wady_writer.h"

namespace {

using sound::Wady;
using writers::WadyStreamFields;

std::vector<int16_t> Decode(const std::vector<uint8_t>& bytes, int scale, int channels,
                            std::array<int16_t, 2> values = {0, 0}) {
  platform::ByteReader in(bytes);
  std::vector<int16_t> pcm(bytes.size());
  pcm.resize(sound::DecodeWady(in, pcm.data(), bytes.size(), scale, values, channels) *
             size_t(channels));
  return pcm;
}

TEST(WadyDecoder, HandMadeVectors) {
  struct Case {
    const char* what;
    int scale, channels;
    std::vector<uint8_t> bytes;
    std::vector<int16_t> pcm;
  };
  const Case cases[] = {
      {"absolute then deltas", 2, 1, {0x81, 0x05, 0x45}, {512, 532, 512}},
      {"absolute bytes", 1, 1, {0x80, 0xBF, 0xC0, 0xFF}, {0, 32256, -32768, -512}},
      {"entry 64 adds nothing", 7, 1, {0x90, 0x40}, {8192, 8192}},
      {"largest steps", 1, 1, {0x3F, 0x7F, 0x7F}, {1000, 0, -1000}},
      {"scale wraps without saturating", 255, 1, {0xBF, 0x3F}, {32256, 25112}},
      {"stereo interleaves and wraps", 1, 2, {0x81, 0xC0, 0x01, 0x41}, {512, -32768, 514, 32766}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes, c.scale, c.channels), c.pcm) << c.what;
}

TEST(WadyDecoder, StopsAtTheEndOfItsBytesAndSilencesOnAsk) {
  const std::vector<uint8_t> bytes = {0x81, 0x82, 0x01, 0x01, 0x01};
  platform::ByteReader in(bytes);
  std::array<int16_t, 2> values{};
  std::vector<int16_t> pcm(20, 7);
  EXPECT_EQ(sound::DecodeWady(in, pcm.data(), 10, 1, values, 2), 2u);
  EXPECT_EQ(in.Remaining(), 1u);
  EXPECT_EQ(pcm[4], 7);  // nothing written past the decoded frames
  platform::ByteReader again(bytes);
  values = {0, 0};
  EXPECT_EQ(sound::DecodeWady(again, pcm.data(), 2, 1, values, 2, /*silent=*/true), 2u);
  EXPECT_EQ(pcm[0] | pcm[1] | pcm[2] | pcm[3], 0);
  EXPECT_EQ(values[0], 514);
  EXPECT_EQ(values[1], 1026);
}

TEST(WadyHeader, ReadsFieldsAndRefusesWhatCannotPlay) {
  WadyStreamFields f;
  f.scale = 3;
  f.channels = 2;
  f.sample_rate = 22050;
  f.loop_start = 10;
  f.loop_value1 = -5;
  f.loop_value2 = 6;
  f.data.assign(20, 0x40);
  sound::WadyHeader h;
  ASSERT_TRUE(sound::ReadWadyHeader(writers::WriteWadyStream(f), h));
  EXPECT_EQ(h.Scale, 3);
  EXPECT_EQ(h.Channels, 2);
  EXPECT_EQ(h.SampleRate, 22050u);
  EXPECT_EQ(h.SampleDataSize, 20u);
  EXPECT_EQ(h.LoopStart, 10u);
  EXPECT_EQ(h.LoopValue1, -5);
  EXPECT_EQ(h.LoopValue2, 6);

  struct Bad {
    const char* what;
    void (*edit)(std::vector<uint8_t>&);
  };
  const Bad bad[] = {
      {"magic", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
      {"no channel", [](std::vector<uint8_t>& b) { b[6] = 0; }},
      {"three channels", [](std::vector<uint8_t>& b) { b[6] = 3; }},
      {"rate 0", [](std::vector<uint8_t>& b) { platform::PutU32At(b, 8, 0); }},
      {"rate too high", [](std::vector<uint8_t>& b) { platform::PutU32At(b, 8, 192001); }},
      {"header cut short", [](std::vector<uint8_t>& b) { b.resize(47); }},
  };
  for (const Bad& c : bad) {
    std::vector<uint8_t> bytes = writers::WriteWadyStream(f);
    c.edit(bytes);
    EXPECT_FALSE(sound::ReadWadyHeader(bytes, h)) << c.what;
  }
}

TEST(WadyEncoder, RoundTripsATone) {
  for (uint16_t channels : {1, 2}) {
    const std::vector<int16_t> tone = writers::MakeTone(channels, 22050, 0.5, 440);
    const WadyStreamFields f = writers::EncodeWady(tone, channels, 22050, 1, 3000);
    const std::vector<int16_t> back = Decode(f.data, 1, channels);
    ASSERT_EQ(back.size(), tone.size());
    int worst = 0;
    for (size_t i = 0; i < tone.size(); ++i) worst = std::max(worst, std::abs(tone[i] - back[i]));
    EXPECT_LE(worst, 256) << channels;
    // The stored loop values are the decoder's own at the loop start.
    EXPECT_EQ(f.loop_value1, back[size_t(3000) * channels - channels]);
    if (channels == 2) {
      EXPECT_EQ(f.loop_value2, back[size_t(3000) * 2 - 1]);
    }
  }
}

// ----- The streamer over a fake ring -----------------------------------------------------------

struct FakeRing {
  int handles = 0;
  int live = -1;
  int rate = 0, channels = 0;
  std::vector<uint8_t> bytes;
  std::vector<size_t> writes;  // offsets written, in order
  size_t cursor = 0;
  bool playing = false, looping = false;
  int32_t volume = 1;
};
FakeRing fake;

sound::StreamRing FakeStreamRing() {
  return {
      [](int rate, int channels, size_t bytes) {
        fake.rate = rate;
        fake.channels = channels;
        fake.bytes.assign(bytes, 0xEE);
        return fake.live = fake.handles++;
      },
      [](int h, size_t offset, const void* data, size_t count) {
        EXPECT_EQ(h, fake.live);
        EXPECT_LE(offset + count, fake.bytes.size());
        std::memcpy(fake.bytes.data() + offset, data, count);
        fake.writes.push_back(offset);
        return true;
      },
      [](int) { return fake.cursor; },
      [](int, size_t offset) { fake.cursor = offset; },
      [](int, bool loop) { fake.playing = true, fake.looping = loop; },
      [](int) { fake.playing = false; },
      [](int, int32_t v) { fake.volume = v; },
      [](int h) {
        EXPECT_EQ(h, fake.live);
        fake.live = -1;
      },
  };
}

class Streamer : public ::testing::Test {
 protected:
  void SetUp() override {
    script::ResetScriptState();
    core::g = core::CoreState{};
    // heard in the background: the test has no active window
    script::SetG(script::kGSoundGlobal, 1);
    sound::Channels = sound::SoundChannels{};
    sound::Channels.SoundActive = 1;  // as the first frame's update sets it with G57
    script::SetG(script::kGMasterVolume, 255);
    script::SetG(script::kGMusicVolume, 255);
    fake = FakeRing{};
    Wady = sound::MusicStreamState{};
    Wady.Ring = FakeStreamRing();
    sound::InitDirectSound();
  }
  // The kit's ring comes back for the tests that play through it.
  void TearDown() override { sound::ResetSoundState(); }

  // The stream stored at offset 100 of an archive-like file, played.
  void Play(const WadyStreamFields& f) {
    std::vector<uint8_t> file(100, 0x55);
    const std::vector<uint8_t> stream = writers::WriteWadyStream(f);
    file.insert(file.end(), stream.begin(), stream.end());
    path_ = folder_.Sub("kv_bgm.kyv");
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    sound::PlayWady(path_, 100);
  }
  // Frame `frame` of the ring as 16-bit samples of channel `c`.
  static int16_t RingSample(size_t frame, size_t c = 0) {
    int16_t v;
    std::memcpy(&v, fake.bytes.data() + (frame * size_t(fake.channels) + c) * 2, 2);
    return v;
  }
  // Runs the refill once per frame with the cursor in `segment`, past the start-up frames.
  static void RefillWithCursorIn(int segment) {
    fake.cursor = size_t(segment) * Wady.SegmentSize + 4;
    for (int i = 0; i < 8; ++i) sound::RefillWady();
  }

  test_files::TempFolder folder_;
  std::string path_;
};

// Mono, scale 1, every byte +2: frame n of the data decodes to 2(n + 1); after a loop the
// values run on from LoopValue1.
WadyStreamFields Ramp(uint32_t rate, uint32_t bytes, uint32_t loop_start, int16_t loop_value) {
  WadyStreamFields f;
  f.sample_rate = rate;
  f.loop_start = loop_start;
  f.loop_value1 = loop_value;
  f.data.assign(bytes, 0x01);
  return f;
}

TEST_F(Streamer, FillsFourSecondsAndRefillsBehindTheCursor) {
  Play(Ramp(1000, 6000, 0, 0));
  EXPECT_EQ(Wady.WadyState, 1);
  EXPECT_EQ(fake.bytes.size(), 8000u);  // 4 × S, S = 2000
  EXPECT_TRUE(fake.playing && fake.looping);
  EXPECT_EQ(fake.volume, -2);  // G90 = G91 = 255
  for (size_t n : {0, 1, 999, 3999}) EXPECT_EQ(RingSample(n), int16_t(2 * (n + 1))) << n;

  // The first frames do nothing, then the segments the cursor has left are filled.
  fake.writes.clear();
  fake.cursor = 2 * Wady.SegmentSize;
  for (int i = 0; i < 7; ++i) sound::RefillWady();
  EXPECT_TRUE(fake.writes.empty());
  sound::RefillWady();
  EXPECT_EQ(fake.writes, (std::vector<size_t>{0, 2000}));
  EXPECT_EQ(RingSample(0), 2 * 4001);
  EXPECT_EQ(RingSample(1999), 2 * 6000);
  sound::RefillWady();  // the cursor has not moved on: nothing to do
  EXPECT_EQ(fake.writes.size(), 2u);
}

TEST_F(Streamer, LoopResetsTheChannelValueAfterTheTail) {
  // 4.3 seconds: after the first fill 300 bytes are left; the loop starts at byte 100.
  Play(Ramp(1000, 4300, 100, 5000));
  RefillWithCursorIn(1);
  EXPECT_EQ(RingSample(0), 2 * 4001);
  EXPECT_EQ(RingSample(299), 2 * 4300);
  EXPECT_EQ(RingSample(300), 5002);  // the loop value, then its first byte
  EXPECT_EQ(RingSample(999), 5000 + 2 * 700);
  EXPECT_TRUE(Wady.Looped);
  // The next second runs on from the loop without another reset.
  RefillWithCursorIn(2);
  EXPECT_EQ(RingSample(1000), 5000 + 2 * 701);
  EXPECT_EQ(Wady.ReadPos, Wady.LoopStartPos + 1700);
}

TEST_F(Streamer, EmptyTailStillResetsAtTheLoop) {
  Play(Ramp(1000, 4000, 0, -100));
  RefillWithCursorIn(1);
  EXPECT_EQ(RingSample(0), -98);
  EXPECT_EQ(RingSample(999), -100 + 2000);
}

TEST_F(Streamer, LoopShorterThanASecondRepeatsWithinTheData) {
  Play(Ramp(1000, 4500, 4400, 7));
  RefillWithCursorIn(1);
  EXPECT_EQ(RingSample(499), 2 * 4500);
  for (size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(RingSample(500 + 100 * k), 9) << k;
    EXPECT_EQ(RingSample(599 + 100 * k), 7 + 200) << k;
  }
  EXPECT_LE(Wady.ReadPos, Wady.DataEnd);
}

TEST_F(Streamer, LoopStartOutsideTheDataIsItsStart) {
  for (uint32_t loop : {4300u, 99999u}) {
    Play(Ramp(1000, 4300, loop, 0));
    EXPECT_EQ(Wady.LoopStartPos, Wady.DataStart) << loop;
    RefillWithCursorIn(1);
    EXPECT_EQ(RingSample(300), 2) << loop;
  }
}

TEST_F(Streamer, ShortStreamsPlayOnceAndStayInsideTheirData) {
  // Stereo, three seconds: shorter than four seconds of frames, so played once; the file is
  // cut 1000 bytes before the data size claims.
  WadyStreamFields f = Ramp(1000, 6000, 0, 0);
  f.channels = 2;
  f.claimed_size = 7000;
  Play(f);
  EXPECT_TRUE(Wady.OneShot);
  EXPECT_TRUE(fake.playing);
  EXPECT_FALSE(fake.looping);
  EXPECT_EQ(fake.bytes.size(), 16000u);
  EXPECT_EQ(RingSample(2999, 1), 2 * 3000);
  EXPECT_EQ(RingSample(3000, 0), 0);  // silence after the data, never bytes beyond it
  EXPECT_EQ(RingSample(3999, 1), 0);
  fake.writes.clear();
  RefillWithCursorIn(3);
  EXPECT_TRUE(fake.writes.empty());
}

TEST_F(Streamer, FastStereoStreamsGetRingsOfTheirOwnSize) {
  const std::vector<int16_t> tone = writers::MakeTone(2, 96000, 5, 440);
  Play(writers::EncodeWady(tone, 2, 96000, 1, 0));
  EXPECT_EQ(fake.rate, 96000);
  EXPECT_EQ(Wady.SegmentSize, 384000u);
  EXPECT_EQ(fake.bytes.size(), 4u * 384000u);
  RefillWithCursorIn(2);
  EXPECT_EQ(fake.writes.size(), 6u);
  EXPECT_NEAR(RingSample(1234, 1), tone[(4 * 96000 + 1234) * 2 + 1], 256);
}

TEST_F(Streamer, RefusedStreamsLeaveNothingPlaying) {
  WadyStreamFields f = Ramp(0, 6000, 0, 0);
  Play(f);
  f.sample_rate = 1000;
  f.channels = 5;
  Play(f);
  sound::PlayWady(folder_.Sub("missing.kyv"), 0);
  EXPECT_EQ(Wady.WadyState, 0);
  EXPECT_FALSE(Wady.StreamOpen);
  EXPECT_EQ(fake.handles, 0);
}

TEST_F(Streamer, StereoFallsSilentAfterItsLoopWhileMusicPlaysOnce) {
  script::SetS(script::kSMusicOnce, 1);
  WadyStreamFields f = Ramp(1000, 8600, 0, 0);
  f.channels = 2;
  Play(f);
  RefillWithCursorIn(1);
  EXPECT_EQ(RingSample(299, 1), 2 * 4300);  // the tail still plays
  EXPECT_EQ(RingSample(300, 0), 0);
  EXPECT_EQ(RingSample(999, 1), 0);
  // Another stream with S17 still set plays its first four seconds.
  Play(f);
  EXPECT_EQ(RingSample(3999, 0), 2 * 4000);
}

TEST_F(Streamer, FadeStopsOnTheFrameItsLevelPasses1000) {
  Play(Ramp(1000, 6000, 0, 0));
  sound::FadeOutWady(100);
  for (int frame = 1; frame <= 9; ++frame) {
    sound::RefillWady();
    EXPECT_EQ(Wady.FadeLevel, 100 * (frame + 1));
    EXPECT_LE(sound::WadyAttenuation(), 4);  // A = 2: a few hundredths at most
  }
  sound::RefillWady();
  EXPECT_EQ(Wady.WadyState, 0);
  EXPECT_EQ(Wady.FadeLevel, 0);
  EXPECT_EQ(fake.live, -1);
}

TEST_F(Streamer, VolumeFollowsTheSettings) {
  Play(Ramp(1000, 6000, 0, 0));
  script::SetG(script::kGMasterVolume, 0);
  Wady.FadeLevel = 500;
  EXPECT_EQ(sound::WadyAttenuation(), 5420 + 2710);
  Wady.FadeLevel = 900;  // 10298 would be below what the ring takes
  EXPECT_EQ(sound::WadyAttenuation(), 10000);
  script::SetG(script::kGMusicVolume, 0);
  EXPECT_EQ(sound::WadyAttenuation(), 9999);
  script::SetG(script::kGMusicVolume, 255);
  Wady.FadeLevel = 0;
  core::g.SystemScreen = core::kScreenPanic;
  sound::SetWadyVolume();
  EXPECT_EQ(fake.volume, -9999);
}

TEST_F(Streamer, PauseAndResumeKeepTheStreamsMode) {
  sound::PauseWady();  // nothing plays: nothing happens
  EXPECT_EQ(Wady.WadyState, 0);
  WadyStreamFields one_shot = Ramp(1000, 2000, 0, 0);
  for (bool looping : {false, true}) {
    Play(looping ? Ramp(1000, 6000, 0, 0) : one_shot);
    fake.cursor = 3000;
    sound::PauseWady();
    EXPECT_EQ(Wady.WadyState, 2);
    EXPECT_FALSE(fake.playing);
    sound::ResumeWady();
    EXPECT_EQ(Wady.WadyState, 1);
    EXPECT_TRUE(fake.playing);
    EXPECT_EQ(fake.looping, looping);
    EXPECT_EQ(fake.cursor, 3000u);
  }
}

}  // namespace

namespace {

// Through the kit's own ring and mixer: the music is heard, and the refill follows the mixer.
TEST_F(Streamer, PlaysThroughTheKitsRing) {
  platform::kit_testing::UseManualAudio();
  Wady.Ring = sound::KitStreamRing();
  const std::vector<int16_t> tone = writers::MakeTone(1, 44100, 6, 440);
  Play(writers::EncodeWady(tone, 1, 44100, 1));
  ASSERT_GE(Wady.StreamBuffer, 0);
  std::vector<int16_t> out(size_t(66150) * 2);
  platform::kit_testing::MixAudioFrames(66150, out.data());  // a second and a half
  int loudest = 0;
  for (int16_t s : out) loudest = std::max(loudest, std::abs(int(s)));
  EXPECT_GT(loudest, 6000);
  for (int i = 0; i < 8; ++i) sound::RefillWady();
  EXPECT_EQ(Wady.NextSegment, 1);
  sound::StopWady();
  platform::ShutdownAudio();
}

}  // namespace
