// Sound handles on the manual mixer: Ogg files made by the writer, played once and looped,
// decoded ahead by UpdateAudio, refused when broken; the file opener; the silent device.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/kit_audio.h"
#include "support/temp_folder.h"
#include "writers/ogg_writer.h"

namespace {

using platform::AnsiString;

class SoundHandles : public ::testing::Test {
 protected:
  void SetUp() override { platform::kit_testing::UseManualAudio(); }
  void TearDown() override { platform::ShutdownAudio(); }

  // An Ogg sine tone of `frames` frames written into the test's folder.
  std::string WriteTone(const std::string& name, int frames, int channels, int rate) {
    return WriteBytes(name, writers::EncodeOggVorbis(
                                writers::SineTone(frames, channels, rate, 440.0, 12000), channels, rate));
  }
  std::string WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = folder_.Sub(name);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  static std::vector<int16_t> Mix(int frames) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    platform::kit_testing::MixAudioFrames(frames, out.data());
    return out;
  }
  static int Peak(const std::vector<int16_t>& out) {
    int peak = 0;
    for (int16_t s : out) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
  }

  test_files::TempFolder folder_;
};

TEST_F(SoundHandles, AOnceSoundPlaysToItsEndAndStops) {
  int h = platform::LoadSoundFromFile(AnsiString(WriteTone("a.ogg", 11025, 1, 22050)), 3, -1);
  ASSERT_GT(h, 0);
  EXPECT_EQ(platform::IsSoundPlaying(h), 0);
  EXPECT_EQ(platform::PlaySoundHandle(h, platform::kPlayOnce, 1), 0);
  EXPECT_EQ(platform::IsSoundPlaying(h), 1);
  EXPECT_GT(Peak(Mix(11025)), 8000);  // half of the half second, at the device rate
  EXPECT_EQ(platform::IsSoundPlaying(h), 1);
  Mix(11025 + 64);
  EXPECT_EQ(platform::IsSoundPlaying(h), 0);
  EXPECT_EQ(Peak(Mix(256)), 0);
}

TEST_F(SoundHandles, VolumeScalesAndALoopedSoundGoesOn) {
  int h = platform::LoadSoundFromFile(AnsiString(WriteTone("b.ogg", 4410, 2, 44100)));
  ASSERT_GT(h, 0);
  platform::PlaySoundHandle(h, platform::kPlayLoop, 1);
  int full = Peak(Mix(4000));
  platform::SetSoundVolume(64, h);
  platform::PlaySoundHandle(h, platform::kPlayLoop, 1);
  int quarter = Peak(Mix(4000));
  EXPECT_NEAR(quarter, full * 64 / 255, 60);
  EXPECT_EQ(platform::SetSoundLoopStartMs(50, h), 0);
  Mix(44100);  // ten rounds
  EXPECT_EQ(platform::IsSoundPlaying(h), 1);
  EXPECT_GT(Peak(Mix(1000)), 0);
  EXPECT_EQ(platform::StopSoundHandle(h), 0);
  EXPECT_EQ(platform::IsSoundPlaying(h), 0);
}

TEST_F(SoundHandles, BadAndFreedHandlesAreRejected) {
  int h = platform::LoadSoundFromFile(AnsiString(WriteTone("c.ogg", 1000, 1, 44100)));
  ASSERT_GT(h, 0);
  EXPECT_EQ(platform::FreeSound(h), 0);
  for (int bad : {-1, 0, h, 12345}) {
    EXPECT_EQ(platform::IsSoundPlaying(bad), -1) << bad;
    EXPECT_EQ(platform::PlaySoundHandle(bad, platform::kPlayOnce, 1), -1);
    EXPECT_EQ(platform::SetSoundVolume(100, bad), -1);
    EXPECT_EQ(platform::SetSoundLoopStartMs(10, bad), -1);
    EXPECT_EQ(platform::FreeSound(bad), -1);
  }
  int again = platform::LoadSoundFromFile(AnsiString(folder_.Sub("c.ogg")));
  EXPECT_GT(again, 0);
  EXPECT_NE(again, h);  // the slot's next occupant has another handle
}

