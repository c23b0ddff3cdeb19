// Movies on graphs, headless on the manual clock and the manual mixer: movies made by the
// movie writer load as graphs of their size, show their pictures in order as the clock runs,
// end, stop, play their sound at the volume asked; broken heads are refused and broken middles
// play to an end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <utility>
#include <vector>

#include "platform/kit.h"
#include "platform/kit_audio.h"
#include "platform/movie_player.h"
#include "support/temp_folder.h"
#include "writers/movie_writer.h"

namespace {

using platform::AnsiString;

constexpr uint32_t kRed = 0xE02020, kGreen = 0x20E020, kBlue = 0x2020E0, kWhite = 0xF0F0F0;
constexpr int kFrameMs = 40;  // 25 pictures a second

class MoviePlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Pixel() reads the middle of a 160 × 120 movie from the back buffer.
    ASSERT_EQ(platform::SetDisplayMode(160, 120, 32, 60), 0);
    platform::kit_testing::UseManualAudio();
    platform::kit_testing::UseManualClock(1000);
  }
  void TearDown() override {
    platform::FreeAllGraphs();
    platform::ShutdownAudio();
    platform::kit_testing::SetClockSource({});
  }

  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = folder_.Sub(name);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  static std::vector<uint8_t> Movie(std::vector<uint32_t> colours, bool sound = true,
                                    writers::MovieFormat format = writers::MovieFormat::kMpeg1) {
    writers::MovieRecipe recipe;
    recipe.format = format;
    recipe.colours = std::move(colours);
    recipe.sound = sound;
    return writers::EncodeMovie(recipe);
  }
  static uint32_t Centre(int graph) {
    int w = 0, h = 0;
    EXPECT_EQ(platform::GetGraphSize(graph, &w, &h), 0);
    return Pixel(graph, w / 2, h / 2);
  }
  // The graph's pixel, drawn into the back buffer and read back.
  static uint32_t Pixel(int graph, int x, int y) {
    platform::ClearDrawTarget();
    platform::SetBlendMode(1, 255);
    platform::BlitGraph(0, 0, graph, 0);
    platform::BackBufferView view = platform::GetBackBuffer();
    return view.pixels[static_cast<size_t>(y) * view.width + x];
  }
  static bool Near(uint32_t pixel, uint32_t rgb) {
    for (int shift = 0; shift < 24; shift += 8) {
      const int a = static_cast<int>((pixel >> shift) & 0xFF), b = static_cast<int>((rgb >> shift) & 0xFF);
      if (std::abs(a - b) > 24) return false;
    }
    return true;
  }
  // Asks the state until the graph shows `rgb` (the decoder thread runs beside the test); the
  // clock does not move. False after a second of real time.
  static bool Shows(int graph, uint32_t rgb) {
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(std::chrono::milliseconds(1))) {
      platform::GetGraphMovieState(graph);
      if (Near(Centre(graph), rgb)) return true;
    }
    return false;
  }
  // Runs the clock a frame at a time until the movie's state is 0; the frames it took, or -1.
  static int FramesToEnd(int graph, int limit) {
    for (int n = 0; n < limit; ++n) {
      for (auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
           std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(std::chrono::milliseconds(1)))
        if (platform::GetGraphMovieState(graph) == 0) return n;
      platform::kit_testing::AdvanceClock(kFrameMs);
    }
    return -1;
  }
  static int Peak(int frames) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    platform::kit_testing::MixAudioFrames(frames, out.data());
    int peak = 0;
    for (int16_t s : out) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
  }

  test_files::TempFolder folder_;
};

