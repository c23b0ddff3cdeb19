// The movie chapter played end to end: ANIM shows the movie archive's opening over the whole
// screen picture by picture until it ends and the script goes on; a click stops the next one.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "resources/resources_state.h"
#include "testgame_fixture.h"

namespace testgame {
namespace {

bool Near(uint32_t pixel, uint32_t rgb) {
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF)) > 24)
      return false;
  return true;
}

// Every pixel of the screen near the colour: the movie covers the whole screen.
bool Covers(uint32_t rgb) {
  const Frame f = Screen();
  for (int y = 0; y < kH; y += 37)
    for (int x = 0; x < kW; x += 41)
      if (!Near(f[static_cast<size_t>(y) * kW + x], rgb)) return false;
  return true;
}

class MovieChapter : public TestGame {
 protected:
  // Frames of 1/60 s, each given a moment of real time for the decoder thread, until `done`.
  template <typename Done>
  static bool RunUntil(int limit, Done done) {
    for (int frame = 0; frame < limit; ++frame) {
      platform::kit_testing::AdvanceClock(16);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      if (!program::RunFrameLoopOnce()) return false;
      if (done()) return true;
    }
    return false;
  }
};

TEST_F(MovieChapter, TheOpeningPlaysToItsEndAndAClickStopsTheNext) {
  StartChapter("MOVIE");
  ASSERT_TRUE(RunUntil(10, [] { return core::g.MovieGraph != -1; }));
  EXPECT_EQ(core::g.EffectWait, core::kEffectUntilDone);
  const std::string extracted = resources::Res.ExtractedMovie;
  EXPECT_TRUE(std::filesystem::exists(extracted));
  // The pictures come in order, each over the whole screen.
  EXPECT_TRUE(RunUntil(60, [] { return Covers(0xE02020); }));
  EXPECT_TRUE(RunUntil(60, [] { return Covers(0x20E020); }));
  EXPECT_TRUE(RunUntil(60, [] { return Covers(0x2020E0); }));
  // It ends: the graph and its file go, and the script waits on its next line.
  EXPECT_TRUE(RunUntil(120, [] { return core::g.MovieGraph == -1; }));
  EXPECT_EQ(core::g.EffectWait, core::kEffectNone);
  EXPECT_FALSE(std::filesystem::exists(extracted));
  ASSERT_TRUE(RunUntilClickWait(600));
  Click();
  ASSERT_TRUE(RunUntil(30, [] { return core::g.MovieGraph != -1 && Covers(0xF0C040); }));
  const int movie = core::g.MovieGraph;
  Click();
  EXPECT_EQ(core::g.MovieGraph, -1);
  EXPECT_EQ(platform::GetGraphMovieState(movie), -1);  // freed
  EXPECT_EQ(resources::Res.ExtractedMovie, "");
  EXPECT_FALSE(Covers(0xF0C040));
  EXPECT_TRUE(RunUntilClickWait(600));
}

}  // namespace
}  // namespace testgame