TEST_F(SoundHandles, ALongSoundIsDecodedAheadByUpdateAudio) {
  int h = platform::LoadSoundFromFile(AnsiString(WriteTone("long.ogg", 44100 * 3, 1, 44100)));
  ASSERT_GT(h, 0);
  platform::PlaySoundHandle(h, platform::kPlayOnce, 1);
  // Only the first half second is decoded at load: the voice waits there, silent, still playing.
  std::vector<int16_t> out = Mix(44100);
  EXPECT_GT(Peak(std::vector<int16_t>(out.begin(), out.begin() + 40000)), 8000);
  EXPECT_EQ(Peak(std::vector<int16_t>(out.begin() + 46000, out.end())), 0);
  EXPECT_EQ(platform::IsSoundPlaying(h), 1);
  // Frames of a 60 Hz loop: decoding keeps ahead and the sound plays to its end.
  int audible_frames = 0;
  for (int frame = 0; frame < 60 * 4 && platform::IsSoundPlaying(h) == 1; ++frame) {
    platform::UpdateAudio();
    audible_frames += Peak(Mix(735)) > 8000 ? 1 : 0;
  }
  EXPECT_EQ(platform::IsSoundPlaying(h), 0);
  EXPECT_GE(audible_frames, 60 * 5 / 2 - 2);  // the remaining 2.5 s without a gap
}

TEST_F(SoundHandles, ASoundLongerThanTheFirstBufferPlaysWhole) {
  // 40 s at 8000 Hz: past the first 30 s buffer, so the buffer grows while the sound plays.
  int h = platform::LoadSoundFromFile(AnsiString(WriteTone("forty.ogg", 8000 * 40, 1, 8000)));
  ASSERT_GT(h, 0);
  platform::PlaySoundHandle(h, platform::kPlayOnce, 1);
  int frames = 0, silent_frames = 0;
  for (; frames < 60 * 45 && platform::IsSoundPlaying(h) == 1; ++frames) {
    platform::UpdateAudio();
    silent_frames += Peak(Mix(735)) < 8000 ? 1 : 0;
  }
  EXPECT_EQ(platform::IsSoundPlaying(h), 0);
  EXPECT_NEAR(frames, 60 * 40, 2);
  EXPECT_LE(silent_frames, 1);
}