TEST_F(MoviePlayer, PicturesReachTheGraphInOrderAndTheMovieEnds) {
  struct Case {
    const char* name;
    writers::MovieFormat format;
    bool sound;
  };
  for (const Case& c : {Case{"op.mpg", writers::MovieFormat::kMpeg1, true},
                        Case{"silent.mpg", writers::MovieFormat::kMpeg1, false},
                        Case{"op.ogv", writers::MovieFormat::kTheora, false}}) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = Movie({kRed, kRed, kGreen, kGreen, kBlue, kBlue, kWhite}, c.sound, c.format);
    ASSERT_FALSE(bytes.empty());
    const int graph = platform::LoadGraphFromFile(Write(c.name, bytes), 0);
    ASSERT_GT(graph, 0);
    int w = 0, h = 0;
    platform::GetGraphSize(graph, &w, &h);
    EXPECT_EQ(w, 160);
    EXPECT_EQ(h, 120);
    EXPECT_TRUE(Near(Centre(graph), kRed));  // the first picture before the start
    EXPECT_EQ(platform::GetGraphMovieState(graph), 0);
    ASSERT_EQ(platform::PlayGraphMovie(graph, 1, 0), 0);
    EXPECT_EQ(platform::GetGraphMovieState(graph), 1);
    // Half a picture in: the stamps of a movie with sound may start a little after 0.
    platform::kit_testing::AdvanceClock(kFrameMs / 2);
    EXPECT_TRUE(Shows(graph, kRed));
    platform::kit_testing::AdvanceClock(2 * kFrameMs);
    EXPECT_TRUE(Shows(graph, kGreen));
    platform::kit_testing::AdvanceClock(2 * kFrameMs);
    EXPECT_TRUE(Shows(graph, kBlue));
    platform::kit_testing::AdvanceClock(2 * kFrameMs);
    EXPECT_TRUE(Shows(graph, kWhite));
    // The last picture stays for its time, then the movie ends and keeps it.
    const int frames = FramesToEnd(graph, 20);
    EXPECT_GE(frames, 1);
    EXPECT_LE(frames, 3);
    EXPECT_EQ(platform::GetGraphMovieState(graph), 0);
    EXPECT_TRUE(Near(Centre(graph), kWhite));
    EXPECT_EQ(platform::PlayGraphMovie(graph, 1, 0), -1);  // a movie plays once
    EXPECT_EQ(platform::FreeGraph(graph), 0);
  }
}

// On a real device and the real clock the sound keeps the movie's time; the mixer stops the
// voice at the sound's end, and the movie must still end then, heard or not.
TEST_F(MoviePlayer, AMovieWithSoundEndsOnARealDeviceAndTheRealClock) {
  platform::ShutdownAudio();  // the device of SDL's dummy driver, played by its own thread
  platform::kit_testing::SetClockSource({});
  for (bool sound : {true, false}) {
    SCOPED_TRACE(sound ? "with sound" : "silent");
    const int graph = platform::LoadGraphFromFile(Write("real.mpg", Movie({kRed, kGreen, kBlue, kWhite}, sound)), 0);
    ASSERT_GT(graph, 0);
    ASSERT_EQ(platform::PlayGraphMovie(graph, 1, 0), 0);
    if (sound) {
      EXPECT_EQ(platform::IsAudioDeviceOpen(), 1);
    }
    int state = 1;
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
         state == 1 && std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(std::chrono::milliseconds(5)))
      state = platform::GetGraphMovieState(graph);
    EXPECT_EQ(state, 0);
    EXPECT_TRUE(Near(Centre(graph), kWhite));
    platform::FreeGraph(graph);
  }
}

// FFmpeg comes with the movie module, loaded from the program's folder at the first movie: a
// folder without it, or with something else under its name, means no movies and one line; so
// does a program folder that cannot be known (never the current folder, which is the game's).
TEST_F(MoviePlayer, AMissingOrForeignMovieModuleIsToldOnceAndRefused) {
  namespace ki = platform::kit_internal;
  std::ofstream(folder_.Sub(ki::kMovieModuleFile)) << "not a shared object";
  for (const std::string& where : {folder_.Sub("empty"), folder_.path(), std::string{}}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(ki::LoadMovieModule(where), nullptr) << where;
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(told.rfind("kyve: movies cannot play (", 0), 0u) << told;
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
  }
  EXPECT_TRUE(ki::MovieDecoder::ModuleAvailable());  // the one beside this program
}