TEST_F(SoundHandles, BrokenFilesAreRefusedAndATruncatedOneStopsCleanly) {
  // Noise, so the audio outweighs the headers (about 4 KB) and a cut lands in the audio.
  std::vector<int16_t> noise(44100 * 2);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<int16_t>((i * 7919 % 20011) - 10000);
  std::vector<uint8_t> whole = writers::EncodeOggVorbis(noise, 1, 44100);
  ASSERT_GT(whole.size(), 20000u);
  std::vector<uint8_t> header_cut(whole.begin(), whole.begin() + 60);
  std::vector<uint8_t> garbage(4000, 0x5A);
  EXPECT_EQ(platform::LoadSoundFromFile(AnsiString(folder_.Sub("missing.ogg"))), -1);
  EXPECT_EQ(platform::LoadSoundFromFile(AnsiString(WriteBytes("cut.ogg", header_cut))), -1);
  EXPECT_EQ(platform::LoadSoundFromFile(AnsiString(WriteBytes("junk.ogg", garbage))), -1);
  EXPECT_EQ(platform::LoadSoundFromFile(AnsiString(WriteBytes("empty.ogg", {}))), -1);

  std::vector<uint8_t> half(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
  int h = platform::LoadSoundFromFile(AnsiString(WriteBytes("half.ogg", half)));
  ASSERT_GT(h, 0);
  platform::PlaySoundHandle(h, platform::kPlayOnce, 1);
  int frames = 0;
  for (; frames < 240 && platform::IsSoundPlaying(h) == 1; ++frames) {
    platform::UpdateAudio();
    Mix(735);
  }
  EXPECT_EQ(platform::IsSoundPlaying(h), 0);  // ended where the data ends, before two seconds
  EXPECT_GT(frames, 20);
  EXPECT_LT(frames, 110);
}

// A file opener that counts its opens and reads plain files otherwise.
struct CountingOpener {
  static inline int opens = 0;
  static inline platform::KitFileOps plain;
  static uint32_t Open(const char* path) {
    ++opens;
    return plain.open(path);
  }
};

TEST_F(SoundHandles, EveryFileGoesThroughTheInstalledOpener) {
  std::string path = WriteTone("d.ogg", 2000, 1, 44100);
  const platform::KitFileOps before = platform::GetKitFileOps();
  platform::SetKitFileOps({});
  CountingOpener::opens = 0;
  CountingOpener::plain = platform::GetKitFileOps();
  platform::KitFileOps counting = CountingOpener::plain;
  counting.open = CountingOpener::Open;
  platform::SetKitFileOps(counting);
  int h = platform::LoadSoundFromFile(AnsiString(path));
  EXPECT_GT(h, 0);
  EXPECT_EQ(CountingOpener::opens, 1);
  platform::KitFileOps partial{};
  partial.open = CountingOpener::Open;  // incomplete: the plain files come back whole
  platform::SetKitFileOps(partial);
  EXPECT_GT(platform::LoadSoundFromFile(AnsiString(path)), 0);
  EXPECT_EQ(CountingOpener::opens, 1);
  platform::SetKitFileOps(before);
}

// Chooses SDL's audio driver for one test and restores the environment afterwards.
class AudioDriverGuard {
 public:
  explicit AudioDriverGuard(const char* driver) : driver_("SDL_AUDIODRIVER", driver) { platform::ShutdownAudio(); }
  ~AudioDriverGuard() { platform::ShutdownAudio(); }

 private:
  test_files::EnvironmentVariable driver_;
};

TEST(AudioDevice, WithoutADeviceTheKitPlaysOnSilentlyAndSaysSoOnce) {
  AudioDriverGuard driver("no-such-driver");
  platform::kit_testing::ForgetSilenceNotice();
  test_files::TempFolder folder;
  std::string path = folder.Sub("e.ogg");
  std::vector<uint8_t> bytes =
      writers::EncodeOggVorbis(writers::SineTone(2205, 1, 44100, 440.0, 9000), 1, 44100);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  testing::internal::CaptureStderr();
  int h = platform::LoadSoundFromFile(AnsiString(path));
  int h2 = platform::LoadSoundFromFile(AnsiString(path));
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(platform::IsAudioDeviceOpen(), 0);
  EXPECT_NE(said.find("no audio device"), std::string::npos);
  EXPECT_EQ(said.find("no audio device"), said.rfind("no audio device"));
  ASSERT_GT(h, 0);
  ASSERT_GT(h2, 0);
  platform::PlaySoundHandle(h, platform::kPlayOnce, 1);
  // The 50 ms sound still ends: the mixer runs by the clock.
  for (int i = 0; i < 200 && platform::IsSoundPlaying(h) == 1; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    platform::UpdateAudio();
  }
  EXPECT_EQ(platform::IsSoundPlaying(h), 0);
}

TEST(AudioDevice, TheDummyDriverOpensAndPlays) {
  AudioDriverGuard driver("dummy");
  int ring = platform::NewStreamBuffer(44100, 2, 44100 * 4 / 10);  // a tenth of a second
  ASSERT_GT(ring, 0);
  EXPECT_EQ(platform::IsAudioDeviceOpen(), 1);
  platform::PlayStreamBuffer(ring, 0);
  for (int i = 0; i < 300 && platform::IsStreamPlaying(ring) == 1; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(platform::IsStreamPlaying(ring), 0);  // the device's callback played it through
  platform::ShutdownAudio();
  EXPECT_EQ(platform::IsStreamPlaying(ring), -1);
}

}  // namespace