TEST_F(MoviePlayer, StopLetsGoAtOnceAndTheGraphMayBeFreed) {
  const int graph = platform::LoadGraphFromFile(Write("a.mpg", Movie(std::vector<uint32_t>(50, kGreen))), 0);
  ASSERT_GT(graph, 0);
  ASSERT_EQ(platform::PlayGraphMovie(graph, 1, 0), 0);
  platform::kit_testing::AdvanceClock(100);
  EXPECT_EQ(platform::GetGraphMovieState(graph), 1);
  EXPECT_EQ(platform::StopGraphMovie(graph), 0);
  EXPECT_EQ(platform::GetGraphMovieState(graph), 0);
  EXPECT_EQ(platform::StopGraphMovie(graph), 0);  // twice is harmless
  EXPECT_EQ(platform::FreeGraph(graph), 0);
  EXPECT_EQ(platform::StopGraphMovie(graph), -1);
  EXPECT_EQ(platform::GetGraphMovieState(graph), -1);
  EXPECT_EQ(platform::PlayGraphMovie(graph, 1, 0), -1);
  // Freeing a movie while it plays stops it too.
  const int other = platform::LoadGraphFromFile(Write("b.mpg", Movie(std::vector<uint32_t>(50, kBlue))), 0);
  ASSERT_EQ(platform::PlayGraphMovie(other, 1, 0), 0);
  EXPECT_EQ(platform::FreeGraph(other), 0);
  // A picture graph has no movie to play.
  const int blank = platform::NewBlankGraph(8, 8);
  EXPECT_EQ(platform::PlayGraphMovie(blank, 1, 0), -1);
  EXPECT_EQ(platform::GetGraphMovieState(blank), 0);
  EXPECT_EQ(platform::SetGraphMovieVolume(5000, blank), -1);
}

TEST_F(MoviePlayer, SoundPlaysThroughTheMixerAtTheVolumeAsked) {
  const int graph = platform::LoadGraphFromFile(Write("s.mpg", Movie(std::vector<uint32_t>(50, kRed))), 0);
  ASSERT_GT(graph, 0);
  ASSERT_EQ(platform::PlayGraphMovie(graph, 1, 0), 0);
  int peak = 0;
  for (int i = 0; i < 200 && peak < 4000; ++i) {  // past the encoder's quiet start
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    platform::kit_testing::AdvanceClock(10);
    platform::GetGraphMovieState(graph);
    peak = std::max(peak, Peak(441));
  }
  EXPECT_GT(peak, 4000);  // the writer's tone is 8000 high
  EXPECT_EQ(platform::SetGraphMovieVolume(0, graph), 0);
  platform::GetGraphMovieState(graph);
  EXPECT_EQ(Peak(441), 0);
  EXPECT_EQ(platform::StopGraphMovie(graph), 0);
  EXPECT_EQ(platform::SetGraphMovieVolume(10000, graph), 0);
  EXPECT_EQ(Peak(441), 0);  // a stopped movie's sound left the mixer
}

TEST_F(MoviePlayer, BrokenHeadsAreRefusedAndBrokenMiddlesPlayToAnEnd) {
  const std::vector<uint8_t> whole = Movie({kRed, kGreen, kBlue, kWhite, kRed, kGreen, kBlue, kWhite});
  ASSERT_GT(whole.size(), 400u);
  EXPECT_EQ(platform::LoadGraphFromFile(folder_.Sub("missing.mpg"), 0), -1);
  EXPECT_EQ(platform::LoadGraphFromFile(Write("empty.mpg", {}), 0), -1);
  EXPECT_EQ(platform::LoadGraphFromFile(Write("text.mpg", std::vector<uint8_t>(3000, 'x')), 0), -1);
  EXPECT_EQ(platform::LoadGraphFromFile(Write("head.mpg", std::vector<uint8_t>(whole.begin(), whole.begin() + 40)), 0), -1);
  // Cut in the middle, or with its middle spoilt: the head is whole, so the movie loads, shows
  // its first picture, plays what it has and ends no later than the whole movie would.
  std::vector<uint8_t> spoilt = whole;
  for (size_t i = spoilt.size() / 3; i < spoilt.size() / 2; ++i) spoilt[i] = static_cast<uint8_t>(i * 7);
  const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
  for (const auto& [name, bytes] : {std::pair{"cut.mpg", cut}, std::pair{"spoilt.mpg", spoilt}}) {
    SCOPED_TRACE(name);
    const int graph = platform::LoadGraphFromFile(Write(name, bytes), 0);
    ASSERT_GT(graph, 0);
    EXPECT_TRUE(Near(Centre(graph), kRed));
    ASSERT_EQ(platform::PlayGraphMovie(graph, 1, 0), 0);
    const int frames = FramesToEnd(graph, 40);
    EXPECT_GE(frames, 0);
    EXPECT_LE(frames, 8 + 3);
    platform::FreeGraph(graph);
  }
}

}  // namespace
